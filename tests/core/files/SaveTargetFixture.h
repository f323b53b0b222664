#pragma once

// What the save-target tests share: a save fixture that reads the status bar's reason.
#include "SaveFixture.h"

#include <string>

namespace tarvel::test {

class SaveTarget : public SaveFixture {
protected:
    std::string status() const { return window.text(LabelPort::Text::StatusBar1); }
};

}  // namespace tarvel::test
