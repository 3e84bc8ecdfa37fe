#pragma once

#include "common/StringList.h"

#include <string>

namespace korvane {

// The database names the tool remembers: those of the "DataBases" setting in its order, then the
// new names of successful restores.
class KnownDatabases {
public:
    KnownDatabases() = default;
    // The texts between the commas of a stored value, kept exactly as they are.
    static KnownDatabases fromStored(const std::string& value);
    // The names joined by ","; the very value read when nothing was added.
    std::string stored() const;
    // What the database box offers: every name that is not empty.
    StringList names() const;
    // Adds name at the end unless it is listed already, letter case counting.
    void remember(const std::string& name);

private:
    StringList m_parts;
};

} // namespace korvane
