/*
 * Answers permission questions with the process's effective ids, and changes mode and group
 * through an open handle, so that a rename meanwhile cannot redirect the change.
 */
#include "files/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tarvel::fileio {

bool mayWrite(const std::string& name) {
    return !name.empty() && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool mayCreateIn(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

unsigned effectiveUser() {
    return ::geteuid();
}

bool mayGiveToGroup(unsigned group) {
    if (::geteuid() == 0 || ::getegid() == group) {
        return true;
    }
    // This first call only counts the supplementary groups; the second must return the same
    // number, or the answer is no.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || ::getgroups(count, groups.data()) != count) {
        return false;
    }
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool setMode(int handle, unsigned mode) {
    return ::fchmod(handle, static_cast<mode_t>(mode)) == 0;
}

bool setGroup(int handle, unsigned group) {
    // An owner of -1 leaves the owner as it is.
    return ::fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0;
}

}  // namespace tarvel::fileio
