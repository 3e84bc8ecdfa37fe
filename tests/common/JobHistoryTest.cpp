#include "common/JobHistory.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

const LocalTime kMorning{2026, 3, 2, 7, 31, 12};

HistoryEntry failedBackup(const std::string& text) {
    HistoryEntry entry("Backup", "SALES");
    entry.add("shrink", "1s");
    entry.fail(text);
    return entry;
}

class JobHistoryTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    ManualClock clock{kMorning};
    JobHistory history{folder.file("backup.ini"), "KorvaneConsole", clock};
};

TEST_F(JobHistoryTest, EachJobIsOneTabSeparatedLineBesideTheSettingsFile) {
    HistoryEntry done("Backup instant", "SALES");
    done.add("arhiva", "/bak/SALES/SALES_20260302_073000.zip");
    done.add("arhiva_octeti", "6324351");
    EXPECT_TRUE(history.record(done));
    clock.set(LocalTime{2026, 12, 31, 23, 59, 9});
    EXPECT_TRUE(history.record(failedBackup("Cannot open backup device 'x'.")));

    EXPECT_EQ(history.path(), folder.file("istoric.log"));
    EXPECT_EQ(readBytes(folder.file("istoric.log")),
              "2026-03-02 07:31:12\tKorvaneConsole\tBackup instant\tSALES\tOK\t"
              "arhiva=/bak/SALES/SALES_20260302_073000.zip; arhiva_octeti=6324351\r\n"
              "2026-12-31 23:59:09\tKorvaneConsole\tBackup\tSALES\tEROARE\t"
              "shrink=1s; eroare=Cannot open backup device 'x'.\r\n");
    EXPECT_EQ(JobHistory("backup.ini", "KorvaneConsole", clock).path(), "istoric.log")
        << "the console's settings file is in its current folder";
}

TEST_F(JobHistoryTest, TextsOfSeveralLinesOrWithTabsStayOnTheirLineAndField) {
    HistoryEntry entry("Restore", "Two\r\nLines");
    entry.fail("Cannot open backup device.\r\nBACKUP DATABASE is terminating abnormally.\n"
               "third\rfourth\tafter a tab");
    EXPECT_TRUE(history.record(entry));
    EXPECT_EQ(readBytes(history.path()),
              "2026-03-02 07:31:12\tKorvaneConsole\tRestore\tTwo | Lines\tEROARE\t"
              "eroare=Cannot open backup device. | BACKUP DATABASE is terminating abnormally. | "
              "third | fourth after a tab\r\n");
}

TEST_F(JobHistoryTest, AHiddenPasswordNeverAppears) {
    history.hide("");
    history.hide("S3cret!");
    HistoryEntry entry("Back-up", "S3cret!DB");
    entry.add("bak", "/srv/S3cret!/a.bak");
    entry.fail("Login failed: 'S3cret!S3cret!'");
    EXPECT_TRUE(history.record(entry));
    const std::string line = readBytes(history.path());
    EXPECT_EQ(line.find("S3cret"), std::string::npos) << line;
    EXPECT_NE(line.find("\t***DB\tEROARE\tbak=/srv/***/a.bak; eroare=Login failed: '******'"),
              std::string::npos)
        << line;
    // The service's journal writes its lines the same way.
    EXPECT_EQ(history.oneLineOf("Login failed: 'S3cret!'\r\nfor\tsa"),
              "Login failed: '***' | for sa");
}

TEST_F(JobHistoryTest, AFileThatALineWouldTakePastOneMebibyteBecomesTheOldOne) {
    const std::string shrink = "2026-03-02 07:31:12\tKorvaneConsole\tShrink\tSALES\tOK\t\r\n";
    const std::string drop = "2026-03-02 07:31:12\tKorvaneConsole\tDelete\tSTOCK\tOK\t\r\n";
    const std::string old = folder.file("istoric.log.1");
    writeBytes(old, "the oldest lines\r\n");
    const std::string full(JobHistory::kRotationSize - shrink.size() - 1, 'x');
    writeBytes(history.path(), full);

    // Compared without the testing library's diff: the files are a mebibyte long.
    EXPECT_TRUE(history.record(HistoryEntry("Shrink", "SALES")));
    EXPECT_TRUE(readBytes(history.path()) == full + shrink) << "a line that fits is appended";
    EXPECT_TRUE(history.record(HistoryEntry("Delete", "STOCK")));
    EXPECT_EQ(readBytes(history.path()), drop);
    EXPECT_TRUE(readBytes(old) == full + shrink) << "the older file is replaced";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"istoric.log", "istoric.log.1"}));
}

TEST_F(JobHistoryTest, AHistoryThatCannotBeWrittenSaysSoAndKeepsNoHalfLine) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    writeBytes(history.path(), "an earlier line\r\n");
    {
        const FileSizeLimit diskFull(30); // the line starts to fit, then the disk is full
        EXPECT_FALSE(history.record(failedBackup("Cannot open backup device.")));
    }
    EXPECT_EQ(readBytes(history.path()), "an earlier line\r\n");
    EXPECT_TRUE(history.record(HistoryEntry("Shrink", "SALES")));
    EXPECT_EQ(readBytes(history.path()),
              "an earlier line\r\n2026-03-02 07:31:12\tKorvaneConsole\tShrink\tSALES\tOK\t\r\n");

    fs::remove(history.path());
    fs::create_directory(history.path()); // a path that not even root can write a file at
    EXPECT_FALSE(history.record(HistoryEntry("Shrink", "SALES")));
    JobHistory nowhere(folder.file("gone/backup.ini"), "KorvaneRestore", clock);
    EXPECT_FALSE(nowhere.record(HistoryEntry("Shrink", "SALES")));
}

TEST_F(JobHistoryTest, LinesOfTwoProgramsWritingAtOnceNeverMix) {
    constexpr int kLines = 300;
    const auto writeLines = [this](const std::string& program) {
        JobHistory own(folder.file("backup.ini"), program, clock);
        HistoryEntry entry("Backup", "SALES");
        entry.add("arhiva", std::string(200, program[0]));
        for (int i = 0; i < kLines; ++i)
            if (!own.record(entry))
                throw std::runtime_error("a line was not written");
    };
    std::thread console(writeLines, "Console");
    std::thread restore(writeLines, "Restore");
    console.join();
    restore.join();

    const std::string content = readBytes(history.path());
    std::map<std::string, int> count;
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        ++count[content.substr(start, end - start)];
        start = end + 2;
    }
    ASSERT_EQ(count.size(), 2u) << "every line is one of the two, whole";
    for (const auto& [line, times] : count) {
        EXPECT_EQ(times, kLines) << line.substr(0, 60);
        EXPECT_EQ(line.size(),
                  std::string("2026-03-02 07:31:12\tConsole\tBackup\tSALES\tOK\tarhiva=").size() +
                      200);
    }
}

TEST(HistoryEntry, TimedStepsAddTheirWholeSecondsAlsoWhenTheyFail) {
    ManualClock clock{kMorning};
    HistoryEntry entry("Backup", "SALES");
    EXPECT_EQ(entry.timed("shrink", clock,
                          [&] {
                              clock.advance(std::chrono::milliseconds(2900));
                              return 7;
                          }),
              7);
    EXPECT_THROW(entry.timed("backup", clock,
                             [&] {
                                 clock.advance(std::chrono::seconds(999));
                                 throw std::runtime_error("Query timeout expired");
                             }),
                 std::runtime_error);
    entry.timed("arhivare", clock, [&] { clock.advance(-std::chrono::hours(1)); });
    EXPECT_EQ(entry.details(), "shrink=2s; backup=999s; arhivare=0s")
        << "a clock set back gives no negative time";
    EXPECT_FALSE(entry.failed());
}

} // namespace
} // namespace korvane
