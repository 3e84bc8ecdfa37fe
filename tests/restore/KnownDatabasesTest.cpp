#include "restore/KnownDatabases.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(KnownDatabases, KeepsEveryTextBetweenTheCommasAndStoresTheValueAsItWas) {
    struct Case {
        std::string value;
        StringList names;
    };
    const Case cases[] = {
        {"", {}},
        {"SALES", {"SALES"}},
        {"SALES, STOCK,Hr", {"SALES", " STOCK", "Hr"}},
        {"SALES,,STOCK,", {"SALES", "STOCK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const KnownDatabases known = KnownDatabases::fromStored(c.value);
        EXPECT_EQ(known.names(), c.names);
        EXPECT_EQ(known.stored(), c.value);
    }
}

TEST(KnownDatabases, RemembersANewNameOnceAtTheEnd) {
    struct Case {
        std::string value;
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"SALES, STOCK", "NEW", "SALES, STOCK,NEW"},
        {"SALES, STOCK", " STOCK", "SALES, STOCK"},
        {"SALES, STOCK", "STOCK", "SALES, STOCK,STOCK"}, // the blank makes another name
        {"SALES", "sales", "SALES,sales"},
        {"", "NEW", "NEW"},
        {"SALES,", "NEW", "SALES,NEW"},
        {"SALES", "", "SALES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + " + " + c.name);
        KnownDatabases known = KnownDatabases::fromStored(c.value);
        known.remember(c.name);
        known.remember(c.name);
        EXPECT_EQ(known.stored(), c.stored);
    }
}

} // namespace
} // namespace korvane
