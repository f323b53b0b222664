/*
 * Splits and joins path names as plain text, without asking the file system.
 */
#include "files/PathName.h"

#include <string_view>

namespace tarvel {

std::string folderPart(const std::string& name) {
    const auto slash = name.rfind('/');
    // The slash stays with the folder, so folderPart followed by baseName gives the whole name
    // again.
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string baseName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string absoluteName(const std::string& name, const std::string& folder) {
    if (name.empty() || name.front() == '/' || folder.empty()) {
        return name;
    }
    std::string_view rest = name;
    // Repeated dots and slashes go as well: ".//./a" seen from "/home" gives "/home/a".
    while (rest.starts_with("./")) {
        rest.remove_prefix(2);
        while (rest.starts_with('/')) {
            rest.remove_prefix(1);
        }
    }
    // A lone "." is the folder itself: seen from "/home" it gives "/home/".
    if (rest == ".") {
        rest = {};
    }
    std::string joined = folder;
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += rest;
    return joined;
}

}  // namespace tarvel
