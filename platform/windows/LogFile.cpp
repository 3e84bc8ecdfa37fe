#include "platform/LogFile.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

#include <cerrno>
#include <memory>

namespace korvane {
namespace {

using windows::FileHandle;

std::unique_ptr<FileHandle> openForAppending(const std::string& path) {
    // Others may append, read and move the file aside meanwhile, as on Linux.
    auto file = std::make_unique<FileHandle>(
        ::CreateFileW(windows::widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr));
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
    const FileHandle named(::CreateFileW(windows::widePath(path).c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
    if (static_cast<std::uint64_t>(end.QuadPart) < written || sizeOf(file, path) != end.QuadPart)
        return;
    LARGE_INTEGER start{};
    start.QuadPart = end.QuadPart - written;
    if (::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        ::SetEndOfFile(file);
}

void writeOnce(HANDLE file, const std::string& path, std::string_view bytes) {
    // Both offsets at their highest: one write at the end of the file, whoever else appends.
    OVERLAPPED atTheEnd{};
    atTheEnd.Offset = atTheEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &atTheEnd))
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
