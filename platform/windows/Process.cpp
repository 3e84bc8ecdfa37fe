#include "platform/Process.h"

#include <windows.h>

namespace korvane {

long currentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

} // namespace korvane
