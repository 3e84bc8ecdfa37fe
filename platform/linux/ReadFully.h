#pragma once

#include "platform/FileError.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace korvane {

// Repeats a read call, readSome(bytes done so far), until count bytes have come or the file
// ends. A failure is thrown as FileError(what, path) with the system's reason.
template <typename ReadSome>
std::size_t readFully(const char* what, const std::string& path, std::size_t count,
                      ReadSome readSome) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = readSome(done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(what, path, errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace korvane
