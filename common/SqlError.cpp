#include "common/SqlError.h"

#include <algorithm>

namespace korvane {

SqlError::SqlError(const std::string& text, std::vector<long> errorNumbers)
    : std::runtime_error(text)
    , m_errorNumbers(std::move(errorNumbers)) {}

ConnectError::ConnectError(const std::string& driverText, std::string reason)
    : SqlError(reason.empty() ? driverText : driverText + "\r\n" + reason)
    , m_reason(std::move(reason)) {}

bool SqlError::hasErrorNumber(long number) const {
    return std::find(m_errorNumbers.begin(), m_errorNumbers.end(), number) != m_errorNumbers.end();
}

bool isInformational(const OdbcRecord& record) {
    return record.state.rfind("01", 0) == 0;
}

std::string messageTextOf(const OdbcRecord& record) {
    std::string_view text = record.text;
    while (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    return std::string(text);
}

std::string errorTextOf(const OdbcRecords& records) {
    std::string text;
    for (const OdbcRecord& record : records) {
        if (isInformational(record))
            continue;
        if (!text.empty())
            text += "\r\n";
        text += messageTextOf(record);
    }
    return text;
}

std::vector<long> errorNumbersOf(const OdbcRecords& records) {
    std::vector<long> numbers;
    for (const OdbcRecord& record : records)
        if (!isInformational(record))
            numbers.push_back(record.nativeError);
    return numbers;
}

void runOrOnRefusal(long errorNumber, const std::function<void()>& command,
                    const std::function<void()>& otherWay) {
    try {
        command();
        return;
    } catch (const SqlError& error) {
        if (!error.hasErrorNumber(errorNumber))
            throw;
    }
    otherWay();
}

} // namespace korvane
