#pragma once

#include "common/StringList.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One row of a query's result, its values read by column name.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const StringList> columns,
           std::vector<std::optional<std::string>> values);

    // The value of the named column as text, empty for NULL. Names are compared without regard to
    // the letter case of A to Z, as the server compares them. Throws SqlError when the result has
    // no such column.
    std::string field(std::string_view column) const;
    bool isNull(std::string_view column) const;

private:
    const std::optional<std::string>& valueOf(std::string_view column) const;

    std::shared_ptr<const StringList> m_columns;
    std::vector<std::optional<std::string>> m_values;
};

using SqlRows = std::vector<SqlRow>;

} // namespace korvane
