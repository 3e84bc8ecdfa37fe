#include "common/WholeNumber.h"

#include <charconv>

namespace korvane {

std::optional<int> parseWholeNumber(std::string_view text) {
    const bool plusSign = !text.empty() && text.front() == '+';
    if (plusSign)
        text.remove_prefix(1);
    if (text.empty() || (plusSign && (text.front() < '0' || text.front() > '9')))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace korvane
