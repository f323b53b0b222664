/*
 * Gets a file's size by path through stat, giving -1 for an empty name or a failed call.
 */
#include "FmxUtils.h"

#include <sys/stat.h>

namespace tarvel {

std::int64_t QueryFileSize(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace tarvel
