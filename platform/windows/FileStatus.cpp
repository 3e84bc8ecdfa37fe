#include "platform/FileStatus.h"

#include "platform/FileIO.h"
#include "platform/windows/WindowsCalls.h"

namespace korvane {
namespace {

// 100-nanosecond steps from 1601 to 1970.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000;

TimePoint timePointOf(const FILETIME& time) {
    const std::int64_t steps =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) -
        kFileTimeOf1970;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(steps)));
}

// The mode a Unix reader of an archive gives what it extracts.
std::uint32_t posixModeOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return 040755;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0100444 : 0100644;
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributeData(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(windows::widePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

// The root of the drive or share that holds path; the current folder's for a relative path.
std::wstring volumeRootOf(const std::string& path) {
    std::size_t root = windows::rootLength(path);
    std::string text = path.substr(0, root);
    if (root == 0 || (root == 2 && text[1] == ':') || text == "\\" || text == "/") {
        wchar_t current[MAX_PATH] = {};
        if (::GetCurrentDirectoryW(MAX_PATH, current) == 0)
            return {};
        if (root == 2)
            return windows::wideText(text) + L"\\";
        const std::string here = windows::utf8Text(current);
        text = here.substr(0, windows::rootLength(here));
    }
    std::wstring wide = windows::wideText(text);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    if (wide.back() != L'\\')
        wide += L'\\';
    return wide;
}

} // namespace

std::optional<FileStatus> fileStatus(const std::string& path) {
    const auto data = attributeData(path);
    if (!data)
        return std::nullopt;
    const std::uint64_t size =
        static_cast<std::uint64_t>(data->nFileSizeHigh) << 32 | data->nFileSizeLow;
    return FileStatus{data->dwFileAttributes, size, timePointOf(data->ftLastWriteTime),
                      posixModeOf(data->dwFileAttributes)};
}

bool folderExists(const std::string& path) {
    const auto data = attributeData(path);
    return data && (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool regularFileExists(const std::string& path) {
    const auto data = attributeData(path);
    return data && !(data->dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool volumeIsReadable(const std::string& path) {
    const std::wstring root = volumeRootOf(path);
    if (root.empty())
        return false;
    // As the drive check has always asked: the volume's information can be read.
    return ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                   0) != 0;
}

} // namespace korvane
