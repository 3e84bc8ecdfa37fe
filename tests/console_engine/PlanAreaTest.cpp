#include "console/engine/PlanArea.h"

#include "console/engine/PlanLine.h"
#include "platform/FileError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;

TpDataBase plan(int planNo, const std::string& dbName, const std::string& hour = "22",
                const std::string& minute = "30") {
    TpDataBase record;
    record.PlanNo = planNo;
    record.DbName = dbName;
    record.Days = {true, true, true, true, true, false, false};
    record.Hour = hour;
    record.Minute = minute;
    return record;
}

TpDataBase emptyPlan(int planNo, const std::string& dbName) {
    TpDataBase record = plan(planNo, dbName, "00", "00");
    record.Days = {};
    return record;
}

class SavePlanTest : public ::testing::Test {
protected:
    void load(Settings lines) {
        settings = std::move(lines);
        plans = plansFromSettings(settings, findPlanAreaStart(settings).value());
    }
    void save(const TpDataBase& record) {
        SavePlan(settings, path, plans, record, [this] { notifications.push_back(snapshot()); });
    }
    // What the notification sees: the file on disk and the records in Plans.
    struct Snapshot {
        std::string file;
        std::vector<std::string> records;
    };
    Snapshot snapshot() const {
        Snapshot seen{readBytes(path), {}};
        for (const TpDataBase& record : plans)
            seen.records.push_back(FormatPlanLine(record));
        return seen;
    }

    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini");
    Settings settings;
    Plans plans;
    std::vector<Snapshot> notifications;
};

TEST(PlanArea, StartsAfterTheFirstExactMarker) {
    EXPECT_EQ(findPlanAreaStart({"a", "[baze]", "[BAZE]", "x", "[BAZE]"}), 3u);
    EXPECT_EQ(findPlanAreaStart({"a", "[BAZE] "}), std::nullopt);
    EXPECT_EQ(findPlanAreaStart({"[BAZE]"}), 1u);
}

TEST(PlanArea, OpeningAddsTheMarkerOnlyWhereItIsMissing) {
    Settings withMarker{"Server=x", "[BAZE]", "1#DB,1,0,0,0,0,0,0,0,07,30"};
    EXPECT_EQ(openPlanArea(withMarker), 2u);
    EXPECT_EQ(withMarker.size(), 3u);
    Settings without{"CaleFisiereBD=/d/", "TipServer=2000"};
    EXPECT_EQ(openPlanArea(without), 3u);
    EXPECT_EQ(without, (Settings{"CaleFisiereBD=/d/", "TipServer=2000", "[BAZE]"}));
}

TEST(PlanArea, EveryLineGivesARecordPlaceholdersNamedByFilePosition) {
    const Settings settings{"Server=x", "[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30", "", "bad,line"};
    const Plans plans = plansFromSettings(settings, 2);
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans.at(1).DbName, "SALES");
    EXPECT_EQ(plans.at(2).DbName, "3");
    EXPECT_EQ(plans.at(3).DbName, "4");
    EXPECT_EQ(plansFromSettings(settings, 5).size(), 0u);
}

TEST(PlanArea, FindPlanAnswersTheLastMatchExactly) {
    const Settings settings{"[BAZE]", "2#SALES,1,0,0,0,0,0,0,0,01,00",
                            "2#sales,1,0,0,0,0,0,0,0,02,00", "2#SALES,1,0,0,0,0,0,0,0,03,00",
                            "7#SALES,1,0,0,0,0,0,0,0,04,00"};
    const Plans plans = plansFromSettings(settings, 1);
    EXPECT_EQ(plans.FindPlan("SALES", 2), 3u);
    EXPECT_EQ(plans.FindPlan("sales", 2), 2u);
    EXPECT_EQ(plans.FindPlan("SALES", 5), 4u);
    EXPECT_EQ(plans.FindPlan("SALES", 1), 0u);
    EXPECT_EQ(plans.FindPlan("0", 0), 0u);
}

TEST(StringListRemovals, RemoveEveryQualifyingLineKeepingTheOrder) {
    StringList list{"1#DB,x", "a", "1#DB,y", "1#DBX,z", "1#db,w", "1#DB,x"};
    RemoveItemsFromStringList(list, "1#DB,");
    EXPECT_EQ(list, (StringList{"a", "1#DBX,z", "1#db,w"}));

    StringList blanks{"1#A,0,0,0,0,0,0,0,0,00,00", "keep", "X=,0,0,0,0,0,0,0,0,00,00,more",
                      "1#B,0,0,0,0,0,0,0,0,00,01", "2#C,0,0,0,0,0,0,0,0,00,00"};
    RemoveBlanksFromStringList(blanks);
    EXPECT_EQ(blanks, (StringList{"keep", "1#B,0,0,0,0,0,0,0,0,00,01"}));
}

TEST_F(SavePlanTest, ReplacesTheLaterOfTwoRecordsAfterWritingTheFile) {
    load({"Net=1", "[BAZE]", "2#SALES,1,0,0,0,0,0,0,0,01,00", "1#STOCK,1,0,0,0,0,0,0,0,02,00",
          "2#SALES,1,0,0,0,0,0,0,0,03,00"});
    SetSetting(settings, "CaleBAK", "/backup/");
    save(plan(2, "SALES"));

    const std::string expectedFile = "Net=1\r\n[BAZE]\r\n1#STOCK,1,0,0,0,0,0,0,0,02,00\r\n"
                                     "CaleBAK=/backup/\r\n2#SALES,1,1,1,1,1,0,0,0,22,30\r\n";
    EXPECT_EQ(readBytes(path), expectedFile);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].file, expectedFile) << "the file is written first";
    EXPECT_EQ(notifications[0].records, (std::vector<std::string>{"2#SALES,1,0,0,0,0,0,0,0,01,00",
                                                                  "1#STOCK,1,0,0,0,0,0,0,0,02,00",
                                                                  "2#SALES,1,0,0,0,0,0,0,0,03,00"}))
        << "the old record is still there";
    EXPECT_EQ(snapshot().records, (std::vector<std::string>{"2#SALES,1,0,0,0,0,0,0,0,01,00",
                                                            "1#STOCK,1,0,0,0,0,0,0,0,02,00",
                                                            "2#SALES,1,1,1,1,1,0,0,0,22,30"}));
}

TEST_F(SavePlanTest, NewPlanIsAppendedWithoutNotification) {
    load({"[BAZE]", "1#STOCK,1,0,0,0,0,0,0,0,02,00"});
    save(plan(3, "SALES", "7", "5"));
    EXPECT_TRUE(notifications.empty());
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(FormatPlanLine(plans.at(2)), "3#SALES,1,1,1,1,1,0,0,0,7,5");
    EXPECT_EQ(settings.back(), "3#SALES,1,1,1,1,1,0,0,0,7,5");
}

TEST_F(SavePlanTest, SavedLineMovesToTheEnd) {
    load({"[BAZE]", "1#STOCK,1,0,0,0,0,0,0,0,02,00", "1#SALES,1,0,0,0,0,0,0,0,03,00"});
    save(plan(1, "STOCK"));
    EXPECT_EQ(settings, (Settings{"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,03,00",
                                  "1#STOCK,1,1,1,1,1,0,0,0,22,30"}));
    EXPECT_EQ(plans.FindPlan("STOCK", 1), 1u) << "the record keeps its place in Plans";
}

TEST_F(SavePlanTest, EmptyPlanLeavesTheFileWithEveryOtherEmptyLineAndStaysInPlans) {
    load({"[BAZE]", "2#SALES,1,0,0,0,0,0,0,0,01,00", "1#STOCK,0,0,0,0,0,0,0,0,00,00",
          "2#SALES,1,0,0,0,0,0,0,0,03,00", "1#OTHER,1,0,0,0,0,0,0,0,04,00"});
    save(emptyPlan(2, "SALES"));
    EXPECT_EQ(readBytes(path), "[BAZE]\r\n1#OTHER,1,0,0,0,0,0,0,0,04,00\r\n");
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_TRUE(plans.at(3).isEmpty());
    EXPECT_EQ(plans.at(3).DbName, "SALES");
    EXPECT_EQ(plans.at(3).PlanNo, 2);
}

TEST_F(SavePlanTest, PlanFiveDoesNotRemoveALineNumberedSeven) {
    load({"[BAZE]", "7#DB,1,0,0,0,0,0,0,0,01,00"});
    save(plan(5, "DB"));
    EXPECT_EQ(settings,
              (Settings{"[BAZE]", "7#DB,1,0,0,0,0,0,0,0,01,00", "5#DB,1,1,1,1,1,0,0,0,22,30"}));
    // At the next start both read as plan 5 and the saved line, now last, is the one shown.
    const Plans reread = plansFromSettings(settings, 1);
    EXPECT_EQ(reread.FindPlan("DB", 5), 2u);
}

TEST_F(SavePlanTest, RecordReadsBackWhatTheLineHoldsWhenTheMinuteIsEmpty) {
    load({"[BAZE]"});
    save(plan(1, "DB", "07", ""));
    EXPECT_EQ(settings.back(), "1#DB,1,1,1,1,1,0,0,0,07,");
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.at(1).Hour, "07");
    EXPECT_EQ(plans.at(1).Minute, "");
    EXPECT_EQ(plans.at(1).PlanNo, 1);
}

TEST_F(SavePlanTest, NamesAreTextAndALineSavedAsItWasKeepsItsBytes) {
    // "BACĂU" in Windows-1250, "Bârlad" in UTF-8.
    const std::string barlad = "1#B\xC3\xA2rlad,1,1,1,1,1,0,0,0,22,30";
    load({"[BAZE]", "1#BAC\xC3U,1,0,0,0,0,0,0,0,07,00", barlad, "1#STOCK,1,0,0,0,0,0,0,0,02,00"});
    EXPECT_EQ(plans.at(1).DbName, "BACĂU");
    EXPECT_EQ(plans.at(2).DbName, "Bârlad");

    save(plan(1, "BACĂU"));
    save(plan(1, "Bârlad"));
    EXPECT_EQ(readBytes(path), "[BAZE]\r\n1#STOCK,1,0,0,0,0,0,0,0,02,00\r\n"
                               "1#BAC\xC3U,1,1,1,1,1,0,0,0,22,30\r\n" +
                                   barlad + "\r\n");
    EXPECT_EQ(plans.FindPlan("BACĂU", 1), 1u);
}

TEST_F(SavePlanTest, FailedWriteKeepsTheNewLinesInMemoryAndPlansUnchanged) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    load({"[BAZE]", "1#DB,1,0,0,0,0,0,0,0,01,00"});
    SaveSettings(path, settings);
    settings.insert(settings.begin(), 200, std::string(50, 'x'));
    plans = plansFromSettings(settings, findPlanAreaStart(settings).value());
    {
        testing::FileSizeLimit diskFull(1024);
        EXPECT_THROW(save(plan(1, "DB")), FileError);
    }
    EXPECT_EQ(settings.back(), "1#DB,1,1,1,1,1,0,0,0,22,30");
    EXPECT_EQ(FormatPlanLine(plans.at(1)), "1#DB,1,0,0,0,0,0,0,0,01,00");
    EXPECT_TRUE(notifications.empty());
    EXPECT_EQ(readBytes(path), "[BAZE]\r\n1#DB,1,0,0,0,0,0,0,0,01,00\r\n");
}

} // namespace
} // namespace korvane
