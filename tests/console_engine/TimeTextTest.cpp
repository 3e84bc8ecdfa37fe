#include "console/engine/TimeText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

TEST(TimeText, ANumberAboveTheHighestBecomesZeroAndASingleDigitGetsItsLeadingZero) {
    struct Case {
        const char* typed;
        int highest;
        const char* checked;
    };
    const Case cases[] = {
        {"7", 23, "07"},  {"0", 59, "00"},  {"24", 23, "00"}, {"99", 23, "00"}, {"60", 59, "00"},
        {"23", 23, "23"}, {"05", 23, "05"}, {"-3", 23, "-3"}, {"+7", 23, "+7"}, {"007", 23, "007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(checkedTimeText(c.typed, c.highest), c.checked);
    }
}

TEST(TimeText, TextThatIsNoWholeNumberIsRefusedWithTheWindowsMessage) {
    for (const char* typed : {"7h", "", "seven", "7.5"}) {
        SCOPED_TRACE(typed);
        try {
            checkedTimeText(typed, 23);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "'" + std::string(typed) + "' nu este un numar intreg.");
        }
    }
}

} // namespace
} // namespace korvane
