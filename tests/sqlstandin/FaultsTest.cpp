#include "tools/sqlstandin/Faults.h"

#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::sqlstandin {
namespace {

using korvane::testing::readBytes;
using korvane::testing::TemporaryFolder;
using ::testing::HasSubstr;

TEST(FaultLine, ReadsEachSwitchOrSaysWhatIsWrong) {
    using A = FaultLine::Action;
    const struct {
        std::string line;
        std::optional<A> action;
        int number;
        std::optional<int> atPercent;
        std::string textOrProblem;
    } cases[] = {
        {"refuse-logins", A::RefuseLogins, 0, {}, ""},
        {"delay backup 2500", A::Delay, 2500, {}, ""},
        {"delay restore 100 at 50", A::Delay, 100, 50, ""},
        {"fail backup 3201 Cannot open backup device 'x'.",
         A::Fail,
         3201,
         {},
         "Cannot open backup device 'x'."},
        {"fail backup 3202 at 40 Write failed", A::Fail, 3202, 40, "Write failed"},
        {"fail select 50000",
         A::Fail,
         50000,
         {},
         "The statement failed with error 50000 (a fault switch of the stand-in server)."},
        {"drop any", A::Drop, 0, {}, ""},
        {"drop backup at 30", A::Drop, 0, 30, ""},
        {"explode backup", {}, 0, {}, "unknown switch 'explode'"},
        {"delay nothing 10", {}, 0, {}, "unknown statement kind 'nothing'"},
        {"delay backup soon", {}, 0, {}, "a delay needs its milliseconds"},
        {"fail backup 3201 at 140", {}, 0, {}, "'at' needs a percent from 0 to 100"},
        {"drop backup now", {}, 0, {}, "only a failure takes a text"},
        {"refuse-logins please", {}, 0, {}, "refuse-logins takes nothing after it"},
        {"keep-open-after-refusal", A::KeepOpenAfterRefusal, 0, {}, ""},
        {"tls forced", A::Tls, 0, {}, ""},
        {"tls", {}, 0, {}, "tls takes one of none, login-only and forced"},
        {"tls on", {}, 0, {}, "tls takes one of none, login-only and forced"},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto line = parseFaultLine(c.line, problem);
        ASSERT_EQ(line.has_value(), c.action.has_value()) << c.line << ": " << problem;
        if (!line) {
            EXPECT_THAT(problem, HasSubstr(c.textOrProblem)) << c.line;
            continue;
        }
        EXPECT_EQ(line->action, *c.action) << c.line;
        EXPECT_EQ(line->number, c.number) << c.line;
        EXPECT_EQ(line->atPercent, c.atPercent) << c.line;
        if (line->action == A::Fail) {
            EXPECT_EQ(line->text, c.textOrProblem) << c.line;
        }
    }
}

TEST(FaultSwitches, FailuresAndDropsActOnceWhileDelaysStay) {
    TemporaryFolder folder;
    FaultSwitches switches(folder.file("faults"));
    switches.write({"# a comment", "delay backup 20", "delay any 5", "fail backup 3201 first",
                    "fail backup 3202 second", "drop select", "refuse-logins"});

    const StatementFaults first = switches.take("backup");
    EXPECT_EQ(first.delay.count(), 25);
    ASSERT_TRUE(first.failure);
    EXPECT_EQ(first.failure->text, "first");
    EXPECT_FALSE(first.drop);

    const StatementFaults second = switches.take("backup");
    ASSERT_TRUE(second.failure);
    EXPECT_EQ(second.failure->text, "second");
    EXPECT_FALSE(switches.take("backup").failure);
    EXPECT_TRUE(switches.take("select").drop);
    EXPECT_FALSE(switches.take("select").drop);
    EXPECT_EQ(switches.take("login").delay.count(), 0) << "'any' is every statement, not a login";
    EXPECT_TRUE(switches.refusesLogins());
    EXPECT_EQ(readBytes(folder.file("faults")),
              "# a comment\ndelay backup 20\ndelay any 5\nrefuse-logins\n");
}

TEST(FaultSwitches, NoControlFileMeansNoFaults) {
    TemporaryFolder folder;
    FaultSwitches switches(folder.file("faults"));
    EXPECT_FALSE(switches.refusesLogins());
    EXPECT_EQ(switches.take("backup").delay.count(), 0);
}

} // namespace
} // namespace korvane::sqlstandin
