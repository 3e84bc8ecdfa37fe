#pragma once

#include "archive/ArchiveWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::testing {

// A disk that spoils one write of a new archive: a write that covers a position lands with that
// byte damaged, or ends just before it while the writer is told that all of it was written. The
// first passOver writes that cover the position land whole.
class FaultyDisk {
public:
    enum class Fault { DamagedByte, ShortWrite };

    FaultyDisk(Fault fault, std::uint64_t at, int passOver = 0)
        : m_fault(fault)
        , m_at(at)
        , m_passOver(passOver) {}

    // For the writer's output seam; the disk must outlive the writer.
    ArchiveWriter::OutputSeam seam() {
        return [this](std::uint64_t position, std::string_view bytes) {
            return land(position, bytes);
        };
    }
    bool struck() const { return m_struck; }

private:
    std::string_view land(std::uint64_t position, std::string_view bytes);

    Fault m_fault;
    std::uint64_t m_at;
    int m_passOver;
    bool m_struck = false;
    std::string m_landed;
};

} // namespace korvane::testing
