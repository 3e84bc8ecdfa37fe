#include "console/engine/Plans.h"

#include "console/engine/PlanLine.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Plans, ADatabaseHasAPlanWhenOneOfItsRecordsPlansSomething) {
    Plans plans;
    for (const char* line : {"1#SALES,0,0,0,0,0,0,0,0,00,00", "1#STOCK,0,0,0,0,0,0,0,0,00,00",
                             "2#STOCK,0,1,0,0,0,0,0,0,00,00", "1#HOURS,0,0,0,0,0,0,0,0,07,00"})
        plans.append(ParsePlanLine(line, 0));
    struct Case {
        const char* dbName;
        bool planned;
    };
    const Case cases[] = {
        {"SALES", false}, // its one record is empty
        {"STOCK", true},  {"HOURS", true}, {"stock", false}, {"OTHER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbName);
        EXPECT_EQ(plans.hasPlanFor(c.dbName), c.planned);
    }
}

} // namespace
} // namespace korvane
