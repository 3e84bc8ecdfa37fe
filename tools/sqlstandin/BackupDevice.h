#pragma once

#include "tools/sqlstandin/BackupFile.h"
#include "tools/sqlstandin/Catalogue.h"
#include "tools/sqlstandin/Execution.h"
#include "tools/sqlstandin/FileCopy.h"
#include "tools/sqlstandin/SqlError.h"

#include <chrono>
#include <memory>
#include <string>

namespace korvane::sqlstandin {

// A device path as the server takes it: a relative one lies in its default backup folder.
std::string devicePath(const std::string& path, const Catalogue& catalogue);

// An open backup file and its header. Throws SqlError: 3201 when it cannot be opened, 3241 when
// it is not a backup, 3203 when it is shorter than its header says.
struct OpenedBackup {
    std::unique_ptr<FileReader> file;
    BackupHeader header;
};
OpenedBackup openBackup(const std::string& path);

// The messages that end a BACKUP or RESTORE: pages processed per file, then the total and the
// rate since started.
void reportProcessed(Reply& reply, const std::string& statement, const std::string& database,
                     const std::vector<BackedUpFile>& files,
                     std::chrono::steady_clock::time_point started);

// Runs the body of a BACKUP or RESTORE; a failure ends with "<statement> is terminating
// abnormally.", as the server ends it.
template <typename Body>
Outcome terminatingOnFailure(const std::string& statement, Body&& body);

void throwTerminating(const SqlError& error, const std::string& statement);

template <typename Body>
Outcome terminatingOnFailure(const std::string& statement, Body&& body) {
    try {
        return body();
    } catch (const SqlError& error) {
        throwTerminating(error, statement);
    }
    return {};
}

} // namespace korvane::sqlstandin
