#pragma once

#include "tools/sqlstandin/Execution.h"

namespace korvane::sqlstandin {

Outcome runShrink(const ShrinkStatement& shrink, Execution& execution);
// CREATE DATABASE: the files are made at their FILENAME paths, never over an existing file.
Outcome runCreate(const CreateStatement& create, Execution& execution);
// DROP DATABASE: the database leaves the catalogue and its files are deleted.
Outcome runDrop(const DropStatement& drop, Execution& execution);
Outcome runAlterRecovery(const AlterRecoveryStatement& alter, Execution& execution);
Outcome runUse(const UseStatement& use, Execution& execution);

} // namespace korvane::sqlstandin
