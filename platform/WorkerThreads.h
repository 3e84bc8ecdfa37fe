#pragma once

namespace korvane {

// How many threads a pool should run: the processors this process may use, at least 1.
unsigned workerThreadCount();

// Lowers the calling thread's CPU priority, so that its work yields to everything else on the
// machine (the database server, above all). Best effort: a system that refuses leaves it as it was.
void runAtBackgroundPriority();

} // namespace korvane
