#pragma once

#include "files/CopyControl.h"
#include "files/SaveResult.h"
#include "search/SearchControl.h"
#include "search/SearchResult.h"

#include <cstdint>
#include <functional>

namespace tarvel {

// How the window runs the engine's longer work: the busy cursor while a handler reads the file,
// and a search's scan or a range save's copy, which a window may run on another thread with
// progress and cancel.
class WorkPort {
public:
    virtual ~WorkPort() = default;

    virtual void setBusyCursor(bool busy) = 0;

    // Runs the scan of a search, which may take long on a big file, and gives how it ended: as the
    // scan says, or Cancelled when the user cancelled it. The scan keeps what it found itself and
    // touches nothing but the work buffer and the source file, so a window may run it on another
    // thread and stay responsive meanwhile, as long as nothing else touches those two until it
    // returns. `restOfFile` is how many bytes the scan has to go through, for a display of its
    // progress. By default it runs right here.
    using SearchScan = std::function<SearchStatus(SearchControl& control)>;
    virtual SearchStatus runSearch(const SearchScan& scan, std::int64_t restOfFile) {
        (void)restOfFile;
        SearchControl control;
        return scan(control);
    }

    // Runs the copy of a range save, as runSearch runs a scan: it touches nothing but the source
    // file and the target, so a window may run it on another thread while nothing else touches
    // the source, and cancel it through its control. `bytes` is how many it copies, for a display
    // of its progress. By default it runs right here.
    using RangeCopyRun = std::function<SaveResult(CopyControl& control)>;
    virtual SaveResult runCopy(const RangeCopyRun& copy, std::int64_t bytes) {
        (void)bytes;
        CopyControl control;
        return copy(control);
    }
};

}  // namespace tarvel
