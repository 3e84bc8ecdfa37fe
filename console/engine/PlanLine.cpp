#include "console/engine/PlanLine.h"

#include "common/WholeNumber.h"

#include <algorithm>

namespace korvane {
namespace {

constexpr std::size_t kPlanLineFields = 11;

// Fields 2 to 11 of a line: the day flags, Daily, hour and minute. A missing field reads empty.
void readFlagsAndTime(const StringList& fields, TpDataBase& plan) {
    const auto field = [&](std::size_t number) -> std::string {
        return number <= fields.size() ? fields[number - 1] : std::string();
    };
    for (std::size_t day = 0; day < plan.Days.size(); ++day)
        plan.Days[day] = field(day + 2) == "1";
    plan.Daily = field(9) == "1";
    plan.Hour = field(10);
    plan.Minute = field(11);
}

} // namespace

StringList splitPlanLineFields(std::string_view line) {
    StringList fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            break;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

TpDataBase ParsePlanLine(std::string_view line, std::size_t position) {
    const StringList fields = splitPlanLineFields(line);
    TpDataBase plan;
    if (fields.size() != kPlanLineFields) {
        plan.DbName = std::to_string(position);
        return plan;
    }
    plan.PlanNo = 1;
    plan.DbName = fields[0];
    const auto hash = plan.DbName.find('#');
    if (hash != std::string::npos) {
        plan.PlanNo = parseWholeNumber(std::string_view(plan.DbName).substr(0, hash)).value_or(1);
        plan.DbName.erase(0, hash + 1);
    }
    plan.PlanNo = std::clamp(plan.PlanNo, 1, 5);
    readFlagsAndTime(fields, plan);
    return plan;
}

TpDataBase recordOfSavedPlanLine(std::string_view line, int planNo, std::string dbName) {
    TpDataBase record;
    record.PlanNo = planNo;
    record.DbName = std::move(dbName);
    readFlagsAndTime(splitPlanLineFields(line), record);
    return record;
}

std::string FormatPlanLine(const TpDataBase& plan) {
    std::string line = std::to_string(plan.PlanNo) + "#" + plan.DbName;
    for (bool day : plan.Days)
        line += day ? ",1" : ",0";
    line += plan.Daily ? ",1" : ",0";
    line += "," + plan.Hour + "," + plan.Minute;
    return line;
}

} // namespace korvane
