#include "tools/sqlstandin/BackupCommand.h"

#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "tools/sqlstandin/BackupDevice.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/DatabaseStates.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/Progress.h"
#include "tools/sqlstandin/Text.h"

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace korvane::sqlstandin {
namespace {

std::int64_t secondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

BackupHeader headerFor(const Database& database, const std::string& setName) {
    BackupHeader header{database.name, setName, secondsSince1970(), database.recovery, {}};
    for (const DatabaseFile& file : database.files) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file.path, error);
        if (error)
            throw SqlError(
                messages::readFailed(file.path, describeOsError(error.value(), file.path)));
        header.files.push_back({file, size});
    }
    return header;
}

// The device's new content goes to a temporary file beside it until the backup is complete.
std::unique_ptr<TempFile> openDevice(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw SqlError(messages::cannotOpenBackupDevice(path, describeOsError(EISDIR, path)));
    try {
        return std::make_unique<TempFile>(parentFolder(path), ".sqlstandin-",
                                          NewFilePermissions::Default);
    } catch (const FileError& error) {
        throw SqlError(
            messages::cannotOpenBackupDevice(path, describeOsError(error.errorNumber(), path)));
    }
}

FileReader openDatabaseFile(const std::string& path) {
    try {
        return FileReader(path);
    } catch (const FileError& error) {
        throw SqlError(messages::readFailed(path, describeOsError(error.errorNumber(), path)));
    }
}

// The header, then every file's bytes, into the device's new content.
void writeBackup(const BackupHeader& header, TempFile& device, const std::string& path,
                 Progress& progress) {
    try {
        device.write(encodeBackupHeader(header));
    } catch (const FileError& error) {
        throw SqlError(messages::writeFailed(path, describeOsError(error.errorNumber(), path)));
    }
    const std::uint64_t total = header.contentSize();
    std::uint64_t done = 0;
    for (const BackedUpFile& entry : header.files) {
        FileReader source = openDatabaseFile(entry.file.path);
        copyBlocks(source, device, path, entry.size,
                   [&](std::uint64_t copied) { progress.reached(done + copied, total); });
        done += entry.size;
    }
    progress.reached(total, total);
}

Outcome backUp(const BackupStatement& backup, Execution& execution) {
    const ServerState& server = execution.server;
    const std::string name = textOf(backup.database, execution);
    if (sameName(name, "tempdb"))
        throw SqlError(messages::tempdbNotAllowed());
    const auto database = server.catalogue.find(name);
    if (!database)
        throw SqlError(messages::databaseDoesNotExist(server.release, name));
    requireOnline(*database);
    if (database->availability.isSnapshot())
        throw SqlError(messages::snapshotNotAllowed());
    const std::string path = devicePath(textOf(backup.disk, execution), server.catalogue);
    const std::string setName = backup.setName ? textOf(*backup.setName, execution) : std::string();
    const BackupHeader header = headerFor(*database, setName);

    const auto started = std::chrono::steady_clock::now();
    const std::unique_ptr<TempFile> device = openDevice(path);
    Progress progress(execution, backup.stats);
    writeBackup(header, *device, path, progress);
    try {
        device->commitAs(path);
    } catch (const FileError& error) {
        throw SqlError(
            messages::cannotOpenBackupDevice(path, describeOsError(error.errorNumber(), path)));
    }
    reportProcessed(execution.reply, "BACKUP DATABASE", database->name, header.files, started);
    return {};
}

} // namespace

Outcome runBackup(const BackupStatement& backup, Execution& execution) {
    return terminatingOnFailure("BACKUP DATABASE", [&] { return backUp(backup, execution); });
}

} // namespace korvane::sqlstandin
