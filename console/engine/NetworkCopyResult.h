#pragma once

#include <string>

namespace korvane {

// How the network step of a backup ended: whether this job's archive now stands in the network
// folder, and the outcome in words for the history.
struct NetworkCopyResult {
    bool placed = false;
    std::string outcome;
};

} // namespace korvane
