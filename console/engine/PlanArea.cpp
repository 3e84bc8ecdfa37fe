#include "console/engine/PlanArea.h"

#include "console/engine/PlanLine.h"

#include <algorithm>

namespace korvane {
namespace {

const std::string_view kEmptyPlanTail = ",0,0,0,0,0,0,0,0,00,00";

template <typename Predicate>
void removeLinesWhere(StringList& list, Predicate predicate) {
    list.erase(std::remove_if(list.begin(), list.end(), predicate), list.end());
}

// The bytes of a line that reads as text already, so that a plan saved as it was keeps them.
std::string storedLine(const Settings& settings, const std::string& text) {
    const auto same = std::find_if(settings.begin(), settings.end(), [&](const std::string& line) {
        return decodeSettingText(line) == text;
    });
    return same != settings.end() ? *same : encodeSettingText(settings, text);
}

} // namespace

std::optional<std::size_t> findPlanAreaStart(const Settings& settings) {
    const auto marker = std::find(settings.begin(), settings.end(), kPlanAreaMarker);
    if (marker == settings.end())
        return std::nullopt;
    return static_cast<std::size_t>(marker - settings.begin()) + 1;
}

std::size_t openPlanArea(Settings& settings) {
    if (const auto start = findPlanAreaStart(settings))
        return *start;
    settings.emplace_back(kPlanAreaMarker);
    return settings.size();
}

Plans plansFromSettings(const Settings& settings, std::size_t planAreaStart) {
    Plans plans;
    for (std::size_t position = planAreaStart; position < settings.size(); ++position)
        plans.append(ParsePlanLine(decodeSettingText(settings[position]), position));
    return plans;
}

void RemoveItemsFromStringList(StringList& list, std::string_view prefix) {
    removeLinesWhere(
        list, [&](const std::string& line) { return decodeSettingText(line).starts_with(prefix); });
}

void RemoveBlanksFromStringList(StringList& list) {
    removeLinesWhere(list, [](const std::string& line) {
        return line.find(kEmptyPlanTail) != std::string::npos;
    });
}

void SavePlan(Settings& settings, const std::string& settingsPath, Plans& plans,
              const TpDataBase& plan, const std::function<void()>& beforeReplace) {
    const std::size_t position = plans.FindPlan(plan.DbName, plan.PlanNo);
    const std::string line = FormatPlanLine(plan);
    const std::string bytes = storedLine(settings, line);
    RemoveItemsFromStringList(settings, std::to_string(plan.PlanNo) + "#" + plan.DbName + ",");
    settings.push_back(bytes);
    RemoveBlanksFromStringList(settings);
    SaveSettings(settingsPath, settings);
    TpDataBase record = recordOfSavedPlanLine(line, plan.PlanNo, plan.DbName);
    if (position == 0) {
        plans.append(std::move(record));
        return;
    }
    if (beforeReplace)
        beforeReplace();
    plans.replace(position, std::move(record));
}

} // namespace korvane
