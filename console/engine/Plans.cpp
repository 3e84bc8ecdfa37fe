#include "console/engine/Plans.h"

#include <algorithm>

namespace korvane {

void Plans::replace(std::size_t position, TpDataBase record) {
    m_records.at(position - 1) = std::move(record);
}

std::size_t Plans::FindPlan(std::string_view dbName, int planNo) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].DbName == dbName && m_records[i].PlanNo == planNo)
            found = i + 1;
    return found;
}

bool Plans::hasPlanFor(std::string_view dbName) const {
    return std::any_of(m_records.begin(), m_records.end(), [&](const TpDataBase& record) {
        return record.DbName == dbName && !record.isEmpty();
    });
}

} // namespace korvane
