#include "platform/FileReader.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

#include <cerrno>

namespace korvane {
namespace {

HANDLE handleOf(int descriptor) {
    return LongToHandle(descriptor);
}

std::uint64_t positionOf(HANDLE file) {
    LARGE_INTEGER position{};
    ::SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT);
    return static_cast<std::uint64_t>(position.QuadPart);
}

void moveTo(HANDLE file, std::uint64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

} // namespace

FileReader::FileReader(const std::string& path)
    : m_path(path) {
    const std::wstring wide = windows::widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileError("Cannot open", path, EISDIR);
    // Others may read the file too, but nobody writes it while it is read.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw FileError("Cannot open", path, windows::lastErrorNumber());
    m_descriptor = HandleToLong(file);
}

FileReader::~FileReader() {
    ::CloseHandle(handleOf(m_descriptor));
}

std::size_t FileReader::read(char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handleOf(m_descriptor), buffer + done, wanted, &got, nullptr))
            throw FileError("Cannot read", m_path, windows::lastErrorNumber());
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t FileReader::readAt(std::uint64_t position, char* buffer, std::size_t count) {
    // Each read names its place, so that checks on other threads may read the file meanwhile;
    // the current position is put back for read.
    const HANDLE file = handleOf(m_descriptor);
    const std::uint64_t current = positionOf(file);
    std::size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position + done);
        at.OffsetHigh = static_cast<DWORD>((position + done) >> 32);
        DWORD got = 0;
        if (!::ReadFile(file, buffer + done, wanted, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            const int reason = windows::lastErrorNumber();
            moveTo(file, current);
            throw FileError("Cannot read", m_path, reason);
        }
        if (got == 0)
            break;
        done += got;
    }
    moveTo(file, current);
    return done;
}

std::uint64_t FileReader::size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(m_descriptor), &size))
        throw FileError("Cannot read the size of", m_path, windows::lastErrorNumber());
    return static_cast<std::uint64_t>(size.QuadPart);
}

} // namespace korvane
