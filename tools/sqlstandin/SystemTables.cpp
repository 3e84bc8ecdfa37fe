#include "tools/sqlstandin/SystemTables.h"

#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {
namespace {

// sysdatabases.status bits, the way SQL Server 2000 reports a database's options and state.
constexpr std::int64_t kTruncateLogOnCheckpoint = 8;
constexpr std::int64_t kTornPageDetection = 16;
constexpr std::int64_t kLoading = 32;
constexpr std::int64_t kRecovering = 128;
constexpr std::int64_t kNotRecovered = 256;
constexpr std::int64_t kOffline = 512;
constexpr std::int64_t kReadOnly = 1024;
constexpr std::int64_t kPageChecksum = 65536;

// How each state shows: its sysdatabases.status bit and its sys.databases.state.
struct StateColumns {
    DatabaseState state;
    std::int64_t statusBit;
    std::int64_t number;
};

constexpr StateColumns kStateColumns[] = {
    {DatabaseState::Online, 0, 0},
    {DatabaseState::Restoring, kLoading, 1},
    {DatabaseState::Recovering, kRecovering, 2},
    {DatabaseState::Suspect, kNotRecovered, 4},
    {DatabaseState::Offline, kOffline, 6},
};

const StateColumns& columnsOf(DatabaseState state) {
    for (const StateColumns& columns : kStateColumns)
        if (columns.state == state)
            return columns;
    return kStateColumns[0];
}

std::int64_t recoveryModelNumber(RecoveryModel model) {
    switch (model) {
    case RecoveryModel::Simple:
        return 3;
    case RecoveryModel::BulkLogged:
        return 2;
    case RecoveryModel::Full:
        break;
    }
    return 1;
}

std::int64_t statusOf(const Database& database, Release release) {
    std::int64_t status = release == Release::Sql2000 ? kTornPageDetection : kPageChecksum;
    if (database.recovery == RecoveryModel::Simple)
        status |= kTruncateLogOnCheckpoint;
    if (database.availability.readOnly)
        status |= kReadOnly;
    return status | columnsOf(database.availability.state).statusBit;
}

std::string primaryDataFile(const Database& database) {
    for (const DatabaseFile& file : database.files)
        if (file.type == 'D')
            return file.path;
    return {};
}

std::chrono::system_clock::time_point createdAt(const Database& database) {
    return std::chrono::system_clock::from_time_t(database.created);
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
                              statusOf(database, release), std::int64_t{0}, createdAt(database),
                              epoch1900, std::int64_t{0}, std::int64_t{compatibilityLevel(release)},
                              primaryDataFile(database), std::int64_t{databaseVersion(release)}});
    }
    return table;
}

Value sourceDatabaseId(const Database& database, const Catalogue& catalogue) {
    if (!database.availability.isSnapshot())
        return Null{};
    const auto source = catalogue.find(database.availability.snapshotOf);
    return source ? Value{std::int64_t{source->id}} : Value{Null{}};
}

// The columns of sys.databases that tell a database's state, with its name and id.
ResultSet sysDotDatabases(const Catalogue& catalogue, Release release) {
    ResultSet table;
    table.columns = {textColumn("name", 128),
                     numberColumn("database_id", ColumnType::Int),
                     numberColumn("source_database_id", ColumnType::Int, true),
                     numberColumn("create_date", ColumnType::DateTime),
                     numberColumn("compatibility_level", ColumnType::TinyInt),
                     numberColumn("is_read_only", ColumnType::Bit, true),
                     numberColumn("state", ColumnType::TinyInt, true),
                     textColumn("state_desc", 60, true),
                     numberColumn("recovery_model", ColumnType::TinyInt, true),
                     textColumn("recovery_model_desc", 60, true)};
    for (const Database& database : catalogue.databases()) {
        const Availability& availability = database.availability;
        table.rows.push_back(
            {database.name, std::int64_t{database.id}, sourceDatabaseId(database, catalogue),
             createdAt(database), std::int64_t{compatibilityLevel(release)},
             std::int64_t{availability.readOnly ? 1 : 0}, columnsOf(availability.state).number,
             databaseStateName(availability.state), recoveryModelNumber(database.recovery),
             recoveryModelName(database.recovery)});
    }
    return table;
}

} // namespace

std::optional<ResultSet> systemTable(std::string_view name, const Catalogue& catalogue,
                                     Release release) {
    if (sameName(name, "sysdatabases"))
        return sysdatabases(catalogue, release);
    // SQL Server 2000 has no sys schema.
    if (release == Release::Sql2000)
        return std::nullopt;
    if (sameName(name, "sys.sysdatabases"))
        return sysdatabases(catalogue, release);
    if (sameName(name, "sys.databases"))
        return sysDotDatabases(catalogue, release);
    return std::nullopt;
}

Value databaseProperty(std::string_view name, std::string_view property,
                       const Catalogue& catalogue) {
    const auto database = catalogue.find(name);
    if (!database)
        return Null{};
    if (sameName(property, "Status"))
        return databaseStateName(database->availability.state);
    if (sameName(property, "Updateability"))
        return std::string(database->availability.readOnly ? "READ_ONLY" : "READ_WRITE");
    if (sameName(property, "Recovery"))
        return recoveryModelName(database->recovery);
    return Null{};
}

} // namespace korvane::sqlstandin
