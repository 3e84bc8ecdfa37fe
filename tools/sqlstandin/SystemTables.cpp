#include "tools/sqlstandin/SystemTables.h"

#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {
namespace {

constexpr std::int64_t kTruncateLogOnCheckpoint = 8;
constexpr std::int64_t kTornPageDetection = 16;
constexpr std::int64_t kPageChecksum = 65536;

std::int64_t statusOf(const Database& database, Release release) {
    std::int64_t status = release == Release::Sql2000 ? kTornPageDetection : kPageChecksum;
    if (database.recovery == RecoveryModel::Simple)
        status |= kTruncateLogOnCheckpoint;
    return status;
}

std::string primaryDataFile(const Database& database) {
    for (const DatabaseFile& file : database.files)
        if (file.type == 'D')
            return file.path;
    return {};
}

ResultSet sysdatabases(const Catalogue& catalogue, Release release) {
    ResultSet table;
    table.columns = {textColumn("name", 128),
                     numberColumn("dbid", ColumnType::SmallInt),
                     {"sid", ColumnType::VarBinary, 85, 0, true},
                     numberColumn("mode", ColumnType::SmallInt),
                     numberColumn("status", ColumnType::Int),
                     numberColumn("status2", ColumnType::Int),
                     numberColumn("crdate", ColumnType::DateTime),
                     numberColumn("reserved", ColumnType::DateTime),
                     numberColumn("category", ColumnType::Int),
                     numberColumn("cmptlevel", ColumnType::TinyInt),
                     textColumn("filename", 260, true),
                     numberColumn("version", ColumnType::SmallInt, true)};
    const auto epoch1900 = std::chrono::system_clock::from_time_t(-2208988800);
    for (const Database& database : catalogue.databases()) {
        table.rows.push_back({database.name, std::int64_t{database.id},
                              Binary{std::string(1, '\x01')}, std::int64_t{0},
                              statusOf(database, release), std::int64_t{0},
                              std::chrono::system_clock::from_time_t(database.created), epoch1900,
                              std::int64_t{0}, std::int64_t{compatibilityLevel(release)},
                              primaryDataFile(database), std::int64_t{databaseVersion(release)}});
    }
    return table;
}

} // namespace

std::optional<ResultSet> systemTable(std::string_view name, const Catalogue& catalogue,
                                     Release release) {
    if (sameName(name, "sysdatabases"))
        return sysdatabases(catalogue, release);
    return std::nullopt;
}

} // namespace korvane::sqlstandin
