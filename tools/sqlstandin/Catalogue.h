#pragma once

#include "tools/sqlstandin/Database.h"
#include "tools/sqlstandin/DatabaseStates.h"
#include "tools/sqlstandin/DrivePaths.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// The server's databases, kept in the state folder's "catalogue" file and shared by every
// connection. Each change is written to the file at once, in one step. Every database read comes
// with what the state folder's "states" file says of it now.
class Catalogue {
public:
    // Reads the catalogue, or starts one with master, model, msdb and tempdb and their files.
    explicit Catalogue(const std::string& stateFolder);

    const std::string& dataFolder() const { return m_dataFolder; }
    const std::string& backupFolder() const { return m_backupFolder; }
    // A path a client sends, as a path of this machine.
    std::string localPath(const std::string& clientPath) const {
        return m_drives.local(clientPath);
    }
    void mapDrives(DrivePaths drives) { m_drives = std::move(drives); }

    std::vector<Database> databases() const; // in the order of their ids
    std::optional<Database> find(std::string_view name) const;
    std::optional<Database> findById(int id) const;
    // The database whose files include path, if any.
    std::optional<std::string> databaseUsingFile(const std::string& path) const;

    // Adds a database under a new id, which it returns; nothing when the name is taken.
    std::optional<int> add(Database database);
    // Replaces the database of that name, or adds it when there is none; returns its id.
    int put(Database database);
    // Removes the database; false when there is none of that name.
    bool remove(std::string_view name);

    // A new user database with a data and a log file of these sizes in the data folder.
    Database seed(const std::string& name, std::uint64_t dataBytes);

private:
    void createSystemDatabases();
    // Writes the changed catalogue, then takes it; the caller holds the lock.
    void commit(std::vector<Database> changed);
    int nextId() const;
    std::optional<Database> withAvailability(std::optional<Database> database) const;

    std::string m_path;
    std::string m_dataFolder;
    std::string m_backupFolder;
    DrivePaths m_drives;
    mutable std::mutex m_mutex;
    std::vector<Database> m_databases;
    mutable DatabaseStates m_states;
};

} // namespace korvane::sqlstandin
