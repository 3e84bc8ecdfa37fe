#pragma once

#include <string>

namespace korvane {

// Runs one backup job; the schedule's dispatcher goes through it.
class BackupRunner {
public:
    virtual ~BackupRunner() = default;

    // 0 when the job succeeded, -1 when it failed.
    virtual int RunBackup(const std::string& dbName, const std::string& backupFolder) = 0;
    // True while a job runs, whoever started it.
    virtual bool jobRunning() const = 0;
};

} // namespace korvane
