#pragma once

#include "RecordingWindow.h"

#include <cstdint>
#include <string>

namespace tarvel::test {

// A window that cancels every search as soon as it starts, as the user's "Отмена" does, and logs
// how many bytes the search was to go through.
class CancellingWindow : public RecordingWindow {
public:
    SearchStatus runSearch(const SearchScan& scan, std::int64_t restOfFile) override {
        log.push_back("search of " + std::to_string(restOfFile));
        SearchControl control;
        control.cancelRequested = true;
        return scan(control);
    }
};

}  // namespace tarvel::test
