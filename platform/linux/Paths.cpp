#include "platform/Paths.h"

namespace korvane {

PathStyle nativePathStyle() {
    return PathStyle::Posix;
}

char nativeSeparator() {
    return '/';
}

} // namespace korvane
