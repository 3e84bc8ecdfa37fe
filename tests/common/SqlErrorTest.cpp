#include "common/SqlError.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SqlError, ShowsTheServersMessagesOfAFailureLineByLine) {
    const OdbcRecords records{
        {"01000", 3211, "[FreeTDS][SQL Server]40 percent processed."},
        {"42000", 3201,
         "[FreeTDS][SQL Server]Cannot open backup device 'D:\\B\\x.bak'. Operating system error "
         "3(The system cannot find the path specified.)."},
        {"42000", 3013, "[FreeTDS][SQL Server]BACKUP DATABASE is terminating abnormally."},
    };
    EXPECT_EQ(errorTextOf(records),
              "Cannot open backup device 'D:\\B\\x.bak'. Operating system error 3(The system "
              "cannot find the path specified.).\r\nBACKUP DATABASE is terminating abnormally.");
}

TEST(SqlError, KeepsMessageTextsThatAreNotPrefixes) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"[unixODBC][FreeTDS][SQL Server]Login failed for user 'sa'.",
         "Login failed for user 'sa'."},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Database 'X' does not exist.",
         "Database 'X' does not exist."},
        {"Database '[x]' does not exist.", "Database '[x]' does not exist."},
        {"[unclosed prefix", "[unclosed prefix"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(messageTextOf({"42000", 1, c.text}), c.shown);
    }
}

TEST(SqlError, InformationalRecordsAreNeverErrors) {
    EXPECT_EQ(
        errorTextOf({{"01000", 5701, "[FreeTDS][SQL Server]Changed database context to 'master'."},
                     {"01S02", 0, "[FreeTDS]Option value changed"}}),
        "");
}

} // namespace
} // namespace korvane
