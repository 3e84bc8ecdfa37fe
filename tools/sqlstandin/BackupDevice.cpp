#include "tools/sqlstandin/BackupDevice.h"

#include "platform/FileError.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"

namespace korvane::sqlstandin {

std::string devicePath(const std::string& clientPath, const Catalogue& catalogue) {
    const std::string path = catalogue.localPath(clientPath);
    if (path.empty() || path.front() == '/')
        return path;
    return catalogue.backupFolder() + "/" + path;
}

OpenedBackup openBackup(const std::string& path) {
    OpenedBackup opened;
    try {
        opened.file = std::make_unique<FileReader>(path);
    } catch (const FileError& error) {
        throw SqlError(
            messages::cannotOpenBackupDevice(path, describeOsError(error.errorNumber(), path)));
    }
    try {
        const std::string prefix = readBytes(*opened.file, kBackupPrefixSize);
        const auto headerSize = backupHeaderSize(prefix);
        const auto header =
            headerSize
                ? decodeBackupHeader(prefix + readBytes(*opened.file, *headerSize - prefix.size()))
                : std::nullopt;
        if (!header)
            throw SqlError(messages::mediaFamilyIncorrect(path));
        if (opened.file->size() < *headerSize + header->contentSize())
            throw SqlError(messages::readFailed(path, "38(Reached the end of the file.)"));
        opened.header = *header;
    } catch (const FileError& error) {
        throw SqlError(messages::readFailed(path, describeOsError(error.errorNumber(), path)));
    }
    return opened;
}

void reportProcessed(Reply& reply, const std::string& statement, const std::string& database,
                     const std::vector<BackedUpFile>& files,
                     std::chrono::steady_clock::time_point started) {
    std::uint64_t pages = 0;
    for (const BackedUpFile& entry : files) {
        const std::uint64_t filePages = (entry.size + kPageSize - 1) / kPageSize;
        // Each of these goes out with a DONE of its own, as the server sends it.
        reply.progress(messages::processedPages(filePages, database, entry.file.logicalName));
        pages += filePages;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    reply.message(messages::successfullyProcessed(statement, pages, seconds.count()));
}

void throwTerminating(const SqlError& error, const std::string& statement) {
    std::vector<ServerMessage> messages = error.messages();
    messages.push_back(messages::terminatingAbnormally(statement));
    throw SqlError(std::move(messages), error.line());
}

} // namespace korvane::sqlstandin
