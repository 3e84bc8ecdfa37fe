#include "platform/ServerFolders.h"

#include "platform/FileIO.h"

namespace korvane {

// A new folder inherits its parent's access list, which is how the server's account comes to
// write where the operator's may.
bool createServerFolders(const std::string& path, std::error_code& error) {
    return createFolders(path, error);
}

// The access list the file inherited from its folder already says who may read it.
void restrictBackupFile(const std::string&) {}

} // namespace korvane
