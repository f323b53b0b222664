/*
 * Turns what infoOf tells of an open handle into a plain size.
 */
#include "files/FmxUtils.h"

#include "files/FileInfo.h"

namespace tarvel {

std::int64_t QueryFileSize(int handle) {
    const auto info = fileio::infoOf(handle);
    return info ? info->size : -1;
}

}  // namespace tarvel
