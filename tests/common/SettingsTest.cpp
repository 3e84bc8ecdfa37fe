#include "common/Settings.h"

#include "common/DefaultSettings.h"
#include "platform/FileError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace korvane {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

TEST(SettingsLines, SplitAtEveryKindOfLineEnd) {
    struct Case {
        const char* name;
        std::string content;
        Settings lines;
    };
    const Case cases[] = {
        {"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"lone LF", "a=1\nb=2\n", {"a=1", "b=2"}},
        {"lone CR", "a=1\rb=2\r", {"a=1", "b=2"}},
        {"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "a\r\n\r\n \r\n", {"a", "", " "}},
        {"last line without an end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"a NUL ends the reading", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"8-bit bytes unchanged",
         "CaleBAK=D:\\B\xe2"
         "ckup\\\r\nX=\xc8\x9b",
         {"CaleBAK=D:\\B\xe2"
          "ckup\\",
          "X=\xc8\x9b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitSettingsLines(c.content), c.lines);
    }
}

TEST(SettingsLines, JoinEndsEveryLineWithCrLf) {
    EXPECT_EQ(joinSettingsLines({"a=1", "", " "}), "a=1\r\n\r\n \r\n");
    EXPECT_EQ(joinSettingsLines({}), "");
}

TEST(GetSetting, FindsTheFirstKeyLineIgnoringCase) {
    const Settings settings{"databases=A,B",  "Net=1",        "NET=0",  "Server =other",
                            "Server=(local)", "Parola=a=b=c", "Empty=", "no key line"};
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"DataBases", "A,B"},  // case ignored
        {"Net", "1"},          // first match wins
        {"Server", "(local)"}, // "Server " is another key
        {"Parola", "a=b=c"},   // "=" inside a value
        {"Empty", ""},         // empty value
        {"Missing", ""},       // missing key
        {"no key line", ""},   // a line without "=" has no key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetSetting(settings, c.key), c.value);
    }
}

TEST(SetSetting, ReplacesTheFirstMatchInPlaceWithTheCallersSpelling) {
    Settings settings{"Databases=A", "Net=1", "NET=0", "[BAZE]", "1#DB,1,0,0,0,0,0,0,0,22,30"};
    SetSetting(settings, "DataBases", "A,B");
    SetSetting(settings, "Net", "0");
    EXPECT_EQ(settings, (Settings{"DataBases=A,B", "Net=0", "NET=0", "[BAZE]",
                                  "1#DB,1,0,0,0,0,0,0,0,22,30"}));
}

TEST(SetSetting, EmptyValueRemovesTheLineAndALaterStoreAppendsAfterThePlans) {
    Settings settings{"CaleBAK=D:\\B\\", "Net=0", "[BAZE]", "1#DB,1,0,0,0,0,0,0,0,22,30"};
    SetSetting(settings, "CaleBAK", "");
    EXPECT_EQ(GetSetting(settings, "CaleBAK"), "");
    SetSetting(settings, "NotThere", "");
    SetSetting(settings, "CaleBAK", "E:\\");
    EXPECT_EQ(settings,
              (Settings{"Net=0", "[BAZE]", "1#DB,1,0,0,0,0,0,0,0,22,30", "CaleBAK=E:\\"}));
}

TEST(GetSetting, ReadsUtf8AsItIsAndOtherBytesAsWindows1250) {
    const Settings settings{"CaleBAK=/srv/Bac\xE3u/",
                            "CaleBAKNet=/srv/Bac\xC4\x83u/",
                            "User=opera\xFEor",
                            "Parola=\x80\x81",
                            "Server=SRV\\\xAA"
                            "COALA",
                            "Plain=D:\\BackupKorvane\\"};
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"CaleBAK", "/srv/Bacău/"},    // Windows-1250
        {"CaleBAKNet", "/srv/Bacău/"}, // UTF-8
        {"User", "operaţor"},          // t with cedilla, as Romanian Windows writes it
        {"Parola", "€\u0081"},         // an unassigned byte keeps its number
        {"Server", "SRV\\ŞCOALA"},     // S with cedilla
        {"Plain", "D:\\BackupKorvane\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetSetting(settings, c.key), c.text);
    }
}

TEST(SetSetting, KeepsTheBytesOfAnUnchangedValueAndWritesOthersInTheFilesEncoding) {
    const Settings eightBit{"CaleBAK=/srv/Bac\xE3u/\x81", "CaleBAKNet=/net/Bac\xC4\x83u/",
                            "Databases=A,B"};
    const Settings utf8{"CaleBAK=/srv/Bac\xC4\x83u/", "Net=0"};
    struct Case {
        const char* what;
        const Settings& before;
        const char* key;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"8-bit value unchanged", eightBit, "CaleBAK", "/srv/Bacău/\u0081",
         "CaleBAK=/srv/Bac\xE3u/\x81"},
        {"UTF-8 value in an 8-bit file unchanged", eightBit, "CaleBAKNet", "/net/Bacău/",
         "CaleBAKNet=/net/Bac\xC4\x83u/"},
        {"unchanged under another spelling of the key", eightBit, "DataBases", "A,B",
         "DataBases=A,B"},
        {"changed in an 8-bit file", eightBit, "CaleBAK", "/srv/Bacău/nou/",
         "CaleBAK=/srv/Bac\xE3u/nou/"},
        {"UTF-8 value changed in an 8-bit file", eightBit, "CaleBAKNet", "/net/Bârlad/",
         "CaleBAKNet=/net/B\xE2rlad/"},
        {"new key in an 8-bit file", eightBit, "Parola", "parolă", "Parola=parol\xE3"},
        {"s with comma below, which Windows-1250 lacks", eightBit, "CaleBAK", "/srv/Bucureș/",
         "CaleBAK=/srv/Bucure\xC8\x99/"},
        // In Windows-1250 "ĂŞ" is C3 AA, which would read back as the UTF-8 of "ê".
        {"Windows-1250 bytes that read as UTF-8", eightBit, "CaleBAK", "/srv/NĂŞTERE/",
         "CaleBAK=/srv/N\xC4\x82\xC5\x9ETERE/"},
        {"changed in a UTF-8 file", utf8, "CaleBAK", "/srv/Bârlad/", "CaleBAK=/srv/B\xC3\xA2rlad/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings = c.before;
        SetSetting(settings, c.key, c.text);
        const auto line = std::find_if(settings.begin(), settings.end(), [&](const auto& l) {
            return l.starts_with(std::string(c.key) + "=");
        });
        ASSERT_NE(line, settings.end());
        EXPECT_EQ(*line, c.line);
        EXPECT_EQ(GetSetting(settings, c.key), c.text) << "reads back as stored";
    }
}

TEST(LoadSettings, MissingFileIsCreatedWithTheDefaultLines) {
    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini");
    const Settings defaults = consoleDefaultSettings();
    Settings settings;
    LoadSettings(settings, path, defaults);
    EXPECT_EQ(settings, defaults);
    EXPECT_EQ(readBytes(path), joinSettingsLines(defaults));
#ifndef _WIN32 // Windows keeps access in the folder's access list, not in mode bits
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the file holds a password";
#endif
}

TEST(LoadSettings, ExistingFileIsReadAndSavedBackWithCrLf) {
    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini");
    writeBytes(path, "Server=x\nNet=1\n[BAZE]\n1#DB,1,0,0,0,0,0,0,0,22,30");
    Settings settings;
    LoadSettings(settings, path, consoleDefaultSettings());
    EXPECT_EQ(settings, (Settings{"Server=x", "Net=1", "[BAZE]", "1#DB,1,0,0,0,0,0,0,0,22,30"}));
    SaveSettings(path, settings);
    EXPECT_EQ(readBytes(path), "Server=x\r\nNet=1\r\n[BAZE]\r\n1#DB,1,0,0,0,0,0,0,0,22,30\r\n");
}

TEST(LoadSettings, DefaultsThatCannotBeWrittenAreStillUsed) {
    TemporaryFolder folder;
    const std::string path = folder.file("missing/backup.ini");
    const Settings defaults = restoreDefaultSettings();
    Settings settings;
    EXPECT_THROW(LoadSettings(settings, path, defaults), FileError);
    EXPECT_EQ(settings, defaults) << "a later save still writes them";
}

TEST(LoadSettings, FileThatCannotBeReadIsReportedAndNothingIsLoaded) {
    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    Settings settings;
    EXPECT_THROW(LoadSettings(settings, path, consoleDefaultSettings()), FileError);
    EXPECT_TRUE(settings.empty());
}

TEST(SaveSettings, FailedSaveLeavesTheOldFileWholeAndReportsTheReason) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini");
    writeBytes(path, "Server=(local)\r\n");
    const Settings large(200, std::string(40, 'x'));
    try {
        testing::FileSizeLimit diskFull(4096);
        SaveSettings(path, large);
        FAIL() << "the save succeeded";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_EQ(readBytes(path), "Server=(local)\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"backup.ini"});
}

TEST(SaveSettings, FolderThatDoesNotExistIsReported) {
    TemporaryFolder folder;
    EXPECT_THROW(SaveSettings(folder.file("missing/backup.ini"), {"a=1"}), FileError);
}

} // namespace
} // namespace korvane
