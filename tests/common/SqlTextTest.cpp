#include "common/SqlText.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SqlText, QuotesOutsideTextAsOneIdentifierOrOneString) {
    struct Case {
        const char* text;
        const char* identifier;
        const char* literal;
    };
    const Case cases[] = {
        {"SALES", "[SALES]", "N'SALES'"},
        {"", "[]", "N''"},
        {"a]b", "[a]]b]", "N'a]b'"},
        {"]]", "[]]]]]", "N']]'"},
        {"O'Brien", "[O'Brien]", "N'O''Brien'"},
        {"x'; DROP DATABASE master; --", "[x'; DROP DATABASE master; --]",
         "N'x''; DROP DATABASE master; --'"},
        {"a] ; DROP DATABASE [b", "[a]] ; DROP DATABASE [b]", "N'a] ; DROP DATABASE [b'"},
        {"C:\\Backup\\Contabilitate 2024\\", "[C:\\Backup\\Contabilitate 2024\\]",
         "N'C:\\Backup\\Contabilitate 2024\\'"},
        {"Bună ziua", "[Bună ziua]", "N'Bună ziua'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quoteSqlIdentifier(c.text), c.identifier);
        EXPECT_EQ(quoteSqlString(c.text), c.literal);
    }
}

} // namespace
} // namespace korvane
