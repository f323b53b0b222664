/*
 * Makes new files in two ways: createUnique creates one under a random name at once, while
 * createUnnamed makes one without a name, which linkAs or linkUnique can name later. Both loops
 * over random names draw a fresh name each round and go on only after EEXIST.
 */
#include "files/NewFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include <random>

namespace tarvel::fileio {

namespace {

// `prefix` followed by six characters chosen at random.
std::string candidateName(const std::string& prefix) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // The array holds 62 characters and a closing null, so sizeof is 63; the bounds 0 to 61, both
    // included, leave the null out.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
        name += Letters[letter(random)];
    }
    return name;
}

// Enough tries that only a folder full of such names, or a real failure, ends the loop.
constexpr int UniqueNameTries = 100;

}  // namespace

FileHandle createUnique(const std::string& prefix, unsigned mode, std::string& name) {
    for (int attempt = 0; attempt < UniqueNameTries; ++attempt) {
        name = candidateName(prefix);
        // O_EXCL makes the check and the creation one step, so an entry that already has the name,
        // even a link, is not opened.
        FileHandle created(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                  static_cast<mode_t>(mode)));
        if (created.isOpen() || errno != EEXIST) {
            return created;
        }
    }
    return {};
}

FileHandle createUnnamed(const std::string& folder, unsigned mode) {
    const std::string name = folder.empty() ? "." : folder;
    // Without O_EXCL, so that the file may be given a name once it is complete.
    return FileHandle(
        ::open(name.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode)));
}

bool linkAs(int handle, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    // The /proc entry is itself a link; AT_SYMLINK_FOLLOW makes linkat name the open file behind
    // it.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    // Returning here keeps EEXIST in errno, which linkUnique needs to tell a taken name from a
    // real failure.
    if (errno == EEXIST) {
        return false;
    }
    return ::linkat(handle, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool linkUnique(int handle, const std::string& prefix, std::string& name) {
    for (int attempt = 0; attempt < UniqueNameTries; ++attempt) {
        name = candidateName(prefix);
        if (linkAs(handle, name)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void remove(const std::string& name) {
    ::unlink(name.c_str());
}

}  // namespace tarvel::fileio
