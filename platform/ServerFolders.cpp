#include "platform/ServerFolders.h"

namespace korvane {

unsigned serverFolderMode(unsigned parentMode) {
    constexpr unsigned kSetGroupId = 02000;
    return 0775 | (parentMode & kSetGroupId);
}

} // namespace korvane
