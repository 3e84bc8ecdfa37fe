#include "common/SqlError.h"

namespace korvane {

bool IsInformational(const OdbcRecord& record) {
    return record.state.rfind("01", 0) == 0;
}

std::string MessageText(const OdbcRecord& record) {
    std::string_view text = record.text;
    while (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    return std::string(text);
}

std::string ErrorText(const OdbcRecords& records) {
    std::string text;
    for (const OdbcRecord& record : records) {
        if (IsInformational(record))
            continue;
        if (!text.empty())
            text += "\r\n";
        text += MessageText(record);
    }
    return text;
}

} // namespace korvane
