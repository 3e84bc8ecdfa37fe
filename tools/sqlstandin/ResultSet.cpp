#include "tools/sqlstandin/ResultSet.h"

namespace korvane::sqlstandin {

Column textColumn(std::string name, std::uint16_t length, bool nullable) {
    return {std::move(name), ColumnType::NVarChar, length, 0, nullable};
}

Column numberColumn(std::string name, ColumnType type, bool nullable) {
    return {std::move(name), type, 0, 0, nullable};
}

} // namespace korvane::sqlstandin
