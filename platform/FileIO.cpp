#include "platform/FileIO.h"

#include "platform/FileError.h"
#include "platform/FileReader.h"

#include <cstring>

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

bool sameContent(const std::string& first, const std::string& second,
                 const std::function<void()>& betweenBlocks) {
    FileReader one(first);
    FileReader other(second);
    if (one.size() != other.size())
        return false;
    constexpr std::size_t kBlock = 1 << 20;
    std::string oneBlock(kBlock, '\0');
    std::string otherBlock(kBlock, '\0');
    for (;;) {
        if (betweenBlocks)
            betweenBlocks();
        const std::size_t got = one.read(oneBlock.data(), kBlock);
        if (other.read(otherBlock.data(), kBlock) != got ||
            std::memcmp(oneBlock.data(), otherBlock.data(), got) != 0)
            return false;
        if (got < kBlock)
            return true;
    }
}

} // namespace korvane
