#include "console/engine/TimeText.h"

#include "common/WholeNumber.h"

#include <optional>
#include <stdexcept>

namespace korvane {

std::string checkedTimeText(const std::string& text, int highest) {
    const std::optional<int> number = parseWholeNumber(text);
    if (!number)
        throw std::runtime_error("'" + text + "' nu este un numar intreg.");
    if (*number > highest)
        return "00";
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return "0" + text;
    return text;
}

} // namespace korvane
