#include "platform/TextCase.h"

#include "platform/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace korvane {
namespace {

locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char32_t lower(char32_t point) {
    if (point < 0x80)
        return point >= 'A' && point <= 'Z' ? point + ('a' - 'A') : point;
    const locale_t locale = unicodeLocale();
    if (locale == locale_t{})
        return point;
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(point), locale));
}

} // namespace

std::string foldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        if (const auto point = decodeUtf8(utf8, at))
            appendUtf8(folded, lower(*point));
        else
            folded += utf8[start];
    }
    return folded;
}

} // namespace korvane
