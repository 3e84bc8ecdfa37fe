#include "platform/TextCase.h"

#include "platform/Utf8.h"
#include "platform/windows/WindowsCalls.h"

namespace korvane {
namespace {

// The user's locale's lower case of a valid UTF-8 run.
std::string lowerCase(std::string_view run) {
    std::wstring wide = windows::wideText(run);
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    std::wstring lower(wide.size(), L'\0');
    const int length = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, wide.data(), size,
                                       lower.data(), size, nullptr, nullptr, 0);
    if (length != size)
        return std::string(run);
    return windows::utf8Text(lower);
}

} // namespace

std::string foldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        if (decodeUtf8(utf8, at))
            continue;
        folded += lowerCase(utf8.substr(runStart, start - runStart));
        folded += utf8[start];
        runStart = at;
    }
    folded += lowerCase(utf8.substr(runStart));
    return folded;
}

} // namespace korvane
