#include "common/SqlRow.h"

#include "common/SqlError.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SqlRow, ReadsValuesByColumnNameInAnyLetterCase) {
    const auto columns =
        std::make_shared<const StringList>(StringList{"name", "PhysicalName", "Size"});
    const SqlRow row(columns, {"SALES", std::nullopt, "1024"});
    EXPECT_EQ(row.field("Name"), "SALES");
    EXPECT_EQ(row.field("NAME"), "SALES");
    EXPECT_EQ(row.field("size"), "1024");
    EXPECT_EQ(row.field("PhysicalName"), "");
    EXPECT_TRUE(row.isNull("physicalname"));
    EXPECT_FALSE(row.isNull("Size"));
}

TEST(SqlRow, AColumnTheResultDoesNotHaveIsAnError) {
    const SqlRow row(std::make_shared<const StringList>(StringList{"name"}), {"SALES"});
    EXPECT_THROW(row.field("LogicalName"), SqlError);
    EXPECT_THROW(row.field("nam"), SqlError);
}

} // namespace
} // namespace korvane
