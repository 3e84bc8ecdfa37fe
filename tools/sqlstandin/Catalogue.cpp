#include "tools/sqlstandin/Catalogue.h"

#include "platform/FileIO.h"
#include "tools/sqlstandin/CatalogueFile.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Text.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace korvane::sqlstandin {
namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;
// A fresh database holds data in its first pages only.
constexpr std::uint64_t kUsedPagesOfNewFile = 24;
constexpr int kFirstUserId = 5;

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct SystemDatabase {
    int id;
    const char* name;
    const char* dataLogical;
    const char* dataFile;
    const char* logLogical;
    const char* logFile;
    RecoveryModel recovery;
};

constexpr SystemDatabase kSystemDatabases[] = {
    {1, "master", "master", "master.mdf", "mastlog", "mastlog.ldf", RecoveryModel::Simple},
    {2, "tempdb", "tempdev", "tempdb.mdf", "templog", "templog.ldf", RecoveryModel::Simple},
    {3, "model", "modeldev", "model.mdf", "modellog", "modellog.ldf", RecoveryModel::Full},
    {4, "msdb", "MSDBData", "MSDBData.mdf", "MSDBLog", "MSDBLog.ldf", RecoveryModel::Simple},
};

void createFiles(const Database& database, std::uint64_t dataBytes, std::uint64_t logBytes) {
    const std::uint64_t seed = pageSeed(database.name);
    for (const DatabaseFile& file : database.files) {
        if (file.type == 'D')
            writeDatabaseFile(file.path, seed, dataBytes / kPageSize, dataBytes / kPageSize);
        else
            writeDatabaseFile(file.path, seed ^ 1, logBytes / kPageSize, kUsedPagesOfNewFile);
    }
}

} // namespace

Catalogue::Catalogue(const std::string& stateFolder)
    : m_path(stateFolder + "/catalogue")
    , m_dataFolder(stateFolder + "/data")
    , m_backupFolder(stateFolder + "/backup")
    , m_states(stateFolder + "/states") {
    std::filesystem::create_directories(m_dataFolder);
    std::filesystem::create_directories(m_backupFolder);
    if (fileExists(m_path))
        m_databases = parseCatalogue(readWholeFile(m_path));
    else
        createSystemDatabases();
}

void Catalogue::createSystemDatabases() {
    for (const SystemDatabase& system : kSystemDatabases) {
        Database database{
            system.id,
            system.name,
            system.recovery,
            now(),
            {{'D', system.dataLogical, m_dataFolder + "/" + system.dataFile, "PRIMARY"},
             {'L', system.logLogical, m_dataFolder + "/" + system.logFile, ""}},
            {}};
        createFiles(database, kMegabyte, kMegabyte / 2);
        m_databases.push_back(std::move(database));
    }
    commit(m_databases);
}

std::vector<Database> Catalogue::databases() const {
    std::vector<Database> sorted;
    {
        std::lock_guard lock(m_mutex);
        sorted = m_databases;
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Database& a, const Database& b) { return a.id < b.id; });
    m_states.apply(sorted);
    return sorted;
}

std::optional<Database> Catalogue::find(std::string_view name) const {
    std::optional<Database> found;
    {
        std::lock_guard lock(m_mutex);
        for (const Database& database : m_databases)
            if (!found && sameName(database.name, name))
                found = database;
    }
    return withAvailability(std::move(found));
}

std::optional<Database> Catalogue::findById(int id) const {
    std::optional<Database> found;
    {
        std::lock_guard lock(m_mutex);
        for (const Database& database : m_databases)
            if (!found && database.id == id)
                found = database;
    }
    return withAvailability(std::move(found));
}

std::optional<Database> Catalogue::withAvailability(std::optional<Database> database) const {
    if (database)
        database->availability = m_states.of(database->name);
    return database;
}

std::optional<std::string> Catalogue::databaseUsingFile(const std::string& path) const {
    std::error_code ignored;
    const auto wanted = std::filesystem::weakly_canonical(path, ignored);
    std::lock_guard lock(m_mutex);
    for (const Database& database : m_databases)
        for (const DatabaseFile& file : database.files)
            if (std::filesystem::weakly_canonical(file.path, ignored) == wanted)
                return database.name;
    return std::nullopt;
}

std::optional<int> Catalogue::add(Database database) {
    std::lock_guard lock(m_mutex);
    for (const Database& existing : m_databases)
        if (sameName(existing.name, database.name))
            return std::nullopt;
    database.id = nextId();
    if (database.created == 0)
        database.created = now();
    std::vector<Database> changed = m_databases;
    changed.push_back(database);
    commit(std::move(changed));
    return database.id;
}

int Catalogue::put(Database database) {
    std::lock_guard lock(m_mutex);
    if (database.created == 0)
        database.created = now();
    std::vector<Database> changed = m_databases;
    const auto existing = std::find_if(changed.begin(), changed.end(), [&](const Database& d) {
        return sameName(d.name, database.name);
    });
    if (existing == changed.end()) {
        database.id = nextId();
        changed.push_back(database);
    } else {
        database.id = existing->id;
        *existing = database;
    }
    commit(std::move(changed));
    return database.id;
}

bool Catalogue::remove(std::string_view name) {
    std::lock_guard lock(m_mutex);
    std::vector<Database> changed = m_databases;
    if (std::erase_if(changed, [&](const Database& d) { return sameName(d.name, name); }) == 0)
        return false;
    commit(std::move(changed));
    return true;
}

Database Catalogue::seed(const std::string& name, std::uint64_t dataBytes) {
    Database database{0,
                      name,
                      RecoveryModel::Full,
                      now(),
                      {{'D', name, m_dataFolder + "/" + name + ".mdf", "PRIMARY"},
                       {'L', name + "_log", m_dataFolder + "/" + name + "_log.ldf", ""}},
                      {}};
    createFiles(database, dataBytes, kMegabyte);
    database.id = put(database);
    return database;
}

void Catalogue::commit(std::vector<Database> changed) {
    // The file first: when it cannot be written, nothing has changed.
    writeWholeFile(m_path, formatCatalogue(changed), NewFilePermissions::Default);
    m_databases = std::move(changed);
}

int Catalogue::nextId() const {
    int id = kFirstUserId;
    for (const Database& database : m_databases)
        id = std::max(id, database.id + 1);
    return id;
}

} // namespace korvane::sqlstandin
