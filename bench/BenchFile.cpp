/*
 * Supplies benchmarks with input: textLikeBytes generates repeatable content, and BenchFile puts
 * bytes on disk under a unique name for its own lifetime.
 */
#include "BenchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tarvel::bench {

BenchFile::BenchFile(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvel-bench-XXXXXX").string();
    // Replaces the six X characters in place, so pattern holds the real path afterwards.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("cannot make a temporary file");
    }
    m_path = pattern;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + m_path);
        }
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

BenchFile::~BenchFile() {
    ::unlink(m_path.c_str());
}

std::string textLikeBytes(std::int64_t size, std::uint64_t seed) {
    static constexpr char Alphabet[] =
        "etaoinshrdlucmfwypvbgkjqxz ETAOINSHRDLU0123456789 .,;:'()-_/ etaoin shrdlu  ";
    std::string bytes(static_cast<std::size_t>(size), ' ');
    // A zero state would stay zero through every shift and xor. Setting the lowest bit prevents
    // that, but makes seeds 2 and 3 give the same bytes.
    std::uint64_t x = seed | 1;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const auto r = static_cast<unsigned>(x >> 32);
        // About one byte in 61 ends a line; a multiple of both 61 and 997 becomes a line feed, not
        // a zero.
        if (r % 61 == 0) {
            b = '\n';
        } else if (r % 997 == 0) {
            b = '\0';
        } else {
            b = Alphabet[(r >> 8) % (sizeof Alphabet - 1)];
        }
    }
    return bytes;
}

}  // namespace tarvel::bench
