#include "platform/Windows1250.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

bool unassigned(int byte) {
    return byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// iconv's reading of the bytes as CP1250, in UTF-8.
testing::ProgramRun iconvRead(const std::string& bytes) {
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.file("bytes"), bytes);
    return testing::runProgram(
        {"iconv", "-f", "CP1250", "-t", "UTF-8", testing::pathForPrograms(folder.file("bytes"))});
}

TEST(Windows1250, ReadsEveryAssignedByteAsIconvDoes) {
    std::string assigned;
    for (int byte = 1; byte < 0x100; ++byte)
        if (!unassigned(byte))
            assigned.push_back(static_cast<char>(byte));
    const testing::ProgramRun iconv = iconvRead(assigned);
    ASSERT_EQ(iconv.exitCode, 0) << iconv.output;
    EXPECT_EQ(windows1250ToUtf8(assigned), iconv.output);
}

TEST(Windows1250, UnassignedBytesBecomeTheirC1Controls) {
    for (const int byte : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        SCOPED_TRACE(byte);
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_NE(iconvRead(bytes).exitCode, 0) << "iconv assigns the byte";
        std::string control;
        control.push_back(static_cast<char>(0xC2));
        control.push_back(static_cast<char>(byte));
        EXPECT_EQ(windows1250ToUtf8(bytes), control);
    }
}

TEST(Windows1250, EveryByteComesBackAsItWas) {
    std::string all;
    for (int byte = 0; byte < 0x100; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(utf8ToWindows1250(windows1250ToUtf8(all)), all);
}

TEST(Windows1250, WritesTextOnlyWhenEveryCharacterHasItsByte) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"ASCII", "D:\\BackupKorvane\\", "D:\\BackupKorvane\\"},
        {"Romanian with cedillas", "Bacău, Ştefan, Ţară, îâ",
         "Bac\xE3u, \xAA"
         "tefan, \xDE"
         "ar\xE3, \xEE\xE2"},
        {"s with comma below", "Bucureș", std::nullopt},
        {"euro sign", "5 €", "5 \x80"},
        {"beyond the code page", "日本", std::nullopt},
        {"not UTF-8", "Bac\xE3u", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToWindows1250(c.text), c.bytes);
    }
}

} // namespace
} // namespace korvane
