#include "tools/sqlstandin/BackupFile.h"

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/DataPages.h"
#include "tools/sqlstandin/Fields.h"

namespace korvane::sqlstandin {
namespace {

constexpr std::string_view kMagic("SQSTBAK\x01", 8);
constexpr std::size_t kLargestHeader = 64 * kPageSize;

std::size_t roundUpToPages(std::size_t bytes) {
    return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

std::optional<std::uint64_t> number(const std::string& text) {
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

} // namespace

std::uint64_t BackupHeader::contentSize() const {
    std::uint64_t total = 0;
    for (const BackedUpFile& file : files)
        total += file.size;
    return total;
}

std::string encodeBackupHeader(const BackupHeader& header) {
    std::string text = joinFields({"database", header.database}) + "\n" +
                       joinFields({"set", header.setName}) + "\n" +
                       joinFields({"created", std::to_string(header.created)}) + "\n" +
                       joinFields({"recovery", recoveryModelName(header.recovery)}) + "\n";
    for (const BackedUpFile& entry : header.files)
        text += joinFields({"file", std::string(1, entry.file.type), entry.file.logicalName,
                            entry.file.path, entry.file.fileGroup, std::to_string(entry.size)}) +
                "\n";
    ByteWriter out;
    out.bytes(kMagic);
    out.u32(static_cast<std::uint32_t>(text.size()));
    out.bytes(text);
    std::string bytes = out.take();
    bytes.resize(roundUpToPages(bytes.size()), '\0');
    return bytes;
}

std::optional<std::size_t> backupHeaderSize(std::string_view prefix) {
    if (prefix.size() < kBackupPrefixSize || prefix.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    ByteReader reader(prefix.substr(kMagic.size()));
    const std::size_t size = roundUpToPages(kBackupPrefixSize + reader.u32());
    if (size > kLargestHeader)
        return std::nullopt;
    return size;
}

std::optional<BackupHeader> decodeBackupHeader(std::string_view bytes) {
    const auto size = backupHeaderSize(bytes);
    if (!size || bytes.size() < *size)
        return std::nullopt;
    ByteReader reader(bytes.substr(kMagic.size()));
    const std::string_view text = reader.bytes(reader.u32());
    BackupHeader header;
    bool named = false;
    for (std::string_view line : splitLines(text)) {
        const std::vector<std::string> fields = splitFields(line);
        if (fields[0] == "database" && fields.size() == 2) {
            header.database = fields[1];
            named = true;
        } else if (fields[0] == "set" && fields.size() == 2) {
            header.setName = fields[1];
        } else if (fields[0] == "created" && fields.size() == 2 && number(fields[1])) {
            header.created = static_cast<std::int64_t>(*number(fields[1]));
        } else if (fields[0] == "recovery" && fields.size() == 2 && parseRecoveryModel(fields[1])) {
            header.recovery = *parseRecoveryModel(fields[1]);
        } else if (fields[0] == "file" && fields.size() == 6 &&
                   (fields[1] == "D" || fields[1] == "L") && number(fields[5])) {
            header.files.push_back(
                {{fields[1][0], fields[2], fields[3], fields[4]}, *number(fields[5])});
        } else {
            return std::nullopt;
        }
    }
    if (!named || header.files.empty())
        return std::nullopt;
    return header;
}

} // namespace korvane::sqlstandin
