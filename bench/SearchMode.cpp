// tarvel-bench search FILE TEXT: the search button's handler from offset 0, without a window.
#include "HeadlessWindow.h"
#include "ProcessModes.h"
#include "RegionEngine.h"

#include <iostream>
#include <memory>

namespace tarvel::bench {

// TEXT is taken as the bytes to look for, as grep -F takes it.
int runSearchMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const std::string& text = args[1];
    HeadlessWindow window;
    RegionEngine engine(window);
    if (!openHeadless(engine, file)) {
        return 1;
    }
    engine.SearchBtnClick(text);
    // A hit at the offset already shown moves nothing, so only the message tells a miss.
    std::cout << (window.messageShown() ? -1 : engine.state().RegionOffset) << '\n';
    engine.closeSource();
    return 0;
}

}  // namespace tarvel::bench
