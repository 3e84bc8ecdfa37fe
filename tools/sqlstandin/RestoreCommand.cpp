#include "tools/sqlstandin/RestoreCommand.h"

#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "tools/sqlstandin/BackupDevice.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/Progress.h"
#include "tools/sqlstandin/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

namespace korvane::sqlstandin {
namespace {

constexpr std::int64_t kUnlimitedDataSize = 35184372080640;
constexpr std::int64_t kLargestLogSize = 2199023255552;

Column numeric(std::string name, bool nullable = false) {
    return {std::move(name), ColumnType::Numeric, 0, 25, nullable};
}

std::vector<Column> fileListColumns(Release release) {
    std::vector<Column> columns = {textColumn("LogicalName", 128),
                                   textColumn("PhysicalName", 260),
                                   textColumn("Type", 1),
                                   textColumn("FileGroupName", 128, true),
                                   {"Size", ColumnType::Numeric, 0, 20, false},
                                   {"MaxSize", ColumnType::Numeric, 0, 20, false}};
    if (release == Release::Sql2000)
        return columns;
    const std::vector<Column> later = {numberColumn("FileId", ColumnType::BigInt),
                                       numeric("CreateLSN"),
                                       numeric("DropLSN", true),
                                       numberColumn("UniqueId", ColumnType::Guid),
                                       numeric("ReadOnlyLSN", true),
                                       numeric("ReadWriteLSN", true),
                                       numberColumn("BackupSizeInBytes", ColumnType::BigInt),
                                       numberColumn("SourceBlockSize", ColumnType::Int),
                                       numberColumn("FileGroupId", ColumnType::Int),
                                       numberColumn("LogGroupGUID", ColumnType::Guid, true),
                                       numeric("DifferentialBaseLSN", true),
                                       numberColumn("DifferentialBaseGUID", ColumnType::Guid),
                                       numberColumn("IsReadOnly", ColumnType::Bit),
                                       numberColumn("IsPresent", ColumnType::Bit)};
    columns.insert(columns.end(), later.begin(), later.end());
    if (release == Release::Sql2022) {
        columns.push_back({"TDEThumbprint", ColumnType::VarBinary, 32, 0, true});
        columns.push_back(textColumn("SnapshotURL", 360, true));
    }
    return columns;
}

Binary uniqueId(const std::string& database, const std::string& logicalName) {
    std::string bytes;
    std::uint64_t hash = pageSeed(database + "/" + logicalName);
    for (int i = 0; i < 16; ++i) {
        bytes.push_back(static_cast<char>(hash & 0xFF));
        hash = (hash >> 8) | (hash << 56);
        hash ^= 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1);
    }
    return Binary{bytes};
}

Row fileListRow(const BackupHeader& header, const BackedUpFile& entry, std::int64_t fileId,
                Release release) {
    const bool data = entry.file.type == 'D';
    const auto size = static_cast<std::int64_t>(entry.size);
    const std::int64_t noLsn = 0;
    Row row;
    row.emplace_back(entry.file.logicalName);
    row.emplace_back(entry.file.path);
    row.emplace_back(std::string(1, entry.file.type));
    if (data)
        row.emplace_back(entry.file.fileGroup);
    else
        row.emplace_back(Null{});
    row.emplace_back(size);
    row.emplace_back(data ? kUnlimitedDataSize : kLargestLogSize);
    if (release == Release::Sql2000)
        return row;
    row.emplace_back(fileId);
    row.emplace_back(noLsn); // CreateLSN
    row.emplace_back(noLsn); // DropLSN
    row.emplace_back(uniqueId(header.database, entry.file.logicalName));
    row.emplace_back(noLsn); // ReadOnlyLSN
    row.emplace_back(noLsn); // ReadWriteLSN
    row.emplace_back(size);  // BackupSizeInBytes
    row.emplace_back(std::int64_t{512});
    row.emplace_back(std::int64_t{data ? 1 : 0});
    row.emplace_back(Null{}); // LogGroupGUID
    row.emplace_back(noLsn);  // DifferentialBaseLSN
    row.emplace_back(Binary{std::string(16, '\0')});
    row.emplace_back(std::int64_t{0}); // IsReadOnly
    row.emplace_back(std::int64_t{1}); // IsPresent
    if (release == Release::Sql2022) {
        row.emplace_back(Null{}); // TDEThumbprint
        row.emplace_back(Null{}); // SnapshotURL
    }
    return row;
}

// The first data file is file 1 and the first log file 2, as the server numbers them.
std::vector<std::int64_t> fileIds(const BackupHeader& header) {
    std::vector<std::int64_t> ids;
    bool firstData = true;
    bool firstLog = true;
    std::int64_t next = 3;
    for (const BackedUpFile& entry : header.files) {
        bool& first = entry.file.type == 'D' ? firstData : firstLog;
        ids.push_back(first ? (entry.file.type == 'D' ? 1 : 2) : next++);
        first = false;
    }
    return ids;
}

struct Target {
    const BackedUpFile* source;
    std::string path;
};

std::vector<Target> planTargets(const RestoreStatement& restore, const BackupHeader& header,
                                const std::string& database, Execution& execution) {
    std::vector<Target> targets;
    for (const BackedUpFile& entry : header.files)
        targets.push_back({&entry, entry.file.path});
    for (const FileMove& move : restore.moves) {
        const std::string logical = textOf(move.logicalName, execution);
        const auto found = std::find_if(targets.begin(), targets.end(), [&](const Target& target) {
            return sameName(target.source->file.logicalName, logical);
        });
        if (found == targets.end())
            throw SqlError(messages::logicalFileNotInBackup(logical, header.database));
        found->path = execution.server.catalogue.localPath(textOf(move.path, execution));
    }
    std::vector<ServerMessage> problems;
    for (const Target& target : targets) {
        const std::string& logical = target.source->file.logicalName;
        const auto owner = execution.server.catalogue.databaseUsingFile(target.path);
        std::error_code ignored;
        if (owner && !sameName(*owner, database)) {
            problems.push_back(messages::fileUsedByDatabase(target.path, *owner));
            problems.push_back(messages::cannotRestoreFile(logical, target.path));
        } else if (!std::filesystem::is_directory(parentFolder(target.path), ignored)) {
            problems.push_back(
                messages::restoreTargetError(describeOsError(ENOENT, target.path), target.path));
            problems.push_back(messages::cannotRestoreFile(logical, target.path));
        }
    }
    if (!problems.empty()) {
        problems.push_back(messages::restorePlanningFailed());
        throw SqlError(problems);
    }
    return targets;
}

std::unique_ptr<TempFile> openTarget(const Target& target) {
    try {
        return std::make_unique<TempFile>(parentFolder(target.path), ".sqlstandin-",
                                          NewFilePermissions::Default);
    } catch (const FileError& error) {
        throw SqlError({messages::restoreTargetError(
                            describeOsError(error.errorNumber(), target.path), target.path),
                        messages::cannotRestoreFile(target.source->file.logicalName, target.path),
                        messages::restorePlanningFailed()});
    }
}

void removeFilesLeftBehind(const std::optional<Database>& replaced,
                           const std::vector<Target>& targets) {
    if (!replaced)
        return;
    for (const DatabaseFile& file : replaced->files) {
        const bool reused = std::any_of(targets.begin(), targets.end(), [&](const Target& target) {
            return target.path == file.path;
        });
        std::error_code ignored;
        if (!reused)
            std::filesystem::remove(file.path, ignored);
    }
}

// Every file is written whole beside its target before any of them takes its place.
void writeTargets(OpenedBackup& backup, const std::vector<Target>& targets, Progress& progress) {
    std::vector<std::unique_ptr<TempFile>> written;
    const std::uint64_t total = backup.header.contentSize();
    std::uint64_t done = 0;
    for (const Target& target : targets) {
        written.push_back(openTarget(target));
        copyBlocks(*backup.file, *written.back(), target.path, target.source->size,
                   [&](std::uint64_t copied) { progress.reached(done + copied, total); });
        done += target.source->size;
    }
    progress.reached(total, total);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        try {
            written[i]->commitAs(targets[i].path);
        } catch (const FileError& error) {
            throw SqlError(messages::writeFailed(
                targets[i].path, describeOsError(error.errorNumber(), targets[i].path)));
        }
    }
}

Outcome restoreDatabase(const RestoreStatement& restore, Execution& execution) {
    const ServerState& server = execution.server;
    const std::string name = textOf(restore.database, execution);
    if (sameName(name, "tempdb"))
        throw SqlError(messages::tempdbNotAllowed());
    const std::string path = devicePath(textOf(restore.disk, execution), server.catalogue);
    OpenedBackup backup = openBackup(path);
    const BackupHeader& header = backup.header;
    const auto existing = server.catalogue.find(name);
    if (existing && existing->availability.isSnapshot())
        throw SqlError(messages::snapshotNotAllowed());
    if (existing && !restore.replace && !sameName(existing->name, header.database))
        throw SqlError(messages::backupOfOtherDatabase(existing->name));
    const std::vector<Target> targets = planTargets(restore, header, name, execution);

    const auto started = std::chrono::steady_clock::now();
    Progress progress(execution, restore.stats);
    writeTargets(backup, targets, progress);

    // A replaced database keeps its name as the catalogue has it.
    Database restored{0, existing ? existing->name : name, header.recovery, 0, {}, {}};
    for (const Target& target : targets) {
        DatabaseFile file = target.source->file;
        file.path = target.path;
        restored.files.push_back(file);
    }
    server.catalogue.put(restored);
    removeFilesLeftBehind(existing, targets);
    reportProcessed(execution.reply, "RESTORE DATABASE", restored.name, header.files, started);
    return {};
}

Outcome listFiles(const RestoreStatement& restore, Execution& execution) {
    const std::string path =
        devicePath(textOf(restore.disk, execution), execution.server.catalogue);
    const BackupHeader header = openBackup(path).header;
    const Release release = execution.server.release;
    ResultSet results{fileListColumns(release), {}};
    const std::vector<std::int64_t> ids = fileIds(header);
    for (std::size_t i = 0; i < header.files.size(); ++i)
        results.rows.push_back(fileListRow(header, header.files[i], ids[i], release));
    execution.reply.results(results);
    return {0, results.rows.size(), false};
}

} // namespace

Outcome runFileList(const RestoreStatement& restore, Execution& execution) {
    return terminatingOnFailure("RESTORE FILELIST", [&] { return listFiles(restore, execution); });
}

Outcome runRestore(const RestoreStatement& restore, Execution& execution) {
    return terminatingOnFailure("RESTORE DATABASE",
                                [&] { return restoreDatabase(restore, execution); });
}

} // namespace korvane::sqlstandin
