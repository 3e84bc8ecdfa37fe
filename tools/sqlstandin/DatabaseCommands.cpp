#include "tools/sqlstandin/DatabaseCommands.h"

#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/DatabaseStates.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <filesystem>

namespace korvane::sqlstandin {
namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kMegabyte = 1024 * kKilobyte;
constexpr std::uint64_t kSmallestFile = 8 * kPageSize;
// A fresh database has data in its first pages only; the rest is free space.
constexpr std::uint64_t kUsedPagesOfNewFile = 24;

struct NewFile {
    DatabaseFile file;
    std::uint64_t size;
};

// The size of model's data file, which a new database's primary file must be able to hold.
std::uint64_t modelDataBytes(Release release) {
    switch (release) {
    case Release::Sql2000:
        return 640 * kKilobyte;
    case Release::Sql2005:
        return 1216 * kKilobyte;
    case Release::Sql2022:
        break;
    }
    return 8 * kMegabyte;
}

void requireRoomForModel(const std::vector<NewFile>& files, Release release) {
    const std::uint64_t smallest = modelDataBytes(release);
    if (files.front().size < smallest)
        throw SqlError(
            messages::primaryFileTooSmall(release, (smallest + kMegabyte - 1) / kMegabyte));
}

// The size a new file gets from model when CREATE DATABASE gives none.
std::uint64_t defaultFileSize(Release release, char type) {
    switch (release) {
    case Release::Sql2000:
        return kMegabyte;
    case Release::Sql2005:
        return type == 'D' ? 2 * kMegabyte : kMegabyte;
    case Release::Sql2022:
        break;
    }
    return 8 * kMegabyte;
}

std::uint64_t bytesOf(const std::optional<FileSize>& size, Release release, char type) {
    if (!size || size->unit == FileSize::Unit::Percent || size->unit == FileSize::Unit::Unlimited)
        return defaultFileSize(release, type);
    std::uint64_t unit = kMegabyte;
    switch (size->unit) {
    case FileSize::Unit::KB:
        unit = kKilobyte;
        break;
    case FileSize::Unit::GB:
        unit = 1024 * kMegabyte;
        break;
    case FileSize::Unit::TB:
        unit = 1024 * 1024 * kMegabyte;
        break;
    default:
        break;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(size->amount) * unit;
    return std::max(kSmallestFile, (bytes + kPageSize - 1) / kPageSize * kPageSize);
}

std::vector<NewFile> plannedFiles(const CreateStatement& create, const std::string& name,
                                  Execution& execution) {
    const Release release = execution.server.release;
    const std::string& folder = execution.server.catalogue.dataFolder();
    std::vector<NewFile> files;
    const auto add = [&](const std::vector<FileDefinition>& definitions, char type) {
        for (const FileDefinition& definition : definitions) {
            const std::string fallback = type == 'D' ? name : name + "_log";
            files.push_back(
                {{type,
                  definition.logicalName ? textOf(*definition.logicalName, execution) : fallback,
                  execution.server.catalogue.localPath(textOf(definition.fileName, execution)),
                  type == 'D' ? "PRIMARY" : ""},
                 bytesOf(definition.size, release, type)});
        }
    };
    add(create.dataFiles, 'D');
    add(create.logFiles, 'L');
    if (create.dataFiles.empty())
        files.insert(files.begin(), NewFile{{'D', name, folder + "/" + name + ".mdf", "PRIMARY"},
                                            defaultFileSize(release, 'D')});
    if (create.logFiles.empty())
        files.push_back({{'L', name + "_log", folder + "/" + name + "_log.ldf", ""},
                         defaultFileSize(release, 'L')});
    return files;
}

void removeFiles(const std::vector<DatabaseFile>& files) {
    for (const DatabaseFile& file : files) {
        std::error_code ignored;
        std::filesystem::remove(file.path, ignored);
    }
}

// The database a DBCC names: by name, by id, or 0 for the current one.
std::optional<Database> dbccTarget(const Operand& operand, Execution& execution,
                                   std::string& shownName) {
    const Catalogue& catalogue = execution.server.catalogue;
    if (operand.kind == Operand::Kind::Number) {
        const auto id = numberOf(operand, execution);
        shownName = operand.text;
        if (id && *id == 0)
            return catalogue.find(execution.database);
        return id ? catalogue.findById(static_cast<int>(*id)) : std::nullopt;
    }
    shownName = textOf(operand, execution);
    return catalogue.find(shownName);
}

} // namespace

Outcome runShrink(const ShrinkStatement& shrink, Execution& execution) {
    std::string shownName;
    const auto database = dbccTarget(shrink.database, execution, shownName);
    if (!database)
        throw SqlError(messages::dbccDatabaseNotFound(execution.server.release, shownName));
    requireOnline(*database);
    if (database->availability.readOnly)
        throw SqlError(messages::databaseReadOnly(execution.server.release, database->name));
    if (shrink.targetPercent) {
        const auto percent = numberOf(*shrink.targetPercent, execution);
        if (!percent || *percent < 0 || *percent > 100)
            throw SqlError(
                ServerMessage{2560, 1, 16, "Parameter 2 is incorrect for this DBCC statement."});
    }
    ResultSet results;
    results.columns = {numberColumn("DbId", ColumnType::SmallInt),
                       numberColumn("FileId", ColumnType::Int),
                       numberColumn("CurrentSize", ColumnType::Int),
                       numberColumn("MinimumSize", ColumnType::Int),
                       numberColumn("UsedPages", ColumnType::Int),
                       numberColumn("EstimatedPages", ColumnType::Int)};
    std::int64_t fileId = 1;
    for (const DatabaseFile& file : database->files) {
        std::error_code ignored;
        const auto bytes = std::filesystem::file_size(file.path, ignored);
        const auto pages = static_cast<std::int64_t>(ignored ? 0 : bytes / kPageSize);
        results.rows.push_back({std::int64_t{database->id}, fileId++, pages, pages, pages, pages});
    }
    execution.reply.results(results);
    execution.reply.message(messages::dbccCompleted());
    return {0, results.rows.size(), false};
}

Outcome runCreate(const CreateStatement& create, Execution& execution) {
    Catalogue& catalogue = execution.server.catalogue;
    const std::string name = textOf(create.database, execution);
    const std::vector<NewFile> files = plannedFiles(create, name, execution);
    Database database{0, name, RecoveryModel::Full, 0, {}, {}};
    for (const NewFile& file : files)
        database.files.push_back(file.file);
    // The name is taken first, so that two connections cannot create the same database.
    if (!catalogue.add(database))
        throw SqlError(messages::databaseExists(name));
    std::vector<DatabaseFile> made;
    try {
        requireRoomForModel(files, execution.server.release);
        for (const NewFile& file : files) {
            std::error_code ignored;
            if (std::filesystem::exists(file.file.path, ignored))
                throw SqlError({messages::fileAlreadyExists(file.file.path),
                                messages::createDatabaseFailed()});
            try {
                writeDatabaseFile(file.file.path, pageSeed(name) ^ made.size(),
                                  file.size / kPageSize, kUsedPagesOfNewFile);
            } catch (const FileError& error) {
                throw SqlError(
                    {messages::createFileFailed(
                         describeOsError(error.errorNumber(), file.file.path), file.file.path),
                     messages::createDatabaseFailed()});
            }
            made.push_back(file.file);
        }
    } catch (...) {
        removeFiles(made);
        catalogue.remove(name);
        throw;
    }
    return {};
}

Outcome runDrop(const DropStatement& drop, Execution& execution) {
    Catalogue& catalogue = execution.server.catalogue;
    std::vector<ServerMessage> problems;
    for (const Operand& operand : drop.databases) {
        const std::string name = textOf(operand, execution);
        const auto database = catalogue.find(name);
        if (database && isSystemDatabase(name)) {
            problems.push_back(messages::cannotDropSystemDatabase(database->name));
        } else if (database && catalogue.remove(name)) {
            removeFiles(database->files);
            if (sameName(execution.database, name))
                execution.database = "master";
        } else if (!drop.ifExists) {
            problems.push_back(messages::cannotDrop(name));
        }
    }
    if (!problems.empty())
        throw SqlError(problems);
    return {};
}

Outcome runAlterRecovery(const AlterRecoveryStatement& alter, Execution& execution) {
    Catalogue& catalogue = execution.server.catalogue;
    const std::string name = textOf(alter.database, execution);
    auto database = catalogue.find(name);
    if (!database) {
        const Release release = execution.server.release;
        throw SqlError({release == Release::Sql2000 ? messages::databaseDoesNotExist(release, name)
                                                    : messages::alterDatabaseDenied(name),
                        messages::alterDatabaseFailed()});
    }
    database->recovery = *parseRecoveryModel(alter.model);
    catalogue.put(*database);
    return {};
}

Outcome runUse(const UseStatement& use, Execution& execution) {
    const std::string name = textOf(use.database, execution);
    const auto database = execution.server.catalogue.find(name);
    if (!database)
        throw SqlError(messages::databaseDoesNotExist(execution.server.release, name));
    requireOnline(*database);
    const std::string previous = execution.database;
    execution.database = database->name;
    execution.reply.databaseChanged(database->name, previous);
    execution.reply.message(messages::changedDatabase(database->name, 1));
    return {};
}

} // namespace korvane::sqlstandin
