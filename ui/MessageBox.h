#pragma once

class QString;

namespace tarvel {

// The program's plain message box: modal, no icon, one "OK" button, the executable's base name as
// its title, centred on the screen.
void showMessageBox(const QString& text);

}  // namespace tarvel
