#pragma once

#include "archive/ZipEntry.h"
#include "platform/FileStatus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class Host;

enum class TDeflateType { dtDeflateS, dtDeflateF, dtDeflateN, dtDeflateX };

// Adds one file to a ZIP archive, keeping the entries the archive already holds. The new archive
// is built beside the old one and takes its place in one step, so a failure leaves the old
// archive as it was.
class TZip {
public:
    using ErrorHandler =
        std::function<void(const std::string& fileName, int code, const std::string& text)>;

    explicit TZip(Host& host);
    virtual ~TZip() = default;

    // The number of files added: 1, or 0 for every failure (reported to OnError). Never throws.
    // The work runs as the host's long operation.
    int CompressFile(const std::string& archivePath, const std::string& filePath);

    // What the last call that returned 1 added.
    std::optional<AddedEntry> lastAdded() const { return m_lastAdded; }

    // Called on the caller's thread, after the work, once for each failure in order.
    ErrorHandler OnError;

    TDeflateType DeflateType = TDeflateType::dtDeflateN;
    // Files of these extensions (compared without regard to case) are stored at level 0.
    std::vector<std::string> StoreFilesOfType = {".ACE", ".ARC", ".ARJ", ".BH",  ".CAB", ".ENC",
                                                 ".GZ",  ".HA",  ".JAR", ".LHA", ".LZH", ".PAK",
                                                 ".PK3", ".PK_", ".RAR", ".TAR", ".TGZ", ".UUE",
                                                 ".UU",  ".WAR", ".XXE", ".Z",   ".ZIP", ".ZOO"};
    // Given to an archive path without an extension.
    std::string DefaultExt = ".zip";

protected:
    // Where the writer learns a file's attributes, size and time.
    virtual std::optional<FileStatus> statusOf(const std::string& path) const;

private:
    class Operation;

    Host& m_host;
    std::optional<AddedEntry> m_lastAdded;
};

} // namespace korvane
