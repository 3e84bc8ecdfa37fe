#include "platform/WorkerThreads.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <thread>
#endif

namespace korvane {
namespace {

#ifdef _WIN32
TEST(WorkerThreads, AProcessHeldToOneProcessorCountsOne) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process & (~process + 1)));
    const unsigned count = workerThreadCount();
    ::SetProcessAffinityMask(::GetCurrentProcess(), process);
    EXPECT_EQ(count, 1u);
    EXPECT_GE(workerThreadCount(), 1u);
}
#else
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
#endif

} // namespace
} // namespace korvane
