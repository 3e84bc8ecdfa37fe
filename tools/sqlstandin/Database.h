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

struct Database {
    int id = 0;
    std::string name;
    RecoveryModel recovery = RecoveryModel::Full;
    std::int64_t created = 0; // seconds since 1970
    std::vector<DatabaseFile> files;

    bool operator==(const Database&) const = default;
};

// master, model, msdb and tempdb, in any letter case.
bool isSystemDatabase(std::string_view name);

} // namespace korvane::sqlstandin
