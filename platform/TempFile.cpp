#include "platform/TempFile.h"

#include "platform/Paths.h"

#include <random>

namespace korvane {

std::string TempFile::uniqueName() const {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kAlphabet[pick(generator)];
    return pathIn(m_folder, m_prefix + suffix);
}

} // namespace korvane
