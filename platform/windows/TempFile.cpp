#include "platform/TempFile.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

#include <cerrno>

namespace korvane {
namespace {

HANDLE handleOf(int descriptor) {
    return LongToHandle(descriptor);
}

// Writes every byte through writeSome(rest, bytes done so far), which writes what it can.
template <typename WriteSome>
void writeAll(std::string_view bytes, const std::string& folder, WriteSome writeSome) {
    std::uint64_t done = 0;
    while (done < bytes.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::uint64_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!writeSome(bytes.substr(done, wanted), done, written))
            throw FileError("Cannot write a temporary file in", folder, windows::lastErrorNumber());
        if (written == 0)
            throw FileError("Cannot write a temporary file in", folder, ENOSPC);
        done += written;
    }
}

// The attributes of a replaced file that its successor takes over; read-only is not among them,
// since the system refuses to replace a read-only file at all.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Other threads read the file back while it is written: every write and read says where it goes,
// so that none of them moves the position another relies on.
OVERLAPPED at(std::uint64_t position) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(position);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    return where;
}

void writeAllAt(HANDLE file, std::uint64_t position, std::string_view bytes,
                const std::string& folder) {
    writeAll(bytes, folder,
             [file, position](std::string_view rest, std::uint64_t done, DWORD& written) {
                 OVERLAPPED where = at(position + done);
                 return ::WriteFile(file, rest.data(), static_cast<DWORD>(rest.size()), &written,
                                    &where) != 0;
             });
}

void keepAttributesOf(const std::wstring& target, const std::wstring& replacement) {
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES)
        return;
    const DWORD kept = existing & kKeptAttributes;
    ::SetFileAttributesW(replacement.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
}

} // namespace

// A writer opens its file without sharing, so the system refuses to delete one still held.
void TempFile::removeUnlessHeld(const std::string& path) {
    ::DeleteFileW(windows::widePath(path).c_str());
}

int TempFile::syncToDisk(int descriptor) {
    return ::FlushFileBuffers(handleOf(descriptor)) ? 0 : windows::lastErrorNumber();
}

TempFile::TempFile(const std::string& folder, const std::string& prefix, NewFilePermissions)
    : m_folder(folder.empty() ? "." : folder)
    , m_prefix(prefix) {
    removeStale(m_folder, m_prefix, std::chrono::system_clock::now() - staleAfter);
    // The new file takes the folder's inherited access list, as every file made there does; a
    // file that holds secrets relies on the folder being the owner's.
    for (;;) {
        std::string name = uniqueName();
        const HANDLE file =
            ::CreateFileW(windows::widePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_descriptor = HandleToLong(file);
            m_namedPath = name;
            return;
        }
        const DWORD reason = ::GetLastError();
        if (reason != ERROR_FILE_EXISTS && reason != ERROR_ALREADY_EXISTS)
            throw FileError("Cannot create a temporary file in", m_folder,
                            windows::errorNumberOf(reason));
    }
}

TempFile::~TempFile() {
    discard();
}

void TempFile::discard() {
    awaitBackgroundFlush();
    if (m_descriptor != -1)
        ::CloseHandle(handleOf(m_descriptor));
    m_descriptor = -1;
    if (!m_namedPath.empty())
        ::DeleteFileW(windows::widePath(m_namedPath).c_str());
    m_namedPath.clear();
}

void TempFile::write(std::string_view bytes) {
    writeAllAt(handleOf(m_descriptor), m_written, bytes, m_folder);
    m_written += bytes.size();
    // A large file is flushed while it is still written, so that the flush before the commit
    // does not wait for all of it at once.
    constexpr std::uint64_t kFlushStep = 8 * 1024 * 1024;
    if (m_written - m_writebackEnd >= 2 * kFlushStep) {
        m_writebackEnd = m_written - kFlushStep;
        flushInTheBackground();
    }
}

void TempFile::writeAt(std::uint64_t position, std::string_view bytes) {
    writeAllAt(handleOf(m_descriptor), position, bytes, m_folder);
}

std::size_t TempFile::readAt(std::uint64_t position, char* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        OVERLAPPED where = at(position + done);
        DWORD got = 0;
        if (!::ReadFile(handleOf(m_descriptor), buffer + done, wanted, &got, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw FileError("Cannot read a temporary file in", m_folder,
                            windows::lastErrorNumber());
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::uint64_t TempFile::size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(m_descriptor), &size))
        throw FileError("Cannot read the size of a temporary file in", m_folder,
                        windows::lastErrorNumber());
    return static_cast<std::uint64_t>(size.QuadPart);
}

void TempFile::commitAs(const std::string& target) {
    try {
        flushToDisk(target);
        ::CloseHandle(handleOf(m_descriptor));
        m_descriptor = -1;
        const std::wstring from = windows::widePath(m_namedPath);
        const std::wstring to = windows::widePath(target);
        keepAttributesOf(to, from);
        if (!::MoveFileExW(from.c_str(), to.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw FileError("Cannot replace", target, windows::lastErrorNumber());
    } catch (...) {
        discard();
        throw;
    }
    m_namedPath.clear();
}

bool TempFile::placeWithoutReplacing(const std::string& target) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails whenever the name is taken.
    if (::MoveFileExW(windows::widePath(m_namedPath).c_str(), windows::widePath(target).c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
        m_namedPath.clear();
        return true;
    }
    const DWORD reason = ::GetLastError();
    if (reason == ERROR_ALREADY_EXISTS || reason == ERROR_FILE_EXISTS)
        return false;
    throw FileError("Cannot create", target, windows::errorNumberOf(reason));
}

bool TempFile::commitAsNew(const std::string& target) {
    bool placed = false;
    try {
        flushToDisk(target);
        ::CloseHandle(handleOf(m_descriptor));
        m_descriptor = -1;
        placed = placeWithoutReplacing(target);
    } catch (...) {
        discard();
        throw;
    }
    discard();
    return placed;
}

} // namespace korvane
