#include "platform/TempFile.h"

#include "platform/FileError.h"
#include "platform/ServerFolders.h"
#include "platform/linux/ReadFully.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

std::string descriptorPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// The umask applies to this mode when the file is created.
mode_t creationMode(NewFilePermissions permissions) {
    return permissions == NewFilePermissions::Default ? 0666 : 0600;
}

// A file system without modes (a CIFS mount) keeps what it has: no failure of the writer.
void setModeAfterCreation(int descriptor, NewFilePermissions permissions) {
    if (permissions != NewFilePermissions::Backup)
        return;
    [[maybe_unused]] const int moded = ::fchmod(descriptor, backupFileMode());
}

void keepPermissionsOf(const std::string& target, int descriptor) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0)
        return;
    if (::fchmod(descriptor, existing.st_mode & 07777) != 0)
        throw FileError("Cannot set the permissions of", target, errno);
}

bool fileExistsAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor); // best effort: the rename itself already happened
    ::close(descriptor);
}

// Writes every byte through writeSome(rest, bytes done so far), which writes what it can.
template <typename WriteSome>
void writeAll(std::string_view bytes, const std::string& folder, WriteSome writeSome) {
    std::uint64_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = writeSome(bytes.substr(done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw FileError("Cannot write a temporary file in", folder,
                            written < 0 ? errno : ENOSPC);
        done += static_cast<std::uint64_t>(written);
    }
}

// A large file gets its pages on their way to the disk while it is still written, so that the
// flush before the commit does not wait for all of them at once.
// True when it took a step.
bool startWritebackOfWhatWasWritten(int descriptor, std::uint64_t written,
                                    std::uint64_t& writebackEnd) {
    constexpr std::uint64_t kWritebackStep = 8 * 1024 * 1024;
    if (written - writebackEnd < 2 * kWritebackStep)
        return false;
    const std::uint64_t end = written - kWritebackStep;
    ::sync_file_range(descriptor, static_cast<off_t>(writebackEnd),
                      static_cast<off_t>(end - writebackEnd), SYNC_FILE_RANGE_WRITE);
    writebackEnd = end;
    return true;
}

// Gives an unnamed file a name of its own, so that it can be renamed over another.
template <typename UniqueName>
std::string linkUnderUniqueName(int descriptor, const std::string& folder, UniqueName uniqueName) {
    for (;;) {
        std::string name = uniqueName();
        if (::linkat(AT_FDCWD, descriptorPath(descriptor).c_str(), AT_FDCWD, name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            throw FileError("Cannot name a temporary file in", folder, errno);
    }
}

// Held for the file's life, by the open file, so that it reaches the name the file gets on commit.
// A file system without locks leaves the file unheld; removeIfStale then never removes it.
void holdAsItsWriter(int descriptor) {
    [[maybe_unused]] const int held = ::flock(descriptor, LOCK_EX | LOCK_NB);
}

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

void TempFile::removeUnlessHeld(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return;
    struct stat opened {};
    struct stat named {};
    // Taking the lock proves that no writer holds the file; the name is checked again under it, in
    // case the file was renamed away and another put in its place.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        sameFile(opened, named))
        ::unlink(path.c_str());
    ::close(descriptor);
}

int TempFile::syncToDisk(int descriptor) {
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

TempFile::TempFile(const std::string& folder, const std::string& prefix,
                   NewFilePermissions permissions)
    : m_folder(folder.empty() ? "." : folder)
    , m_prefix(prefix) {
    removeStale(m_folder, m_prefix, std::chrono::system_clock::now() - staleAfter);
    const mode_t mode = creationMode(permissions);
    m_descriptor = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (m_descriptor >= 0) {
        holdAsItsWriter(m_descriptor);
        setModeAfterCreation(m_descriptor, permissions);
        return;
    }
    // File systems without unnamed files get a named one that the destructor removes.
    for (;;) {
        std::string name = uniqueName();
        m_descriptor = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (m_descriptor >= 0) {
            m_namedPath = name;
            holdAsItsWriter(m_descriptor);
            setModeAfterCreation(m_descriptor, permissions);
            return;
        }
        if (errno != EEXIST)
            throw FileError("Cannot create a temporary file in", m_folder, errno);
    }
}

TempFile::~TempFile() {
    discard();
}

void TempFile::discard() {
    awaitBackgroundFlush();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_namedPath.empty())
        ::unlink(m_namedPath.c_str());
    m_namedPath.clear();
}

void TempFile::write(std::string_view bytes) {
    writeAll(bytes, m_folder, [this](std::string_view rest, std::uint64_t) {
        return ::write(m_descriptor, rest.data(), rest.size());
    });
    m_written += bytes.size();
    if (startWritebackOfWhatWasWritten(m_descriptor, m_written, m_writebackEnd))
        flushInTheBackground();
}

void TempFile::writeAt(std::uint64_t position, std::string_view bytes) {
    writeAll(bytes, m_folder, [this, position](std::string_view rest, std::uint64_t done) {
        return ::pwrite(m_descriptor, rest.data(), rest.size(),
                        static_cast<off_t>(position + done));
    });
}

std::uint64_t TempFile::size() const {
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        throw FileError("Cannot read the size of a temporary file in", m_folder, errno);
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t TempFile::readAt(std::uint64_t position, char* buffer, std::size_t count) const {
    return readFully("Cannot read a temporary file in", m_folder, count, [&](std::size_t done) {
        return ::pread(m_descriptor, buffer + done, count - done,
                       static_cast<off_t>(position + done));
    });
}

void TempFile::commitAs(const std::string& target) {
    try {
        keepPermissionsOf(target, m_descriptor);
        flushToDisk(target);
        if (m_namedPath.empty())
            m_namedPath =
                linkUnderUniqueName(m_descriptor, m_folder, [this] { return uniqueName(); });
        if (::rename(m_namedPath.c_str(), target.c_str()) != 0)
            throw FileError("Cannot replace", target, errno);
    } catch (...) {
        discard();
        throw;
    }
    m_namedPath.clear();
    discard();
    syncFolder(m_folder);
}

bool TempFile::placeWithoutReplacing(const std::string& target) {
    if (m_namedPath.empty()) {
        if (::linkat(AT_FDCWD, descriptorPath(m_descriptor).c_str(), AT_FDCWD, target.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        throw FileError("Cannot create", target, errno);
    }
    if (::renameat2(AT_FDCWD, m_namedPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
        0) {
        m_namedPath.clear();
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw FileError("Cannot create", target, errno);
    // File systems without an exclusive rename: look first, then rename.
    if (fileExistsAt(target))
        return false;
    if (::rename(m_namedPath.c_str(), target.c_str()) != 0)
        throw FileError("Cannot create", target, errno);
    m_namedPath.clear();
    return true;
}

bool TempFile::commitAsNew(const std::string& target) {
    bool placed = false;
    try {
        flushToDisk(target);
        placed = placeWithoutReplacing(target);
    } catch (...) {
        discard();
        throw;
    }
    discard();
    if (placed)
        syncFolder(m_folder);
    return placed;
}

} // namespace korvane
