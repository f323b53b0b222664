/*
 * Gives tests a private folder on disk, exact binary reading and writing of files, and byte
 * strings that come out the same on each run. The constructor fixes the folder's path, from which
 * file and write build theirs and which the destructor empties and removes. Setup failures throw,
 * while cleanup ignores errors because a destructor must not throw.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tarvel::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in the string's own buffer, so `pattern` holds the real folder
    // name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // A test may leave folders it took the write permission from; they are opened up again so
    // that everything in them can go.
    std::error_code ignored;
    const auto openUp = [&ignored](const std::filesystem::path& folder) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    };
    // The top folder has to be opened up before the iterator is made, or it could not be listed.
    openUp(m_path);
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Changing permissions follows a symbolic link, so links are passed over to leave folders
        // outside alone. A real folder is opened up here before the increment goes down into it.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            openUp(it->path());
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string patternBytes(std::int64_t size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::int64_t i = 0; i < size; ++i) {
        // The remainder is 0 to 250, so adding 1 excludes zero: bytes 0, 1 and 36 are 4, 11 and 5.
        // The sequence repeats after 251 bytes.
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + 3) % 251 + 1);
    }
    return bytes;
}

std::string distinctBytes(std::size_t size) {
    // A fixed seed per size: the same bytes every run.
    std::mt19937 random(static_cast<std::uint32_t>(size));
    // Starting at 1 keeps zero bytes out.
    std::uniform_int_distribution<int> byte(1, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(byte(random));
    }
    return bytes;
}

std::string existingBytes(const std::string& bytes, std::size_t offset, std::size_t count) {
    // substr throws when the offset is past the end, hence the check. It shortens the count
    // itself: offset 8 and count 5 of 10 bytes give 2.
    return offset >= bytes.size() ? std::string() : bytes.substr(offset, count);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields the end iterator at once, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvel::test
