#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace korvane {

// Calls attempt until it succeeds or the deadline passes (no deadline: once), pausing at growing
// intervals; whileWaiting, when given, runs before each pause. Neither system's lock calls have a
// time-out of their own. True when an attempt succeeded.
bool retryUntil(std::optional<std::chrono::steady_clock::time_point> deadline,
                const std::function<bool()>& attempt,
                const std::function<void()>& whileWaiting = {});

} // namespace korvane
