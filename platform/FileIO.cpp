#include "platform/FileIO.h"

#include "platform/FileError.h"

namespace korvane {

void writeWholeFile(const std::string& path, std::string_view bytes,
                    NewFilePermissions permissions) {
    const std::string target = linkTarget(path);
    try {
        TempFile file(parentFolder(target), kTempFilePrefix, permissions);
        file.write(bytes);
        file.commitAs(target);
    } catch (const FileError& error) {
        throw FileError("Cannot write", path, error.errorNumber());
    }
}

} // namespace korvane
