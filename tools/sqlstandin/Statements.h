#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The statements the stand-in understands, as the parser leaves them.
namespace korvane::sqlstandin {

// A value as written: resolved when the statement runs, since a variable takes its value from
// the parameters of the request.
struct Operand {
    enum class Kind { Name, String, Number, Variable, Null };
    Kind kind = Kind::Null;
    std::string text;
};

struct SelectItem {
    enum class Kind { Star, Column, Literal, CountStar, Global, DatabaseProperty };
    Kind kind = Kind::Column;
    // The column, the global's name without "@@", or the column that names the database whose
    // property is asked for.
    std::string name;
    // A literal; for a property, the database when no column names it.
    Operand literal;
    Operand property; // DATABASEPROPERTYEX's second argument
    std::optional<std::string> alias;
};

struct Condition {
    std::string column;
    bool equal = true; // "=" or "<>"
    Operand value;
};

struct OrderItem {
    std::string column; // empty when ordered by position
    int position = 0;
    bool descending = false;
};

struct SelectStatement {
    std::vector<SelectItem> items;
    // The table's name without its database and owner, but with the schema when that is "sys":
    // "sysdatabases", "sys.databases".
    std::optional<std::string> table;
    std::vector<Condition> where;
    std::vector<OrderItem> orderBy;
};

struct BackupStatement {
    Operand database;
    Operand disk; // one device: striped backups are not modelled
    std::optional<Operand> setName;
    std::optional<int> stats;
};

struct FileMove {
    Operand logicalName;
    Operand path;
};

struct RestoreStatement {
    bool fileListOnly = false;
    Operand database; // not for FILELISTONLY
    Operand disk;
    bool replace = false;
    std::optional<int> stats;
    std::vector<FileMove> moves;
};

struct ShrinkStatement {
    Operand database;
    std::optional<Operand> targetPercent;
};

struct FileSize {
    enum class Unit { Default, KB, MB, GB, TB, Percent, Unlimited };
    std::int64_t amount = 0;
    Unit unit = Unit::Default;
};

struct FileDefinition {
    std::optional<Operand> logicalName;
    Operand fileName;
    std::optional<FileSize> size;
    std::optional<FileSize> maxSize;
    std::optional<FileSize> growth;
};

struct CreateStatement {
    Operand database;
    std::vector<FileDefinition> dataFiles;
    std::vector<FileDefinition> logFiles;
};

struct DropStatement {
    std::vector<Operand> databases;
    bool ifExists = false;
};

struct AlterRecoveryStatement {
    Operand database;
    std::string model; // SIMPLE, FULL or BULK_LOGGED
};

struct Argument {
    std::optional<std::string> name; // "@dbname = ..." names its parameter
    Operand value;
};

struct ExecuteStatement {
    std::string procedure; // without its qualifiers
    std::vector<Argument> arguments;
};

struct UseStatement {
    Operand database;
};

// SET options are accepted and have no effect here.
struct SetStatement {};

struct WaitStatement {
    Operand delay; // 'hh:mm:ss[.mmm]'
};

using Statement = std::variant<SelectStatement, BackupStatement, RestoreStatement, ShrinkStatement,
                               CreateStatement, DropStatement, AlterRecoveryStatement,
                               ExecuteStatement, UseStatement, SetStatement, WaitStatement>;

struct ParsedStatement {
    Statement statement;
    int line = 1;
};

} // namespace korvane::sqlstandin
