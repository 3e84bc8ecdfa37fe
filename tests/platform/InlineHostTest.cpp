#include "platform/InlineHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

TEST(InlineHost, RunLongReturnsTheResultOrRethrowsTheError) {
    InlineHost host;
    EXPECT_EQ(host.runLong([] { return 42; }), 42);
    EXPECT_THROW(host.runLong([]() -> int { throw std::runtime_error("server gone"); }),
                 std::runtime_error);
    EXPECT_EQ(host.longOperations(), 2);
}

TEST(InlineHost, AnswersQuestionsFromTheScriptAndRecordsEverythingInOrder) {
    InlineHost host;
    host.queueAnswer(true);
    host.queueAnswer(false);
    {
        WaitCursor wait(host);
        EXPECT_TRUE(host.waitCursorShown());
        EXPECT_TRUE(host.askYesNo("first?"));
        host.showMessage("done");
        EXPECT_FALSE(host.askYesNo("second?"));
    }
    EXPECT_FALSE(host.waitCursorShown());
    EXPECT_THROW(host.askYesNo("unscripted?"), std::logic_error);

    using Kind = InlineHost::EventKind;
    std::vector<Kind> kinds;
    for (const auto& event : host.events())
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::WaitCursorOn, Kind::Question, Kind::Message,
                                        Kind::Question, Kind::WaitCursorOff}));
    EXPECT_EQ(host.questions(), (std::vector<std::string>{"first?", "second?"}));
    EXPECT_EQ(host.messages(), std::vector<std::string>{"done"});
}

TEST(InlineHost, PendingMessagesRunWhatTheTestScheduled) {
    InlineHost host;
    int ticks = 0;
    host.onPendingMessages = [&] {
        ++ticks;
    };
    host.processPendingMessages();
    host.processPendingMessages();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(host.pendingMessageRuns(), 2);
}

} // namespace
} // namespace korvane
