#include "common/WholeNumber.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(WholeNumber, ReadsSignedDecimalTextsOnly) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"7", 7},
        {"07", 7},
        {"-3", -3},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7a", std::nullopt},
        {"0x1F", std::nullopt},
        {"2147483648", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWholeNumber(c.text), c.value);
    }
}

} // namespace
} // namespace korvane
