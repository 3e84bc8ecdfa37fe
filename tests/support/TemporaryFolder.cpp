#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace korvane::testing {

std::string freshTemporaryFolder(const std::string& stem) {
    static std::mt19937 generator{std::random_device{}()};
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    for (;;) {
        const std::filesystem::path folder = temporary / (stem + std::to_string(generator()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            return folder.string();
        }
        if (error)
            throw std::runtime_error("cannot create a temporary folder");
    }
}

TemporaryFolder::TemporaryFolder()
    : m_path(freshTemporaryFolder("korvane-test-")) {}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::file(const std::string& name) const {
    return m_path + "/" + name;
}

std::vector<std::string> TemporaryFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFolder::tree() const {
    std::vector<std::string> paths;
    const std::filesystem::path root = fileSystemPath(m_path);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::u8string path = entry.path().lexically_relative(root).generic_u8string();
        paths.emplace_back(path.begin(), path.end());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::filesystem::path fileSystemPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string readBytes(const std::string& path) {
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(fileSystemPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace korvane::testing
