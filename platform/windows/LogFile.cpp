#include "platform/LogFile.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

#include <cerrno>
#include <memory>

namespace korvane {
namespace {

using windows::FileHandle;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::unique_ptr<FileHandle> openForAppending(const std::string& path) {
    // Appending without the right to write elsewhere: every write goes to the end in one step,
    // whoever else appends. Others may append, read and move the file aside meanwhile.
    auto file = std::make_unique<FileHandle>(::CreateFileW(
        windows::widePath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file->valid())
        throw FileError("Cannot open", path, windows::lastErrorNumber());
    return file;
}

std::uint64_t sizeOf(HANDLE file, const std::string& path) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        throw FileError("Cannot read the size of", path, windows::lastErrorNumber());
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Only the file this program opened is moved aside: when another program has just moved it and
// started a new one, that new file stays where it is and takes the bytes.
bool stillNamedBy(const std::string& path, HANDLE opened) {
    const FileHandle named(::CreateFileW(windows::widePath(path).c_str(), 0, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return named.valid() && ::GetFileInformationByHandle(opened, &a) &&
           ::GetFileInformationByHandle(named.get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// A short write leaves the start of the bytes at the end of the file; it is cut off again unless
// another program has appended after it meanwhile.
void takeBack(HANDLE file, const std::string& path, DWORD written) {
    LARGE_INTEGER end{};
    ::SetFilePointerEx(file, LARGE_INTEGER{}, &end, FILE_CURRENT);
    if (static_cast<std::uint64_t>(end.QuadPart) < written ||
        sizeOf(file, path) != static_cast<std::uint64_t>(end.QuadPart))
        return;
    const FileHandle cutter(::CreateFileW(windows::widePath(path).c_str(), GENERIC_WRITE, kShareAll,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER start{};
    start.QuadPart = end.QuadPart - written;
    if (cutter.valid() && ::SetFilePointerEx(cutter.get(), start, nullptr, FILE_BEGIN))
        ::SetEndOfFile(cutter.get());
}

// Writers of the log take turns through a lock on one byte far past any end, so that a line is
// never split by another's even where appending is not one step (Wine).
class WriterTurn {
public:
    explicit WriterTurn(HANDLE file)
        : m_file(file) {
        m_place.Offset = 0xFFFFFFFF;
        m_place.OffsetHigh = 0x7FFFFFFF;
        m_held = ::LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &m_place) != 0;
    }
    ~WriterTurn() {
        if (m_held)
            ::UnlockFileEx(m_file, 0, 1, 0, &m_place);
    }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

private:
    HANDLE m_file;
    OVERLAPPED m_place{};
    bool m_held = false;
};

void writeOnce(HANDLE file, const std::string& path, std::string_view bytes) {
    const WriterTurn turn(file);
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        throw FileError("Cannot write", path, windows::lastErrorNumber());
    if (written < bytes.size()) {
        takeBack(file, path, written);
        throw FileError("Cannot write", path, ENOSPC);
    }
}

} // namespace

void appendToLog(const std::string& path, std::string_view bytes, std::uint64_t rotationSize) {
    auto file = openForAppending(path);
    const std::uint64_t size = sizeOf(file->get(), path);
    if (size > 0 && size + bytes.size() > rotationSize) {
        if (stillNamedBy(path, file->get()) &&
            !::MoveFileExW(windows::widePath(path).c_str(), windows::widePath(path + ".1").c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw FileError("Cannot rename", path, windows::lastErrorNumber());
        file = openForAppending(path);
    }
    writeOnce(file->get(), path, bytes);
    if (!::FlushFileBuffers(file->get()))
        throw FileError("Cannot flush", path, windows::lastErrorNumber());
}

} // namespace korvane
