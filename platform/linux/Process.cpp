#include "platform/Process.h"

#include <unistd.h>

namespace korvane {

long currentProcessId() {
    return static_cast<long>(::getpid());
}

} // namespace korvane
