// tarvel-bench copy-range FILE OFFSET SIZE OUT: the range save, streamed, as the command line's
// --output and the window's range and selection saves run it.
#include "ProcessModes.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/RangeSaver.h"

#include <sys/stat.h>

#include <iostream>

namespace tarvel::bench {

int runCopyRangeMode(const std::vector<std::string>& args) {
    const fileio::FileHandle source(fileio::openSource(args[0]).handle);
    if (!source.isOpen()) {
        return 1;
    }
    int targetHandle = -1;
    const SaveResult saved =
        saveRange(source.get(), std::stoll(args[1]), std::stoll(args[2]), args[3], targetHandle);
    struct stat st {};
    if (!saved || ::stat(args[3].c_str(), &st) != 0) {
        std::cout << -1 << '\n';
        return 1;
    }
    std::cout << st.st_size << '\n';
    return 0;
}

}  // namespace tarvel::bench
