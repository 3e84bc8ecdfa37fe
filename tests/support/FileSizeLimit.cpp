#include "tests/support/FileSizeLimit.h"

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace korvane::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t limit) {
    rlimit current{};
    if (::getrlimit(RLIMIT_FSIZE, &current) != 0)
        throw std::runtime_error("cannot read the file size limit");
    m_previousLimit = current.rlim_cur;
    // Without this the kernel would end the process instead of failing the write.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    current.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &current) != 0)
        throw std::runtime_error("cannot set the file size limit");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    current.rlim_cur = m_previousLimit;
    ::setrlimit(RLIMIT_FSIZE, &current);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace korvane::testing
