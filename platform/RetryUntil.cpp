#include "platform/RetryUntil.h"

#include <algorithm>
#include <thread>

namespace korvane {

bool retryUntil(std::optional<std::chrono::steady_clock::time_point> deadline,
                const std::function<bool()>& attempt, const std::function<void()>& whileWaiting) {
    std::chrono::milliseconds pause(1);
    while (!attempt()) {
        if (!deadline || std::chrono::steady_clock::now() >= *deadline)
            return false;
        if (whileWaiting)
            whileWaiting();
        const auto left = *deadline - std::chrono::steady_clock::now();
        std::this_thread::sleep_for(
            std::clamp<std::chrono::steady_clock::duration>(left, {}, pause));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace korvane
