#include "tests/support/FaultyDisk.h"

namespace korvane::testing {

std::string_view FaultyDisk::land(std::uint64_t position, std::string_view bytes) {
    if (m_struck || m_at < position || m_at - position >= bytes.size() || m_passOver-- > 0)
        return bytes;
    m_struck = true;
    const auto at = static_cast<std::size_t>(m_at - position);
    if (m_fault == Fault::ShortWrite)
        return bytes.substr(0, at);
    m_landed.assign(bytes);
    m_landed[at] = static_cast<char>(m_landed[at] ^ 0x10);
    return m_landed;
}

} // namespace korvane::testing
