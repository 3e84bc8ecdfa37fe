#include "platform/WorkerThreads.h"

#include "platform/windows/WindowsCalls.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace korvane {

unsigned workerThreadCount() {
    // A process held to some processors runs no more threads than it has.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void runAtBackgroundPriority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace korvane
