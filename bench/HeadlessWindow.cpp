#include "HeadlessWindow.h"

#include <iostream>

namespace tarvel::bench {

void HeadlessWindow::showMessage(const std::string& message) {
    m_messageShown = true;
    std::cerr << message << '\n';
}

}  // namespace tarvel::bench
