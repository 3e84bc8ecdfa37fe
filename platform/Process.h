#pragma once

namespace korvane {

// The system's number of this process, as tools such as ps and kill name it.
long currentProcessId();

} // namespace korvane
