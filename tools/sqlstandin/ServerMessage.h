#pragma once

#include <cstdint>
#include <string>

namespace korvane::sqlstandin {

// One message of the server's catalogue: an INFO token when its class is 10 or lower, else an
// ERROR token.
struct ServerMessage {
    int number = 0;
    std::uint8_t state = 1;
    std::uint8_t severity = 16;
    std::string text;

    bool isError() const { return severity > 10; }
    bool operator==(const ServerMessage&) const = default;
};

} // namespace korvane::sqlstandin
