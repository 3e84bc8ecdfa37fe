#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvane::sqlstandin {

// The column types the stand-in answers with.
enum class ColumnType {
    NVarChar,
    TinyInt,
    SmallInt,
    Int,
    BigInt,
    Bit,
    Numeric,
    Guid,
    VarBinary,
    DateTime
};

struct Column {
    std::string name;
    ColumnType type;
    std::uint16_t length = 0;   // characters of NVarChar, bytes of VarBinary
    std::uint8_t precision = 0; // of Numeric; the scale is always 0
    bool nullable = true;
};

struct Null {
    bool operator==(const Null&) const = default;
};
// Raw bytes of a VarBinary or Guid column, kept apart from text.
struct Binary {
    std::string bytes;
    bool operator==(const Binary&) const = default;
};
using Value =
    std::variant<Null, std::int64_t, std::string, Binary, std::chrono::system_clock::time_point>;
using Row = std::vector<Value>;

struct ResultSet {
    std::vector<Column> columns;
    std::vector<Row> rows;
};

Column textColumn(std::string name, std::uint16_t length, bool nullable = false);
Column numberColumn(std::string name, ColumnType type, bool nullable = false);

} // namespace korvane::sqlstandin
