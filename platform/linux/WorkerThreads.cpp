#include "platform/WorkerThreads.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace korvane {

unsigned workerThreadCount() {
    // A process held to some processors (taskset, a container) runs no more threads than it has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void runAtBackgroundPriority() {
    // On Linux the nice value belongs to each thread, so this leaves the others as they are.
    constexpr int kLowerBy = 10;
    constexpr int kLowest = 19;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        return;
    ::setpriority(PRIO_PROCESS, thread, std::min(current + kLowerBy, kLowest));
}

} // namespace korvane
