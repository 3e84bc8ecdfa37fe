#include "tools/sqlstandin/Database.h"

#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {

std::string recoveryModelName(RecoveryModel model) {
    switch (model) {
    case RecoveryModel::Simple:
        return "SIMPLE";
    case RecoveryModel::BulkLogged:
        return "BULK_LOGGED";
    case RecoveryModel::Full:
        break;
    }
    return "FULL";
}

std::optional<RecoveryModel> parseRecoveryModel(std::string_view name) {
    for (RecoveryModel model :
         {RecoveryModel::Simple, RecoveryModel::Full, RecoveryModel::BulkLogged})
        if (sameName(name, recoveryModelName(model)))
            return model;
    return std::nullopt;
}

std::string databaseStateName(DatabaseState state) {
    switch (state) {
    case DatabaseState::Restoring:
        return "RESTORING";
    case DatabaseState::Recovering:
        return "RECOVERING";
    case DatabaseState::Suspect:
        return "SUSPECT";
    case DatabaseState::Offline:
        return "OFFLINE";
    case DatabaseState::Online:
        break;
    }
    return "ONLINE";
}

std::optional<DatabaseState> parseDatabaseState(std::string_view name) {
    for (DatabaseState state :
         {DatabaseState::Online, DatabaseState::Restoring, DatabaseState::Recovering,
          DatabaseState::Suspect, DatabaseState::Offline})
        if (sameName(name, databaseStateName(state)))
            return state;
    return std::nullopt;
}

bool isSystemDatabase(std::string_view name) {
    for (std::string_view system : {"master", "model", "msdb", "tempdb"})
        if (sameName(name, system))
            return true;
    return false;
}

} // namespace korvane::sqlstandin
