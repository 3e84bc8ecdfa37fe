#include "tools/sqlstandin/FileCopy.h"

#include "platform/FileError.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/SqlError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kBlockSize = 64 * kPageSize;

} // namespace

SourceFile::SourceFile(const std::string& path)
    : m_path(path)
    , m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_descriptor < 0)
        throw FileError("Cannot open", path, errno);
    struct stat status {};
    if (::fstat(m_descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(m_descriptor);
        throw FileError("Cannot read", path, EISDIR);
    }
}

SourceFile::~SourceFile() {
    ::close(m_descriptor);
}

std::uint64_t SourceFile::size() const {
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        throw FileError("Cannot read the size of", m_path, errno);
    return static_cast<std::uint64_t>(status.st_size);
}

std::string SourceFile::read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_descriptor, bytes.data() + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError("Cannot read", m_path, errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

void copyBlocks(SourceFile& from, TempFile& to, const std::string& targetName, std::uint64_t count,
                const std::function<void(std::uint64_t)>& afterBlock) {
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, count - copied));
        std::string block;
        try {
            block = from.read(wanted);
        } catch (const FileError& error) {
            throw SqlError(messages::readFailed(from.path(),
                                                describeOsError(error.errorNumber(), from.path())));
        }
        if (block.size() < wanted)
            throw SqlError(messages::readFailed(from.path(), "38(Reached the end of the file.)"));
        try {
            to.write(block);
        } catch (const FileError& error) {
            throw SqlError(messages::writeFailed(targetName,
                                                 describeOsError(error.errorNumber(), targetName)));
        }
        copied += block.size();
        afterBlock(copied);
    }
}

} // namespace korvane::sqlstandin
