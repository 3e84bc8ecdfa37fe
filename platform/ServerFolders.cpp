#include "platform/ServerFolders.h"

namespace korvane {

unsigned serverFolderMode() {
    return 02770;
}

unsigned backupFileMode() {
    return 0640;
}

} // namespace korvane
