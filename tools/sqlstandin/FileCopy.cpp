#include "tools/sqlstandin/FileCopy.h"

#include "platform/FileError.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/SqlError.h"

#include <algorithm>

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kBlockSize = 64 * kPageSize;

} // namespace

std::string readBytes(FileReader& file, std::size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(file.read(bytes.data(), count));
    return bytes;
}

void copyBlocks(FileReader& from, TempFile& to, const std::string& targetName, std::uint64_t count,
                const std::function<void(std::uint64_t)>& afterBlock) {
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, count - copied));
        std::string block;
        try {
            block = readBytes(from, wanted);
        } catch (const FileError& error) {
            throw SqlError(messages::readFailed(from.path(),
                                                describeOsError(error.errorNumber(), from.path())));
        }
        if (block.size() < wanted)
            throw SqlError(messages::readFailed(from.path(), "38(Reached the end of the file.)"));
        try {
            to.write(block);
        } catch (const FileError& error) {
            throw SqlError(messages::writeFailed(targetName,
                                                 describeOsError(error.errorNumber(), targetName)));
        }
        copied += block.size();
        afterBlock(copied);
    }
}

} // namespace korvane::sqlstandin
