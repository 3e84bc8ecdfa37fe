#include "console/engine/ArchiveRetention.h"

#include "common/TimeStamp.h"
#include "common/WholeNumber.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <chrono>
#include <utility>

namespace korvane {
namespace {

constexpr std::string_view kArchiveExtension = ".zip";
constexpr std::size_t kStampLength = 16; // "_yyyymmdd_hhnnss"

long long dayNumber(const LocalTime& moment) {
    using namespace std::chrono;
    return sys_days{year{moment.year} / month{static_cast<unsigned>(moment.month)} /
                    day{static_cast<unsigned>(moment.day)}}
        .time_since_epoch()
        .count();
}

int secondOfDay(const LocalTime& moment) {
    return (moment.hour * 60 + moment.minute) * 60 + moment.second;
}

// Wall-clock days, so that a change to or from summer time moves no archive across the limit.
bool moreThanDaysBefore(const LocalTime& made, int days, const LocalTime& now) {
    return std::pair(dayNumber(made) + days, secondOfDay(made)) <
           std::pair(dayNumber(now), secondOfDay(now));
}

std::vector<std::string> expiredArchivesIn(const std::string& folder, const std::string& dbName,
                                           int keepDays, const LocalTime& now,
                                           const std::string& keptName) {
    std::vector<std::string> expired;
    for (const FolderEntry& entry : folderEntries(folder))
        if (entry.regularFile && entry.name != keptName &&
            isExpiredArchive(entry.name, dbName, keepDays, now))
            expired.push_back(pathIn(folder, entry.name));
    return expired;
}

} // namespace

std::optional<int> keepDaysFrom(std::string_view value) {
    const std::optional<int> days = parseWholeNumber(value);
    if (days && *days > 0)
        return days;
    return std::nullopt;
}

bool isExpiredArchive(std::string_view fileName, std::string_view dbName, int keepDays,
                      const LocalTime& now) {
    if (fileName.size() != dbName.size() + kStampLength + kArchiveExtension.size() ||
        !fileName.starts_with(dbName) || !fileName.ends_with(kArchiveExtension))
        return false;
    fileName.remove_prefix(dbName.size());
    fileName.remove_suffix(kArchiveExtension.size());
    const std::optional<LocalTime> made = parseTimeStamp(fileName);
    return made && moreThanDaysBefore(*made, keepDays, now);
}

RemovedArchives removeExpiredArchives(const std::string& folder, const std::string& dbName,
                                      int keepDays, const LocalTime& now,
                                      const std::string& keptName) {
    RemovedArchives result;
    try {
        for (const std::string& archive :
             expiredArchivesIn(folder, dbName, keepDays, now, keptName)) {
            try {
                removeFile(archive);
                result.removed.push_back(archive);
            } catch (const FileError& failure) {
                result.failures.push_back(failure.what());
            }
        }
    } catch (const FileError& error) {
        result.failures.push_back(error.what());
    }
    return result;
}

} // namespace korvane
