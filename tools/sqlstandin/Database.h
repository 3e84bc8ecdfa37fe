#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

enum class RecoveryModel { Simple, Full, BulkLogged };

std::string recoveryModelName(RecoveryModel model); // "SIMPLE", "FULL", "BULK_LOGGED"
std::optional<RecoveryModel> parseRecoveryModel(std::string_view name);

struct DatabaseFile {
    char type = 'D'; // 'D' data, 'L' log
    std::string logicalName;
    std::string path;
    std::string fileGroup; // "PRIMARY" for data files, empty for log files

    bool operator==(const DatabaseFile&) const = default;
};

// Whether a database can be opened, as sys.databases' state_desc names it.
enum class DatabaseState { Online, Restoring, Recovering, Suspect, Offline };

std::string databaseStateName(DatabaseState state); // "ONLINE", "RESTORING", ...
std::optional<DatabaseState> parseDatabaseState(std::string_view name);

// What the "states" control file says of a database; a database it does not name is online and
// writable.
struct Availability {
    DatabaseState state = DatabaseState::Online;
    bool readOnly = false;
    std::string snapshotOf; // the source database of a snapshot; empty for a database of its own

    bool isSnapshot() const { return !snapshotOf.empty(); }
    bool operator==(const Availability&) const = default;
};

struct Database {
    int id = 0;
    std::string name;
    RecoveryModel recovery = RecoveryModel::Full;
    std::int64_t created = 0; // seconds since 1970
    std::vector<DatabaseFile> files;
    Availability availability; // read from the states file, never kept in the catalogue

    bool operator==(const Database&) const = default;
};

// master, model, msdb and tempdb, in any letter case.
bool isSystemDatabase(std::string_view name);

} // namespace korvane::sqlstandin
