/*
 * Lets a region engine run without a window: a failed opening and the engine's messages go to
 * stderr.
 */
#include "HeadlessWindow.h"

#include <iostream>

namespace tarvel::bench {

bool openHeadless(RegionEngine& engine, const std::string& file) {
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(file);
    // Success is read from the engine's state once the edit has run.
    if (!engine.state().FileOpened) {
        std::cerr << "cannot open " << file << '\n';
        return false;
    }
    return true;
}

void HeadlessWindow::showMessage(const std::string& message) {
    m_messageShown = true;
    std::cerr << message << '\n';
}

}  // namespace tarvel::bench
