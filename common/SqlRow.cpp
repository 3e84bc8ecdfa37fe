#include "common/SqlRow.h"

#include "common/SqlError.h"
#include "platform/AsciiText.h"

namespace korvane {
SqlRow::SqlRow(std::shared_ptr<const StringList> columns,
               std::vector<std::optional<std::string>> values)
    : m_columns(std::move(columns))
    , m_values(std::move(values)) {}

std::string SqlRow::field(std::string_view column) const {
    return valueOf(column).value_or(std::string());
}

bool SqlRow::isNull(std::string_view column) const {
    return !valueOf(column).has_value();
}

const std::optional<std::string>& SqlRow::valueOf(std::string_view column) const {
    for (std::size_t i = 0; i < m_columns->size() && i < m_values.size(); ++i)
        if (equalIgnoringAsciiCase((*m_columns)[i], column))
            return m_values[i];
    throw SqlError("The result has no column \"" + std::string(column) + "\".");
}

} // namespace korvane
