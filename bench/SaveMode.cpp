// tarvel-bench save FILE OFFSET SIZE OUT: the save button's handler for one region.
#include "HeadlessWindow.h"
#include "ProcessModes.h"
#include "engine/RegionEngine.h"

#include <sys/stat.h>

#include <iostream>
#include <memory>

namespace tarvel::bench {

int runSaveMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const std::int64_t offset = std::stoll(args[1]);
    const std::int64_t size = std::stoll(args[2]);
    const std::string& out = args[3];
    HeadlessWindow window;
    RegionEngine engine(window);
    if (!openHeadless(engine, file)) {
        return 1;
    }
    // The region is set as the fields would leave it, without the view's refresh of it, so
    // that the time is that of the save alone.
    engine.state().RegionOffset = offset;
    engine.state().RegionSize = size;
    window.answerSaveDialog(out);
    engine.SaveBtnClick();
    engine.closeSource();
    struct stat st {};
    if (window.messageShown() || ::stat(out.c_str(), &st) != 0) {
        std::cout << -1 << '\n';
        return 1;
    }
    std::cout << st.st_size << '\n';
    return 0;
}

}  // namespace tarvel::bench
