#pragma once

#include "archive/ArchiveWriter.h"
#include "platform/FileStatus.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class Host;

enum class TDeflateType { dtDeflateS, dtDeflateF, dtDeflateN, dtDeflateX };

// Adds one file to a ZIP archive, keeping the entries the archive already holds. The new archive
// is built beside the old one, read back, and takes its place in one step only when every byte
// of it is as meant, so a failure leaves the old archive as it was.
class TZip {
public:
    using ErrorHandler =
        std::function<void(const std::string& fileName, int code, const std::string& text)>;

    explicit TZip(Host& host);
    virtual ~TZip() = default;

    // The number of files added: 1, or 0 for every failure (reported to OnError). Never throws.
    // 1 means that the archive in place holds the file: its new entry, read back from the new
    // archive and inflated, gave the file's bytes. The work runs as the host's long operation.
    int CompressFile(const std::string& archivePath, const std::string& filePath);

    // Tests stand a faulty disk between the writer and the new archive.
    void setOutputSeam(ArchiveWriter::OutputSeam seam) { m_outputSeam = std::move(seam); }

    // How long a writer waits while another of this system writes the same archive, as the console
    // and the restore tool may in one second: about what packing a large backup takes.
    static constexpr std::chrono::minutes kDefaultWriterWait{10};
    std::chrono::milliseconds WriterWait = kDefaultWriterWait;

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
    // Whether the new entry's data is read back and compared with the file before the archive
    // is replaced. Only the benchmark leaves it out, to measure what the check costs.
    void setVerifyNewEntry(bool verify) { m_verifyNewEntry = verify; }

private:
    class Operation;

    Host& m_host;
    ArchiveWriter::OutputSeam m_outputSeam;
    bool m_verifyNewEntry = true;
};

} // namespace korvane
