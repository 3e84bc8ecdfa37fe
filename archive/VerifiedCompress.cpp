#include "archive/VerifiedCompress.h"

#include "archive/ZipDirectory.h"

namespace korvane {

bool CompressFileVerified(TZip& zip, const std::string& archivePath, const std::string& filePath) {
    if (zip.CompressFile(archivePath, filePath) != 1)
        return false;
    const auto added = zip.lastAdded();
    return added && archiveListsEntry(archivePath, *added);
}

} // namespace korvane
