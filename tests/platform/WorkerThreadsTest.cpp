#include "platform/WorkerThreads.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace korvane {
namespace {

TEST(WorkerThreads, AThreadHeldToOneProcessorCountsOne) {
    unsigned count = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        count = workerThreadCount();
    }).join();
    EXPECT_EQ(count, 1u);
    EXPECT_GE(workerThreadCount(), 1u);
}

} // namespace
} // namespace korvane
