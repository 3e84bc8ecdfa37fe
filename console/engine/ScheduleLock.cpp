#include "console/engine/ScheduleLock.h"

#include "platform/FileIO.h"
#include "platform/Process.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace korvane {
namespace {

bool isWord(const std::string& text, int (*kind)(int)) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [kind](unsigned char c) { return kind(c) != 0; });
}

// "PROGRAM PID" as the holder wrote it; empty when the file says something else (or nothing yet,
// in the instant between the holder's lock and its write).
std::string holderOf(const std::string& lockPath) {
    std::string content;
    try {
        content = readWholeFile(lockPath);
    } catch (const std::exception&) {
        return {};
    }
    std::istringstream words(content);
    std::string program;
    std::string process;
    std::string more;
    if (!(words >> program >> process) || (words >> more) || !isWord(program, std::isalpha) ||
        !isWord(process, std::isdigit))
        return {};
    return program + " (procesul " + process + ")";
}

} // namespace

std::string scheduleLockPath(const std::string& settingsPath) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(settingsPath, error);
    if (error)
        path = settingsPath;
    return path.string() + ".lock";
}

std::optional<FileLock> lockSchedule(const std::string& settingsPath, const std::string& program) {
    std::optional<FileLock> lock = FileLock::tryLock(scheduleLockPath(settingsPath));
    if (lock)
        lock->describeHolder(program + " " + std::to_string(currentProcessId()) + "\n");
    return lock;
}

std::string scheduleTakenMessage(const std::string& settingsPath) {
    const std::string holder = holderOf(scheduleLockPath(settingsPath));
    return "Backup-urile programate din acest backup.ini sunt facute deja de " +
           (holder.empty() ? std::string("alt program") : holder) + ". Programul se inchide.";
}

} // namespace korvane
