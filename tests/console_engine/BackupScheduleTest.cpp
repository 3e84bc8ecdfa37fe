#include "console/engine/BackupSchedule.h"

#include "console/engine/PlanArea.h"
#include "platform/InlineHost.h"
#include "tests/support/FakeConsoleView.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// 2 March 2026 is a Monday.
const LocalTime kMonday0729{2026, 3, 2, 7, 29, 0};
const LocalTime kMonday0730{2026, 3, 2, 7, 30, 5};

struct FakeRunner : BackupRunner {
    Names jobs; // "name in folder", in the order run
    std::function<void()> duringJob;
    bool running = false;

    int RunBackup(const std::string& dbName, const std::string& backupFolder) override {
        jobs.push_back(dbName + " in " + backupFolder);
        running = true;
        if (duringJob)
            duringJob();
        running = false;
        return 0;
    }
    bool jobRunning() const override { return running; }
};

class BackupScheduleTest : public ::testing::Test {
protected:
    void plan(const Settings& planLines) { plans = plansFromSettings(planLines, 0); }
    void tick(const LocalTime& at) {
        clock.set(at);
        schedule.QueueDueBackups(BackupSchedule::CheckForm::Minute);
    }
    Names queued() const { return {schedule.queue().begin(), schedule.queue().end()}; }

    Plans plans;
    testing::FakeConsoleView view;
    FakeRunner runner;
    InlineHost host;
    ManualClock clock{kMonday0729};
    BackupSchedule schedule{plans, view, runner, host, clock};
};

TEST_F(BackupScheduleTest, DuePlanOfATickedDatabaseIsQueuedOnceAndBackedUp) {
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30", "1#STOCK,1,0,0,0,0,0,0,0,07,30",
          "1#sales,1,0,0,0,0,0,0,0,07,30", "1#OTHER,0,1,0,0,0,0,0,0,07,30"});
    view.items = {{"OTHER", true}, {"SALES", true}, {"STOCK", false}};
    schedule.startMinuteChecks();
    tick(kMonday0730);
    EXPECT_EQ(queued(), Names{"SALES"}) << "unticked, other case and other day are not queued";
    EXPECT_TRUE(view.dispatcherTimerEnabled);

    view.backupFolderText = "/changed/"; // read when the job starts
    schedule.RunNextQueued();
    EXPECT_EQ(runner.jobs, Names{"SALES in /changed/"});
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(view.dispatcherTimerEnabled);
    schedule.RunNextQueued();
    EXPECT_FALSE(view.dispatcherTimerEnabled) << "an empty queue stops the dispatcher timer";
}

TEST_F(BackupScheduleTest, SameMinuteDuesQueueInRecordOrderAndTwoPlansTwice) {
    plan({"1#STOCK,1,0,0,0,0,0,0,0,07,30", "1#SALES,1,0,0,0,0,0,0,0,7,30",
          "2#STOCK,1,1,1,1,1,1,1,1,07,30"});
    view.items = {{"SALES", true}, {"STOCK", true}};
    schedule.startMinuteChecks();
    tick(kMonday0730);
    EXPECT_EQ(queued(), (Names{"STOCK", "SALES", "STOCK"}));
    schedule.RunNextQueued();
    schedule.RunNextQueued();
    schedule.RunNextQueued();
    EXPECT_EQ(runner.jobs, (Names{"STOCK in /backup/", "SALES in /backup/", "STOCK in /backup/"}));
}

TEST_F(BackupScheduleTest, MinutesMissedWhileBusyAreExaminedAtTheNextTick) {
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30"});
    view.items = {{"SALES", true}};
    schedule.startMinuteChecks();
    tick({2026, 3, 2, 7, 33, 0}); // 07:30 passed inside a long command
    EXPECT_EQ(queued(), Names{"SALES"});
    tick({2026, 3, 2, 7, 33, 40});
    EXPECT_EQ(queued(), Names{"SALES"}) << "no minute is examined twice";
}

TEST_F(BackupScheduleTest, MinutesCaughtUpAfterMidnightKeepTheirOwnWeekday) {
    plan({"1#SUNDAY,0,0,0,0,0,0,1,0,23,59", "1#MONDAY,1,0,0,0,0,0,0,0,23,59",
          "1#MIDNIGHT,1,0,0,0,0,0,0,0,00,00"});
    view.items = {{"SUNDAY", true}, {"MONDAY", true}, {"MIDNIGHT", true}};
    clock.set(LocalTime{2026, 3, 1, 23, 58, 30}); // a Sunday
    schedule.startMinuteChecks();
    tick({2026, 3, 1, 23, 58, 31});
    tick({2026, 3, 2, 0, 1, 0}); // Sunday 23:59 passed inside a long command
    EXPECT_EQ(queued(), (Names{"SUNDAY", "MIDNIGHT"}));
}

TEST_F(BackupScheduleTest, StartExaminesTheCurrentMinuteWithoutCountingIt) {
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30"});
    view.items = {{"SALES", true}};
    schedule.startMinuteChecks();
    clock.set(kMonday0730);
    schedule.QueueDueBackups(BackupSchedule::CheckForm::Start);
    EXPECT_EQ(queued(), Names{"SALES"});
    tick({2026, 3, 2, 7, 30, 40});
    EXPECT_EQ(queued(), (Names{"SALES", "SALES"}));
}

TEST_F(BackupScheduleTest, OneJobAtATimeWhileTicksArriveDuringIt) {
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30", "1#STOCK,1,0,0,0,0,0,0,0,07,31"});
    view.items = {{"SALES", true}, {"STOCK", true}};
    schedule.startMinuteChecks();
    tick(kMonday0730);
    runner.duringJob = [&] {
        // What the window runs while the job lets messages through.
        EXPECT_FALSE(schedule.DispatcherIdle());
        schedule.RunNextQueued();
        tick({2026, 3, 2, 7, 31, 0});
    };
    schedule.RunNextQueued();
    EXPECT_EQ(runner.jobs, Names{"SALES in /backup/"});
    EXPECT_EQ(queued(), Names{"STOCK"}) << "queued behind the running job";
    EXPECT_TRUE(schedule.DispatcherIdle());
}

TEST_F(BackupScheduleTest, DispatcherWaitsWhileABackupStartedElsewhereRuns) {
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30"});
    view.items = {{"SALES", true}};
    schedule.startMinuteChecks();
    tick(kMonday0730);
    runner.running = true; // "Backup instant" is under way
    schedule.RunNextQueued();
    EXPECT_TRUE(runner.jobs.empty());
    EXPECT_EQ(queued(), Names{"SALES"});
}

TEST_F(BackupScheduleTest, ErrorEscapingAJobIsShownAndTheDispatcherGoesOn) {
    struct ThrowingRunner : FakeRunner {
        int RunBackup(const std::string& dbName, const std::string& folder) override {
            FakeRunner::RunBackup(dbName, folder);
            if (dbName == "SALES")
                throw std::runtime_error("Cannot create folder");
            return 0;
        }
    } throwing;
    BackupSchedule failing{plans, view, throwing, host, clock};
    plan({"1#SALES,1,0,0,0,0,0,0,0,07,30", "1#STOCK,1,0,0,0,0,0,0,0,07,30"});
    view.items = {{"SALES", true}, {"STOCK", true}};
    failing.startMinuteChecks();
    clock.set(kMonday0730);
    failing.QueueDueBackups(BackupSchedule::CheckForm::Minute);
    failing.RunNextQueued();
    EXPECT_EQ(host.messages(), Names{"Cannot create folder"});
    EXPECT_TRUE(failing.DispatcherIdle());
    failing.RunNextQueued();
    EXPECT_EQ(throwing.jobs, (Names{"SALES in /backup/", "STOCK in /backup/"}));
}

TEST_F(BackupScheduleTest, QueueAtStartTakesEveryRecordOfATickedDatabaseInOrder) {
    plan({"1#SALES,0,0,0,0,0,0,0,0,01,00", "2#SALES,1,0,0,0,0,0,0,0,02,00",
          "1#STOCK,0,0,0,0,0,0,1,0,03,00", "1#GONE,1,0,0,0,0,0,0,0,03,00", "3"});
    view.items = {{"SALES", true}, {"STOCK", true}, {"UNTICKED", false}, {"2", true}};
    schedule.QueueAtStart();
    EXPECT_EQ(queued(), (Names{"SALES", "SALES", "STOCK"}));
    EXPECT_TRUE(view.dispatcherTimerEnabled);
}

TEST_F(BackupScheduleTest, QueueAtStartWithoutMatchesStillStartsTheDispatcher) {
    plan({"1#GONE,1,0,0,0,0,0,0,0,03,00"});
    view.items = {{"SALES", true}};
    schedule.QueueAtStart();
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(view.dispatcherTimerEnabled);
    schedule.RunNextQueued();
    EXPECT_FALSE(view.dispatcherTimerEnabled);
}

} // namespace
} // namespace korvane
