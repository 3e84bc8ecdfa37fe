#include "archive/PackingErrors.h"

#include "archive/ZipDirectory.h"
#include "archive/ZipErrors.h"
#include "platform/FileStatus.h"
#include "platform/Paths.h"

namespace korvane {
namespace {

// What the writer found in place of the archive it would update; nothing when the archive is
// none of these.
std::optional<std::string> inTheWayAt(const std::string& archive) {
    const std::optional<FileStatus> found = fileStatus(archive);
    if (!found)
        return std::nullopt;
    if (found->attributes & kAttributeDirectory)
        return "the archive name is taken by a folder: " + archive;
    if (found->attributes & kAttributeReadOnly)
        return "the archive is read-only: " + archive;
    if (found->attributes & (kAttributeHidden | kAttributeSystem))
        return "the archive is hidden or a system file: " + archive;
    return std::nullopt;
}

bool holdsEntryNamed(const std::string& archive, const std::string& name) {
    try {
        return ZipDirectory::read(archive).findIgnoringCase(name) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

PackingErrors::PackingErrors(TZip& zip) {
    zip.OnError = [this](const std::string& fileName, int code, const std::string& text) {
        m_reports.push_back({fileName, code, text});
    };
}

// The writer's codes that mean a file or folder is in the way say what and where; the others
// keep the writer's text.
std::string PackingErrors::reason(const std::string& backupFile, const std::string& archive) const {
    const Report& last = m_reports.back();
    const std::string name = fileNameOf(backupFile);
    const bool aboutTheBackup = last.fileName == backupFile;
    if (aboutTheBackup && (last.code == kErrorNothingToDo || last.code == kErrorRequiredEvent) &&
        holdsEntryNamed(archive, name))
        return "the archive already holds a file named " + name + ": " + archive;
    if (!aboutTheBackup && last.code == kErrorRequiredEvent)
        if (const std::optional<std::string> inTheWay = inTheWayAt(last.fileName))
            return *inTheWay;
    if (!aboutTheBackup && last.code == kErrorReading && regularFileExists(last.fileName))
        return "the archive name is taken by a file that is not a readable ZIP archive: " +
               last.fileName;
    return last.text;
}

std::string PackingErrors::failureText(const std::string& backupFile,
                                       const std::string& archive) const {
    std::string text = "Backup-ul nu a putut fi arhivat";
    if (!m_reports.empty())
        text += " (" + reason(backupFile, archive) + ")";
    return text + ".\r\nFisierul de backup a fost pastrat:\r\n" + backupFile;
}

} // namespace korvane
