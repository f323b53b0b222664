#pragma once

class QIcon;

namespace tarvel {

// The program's one 32 x 32, 16-colour icon, for the window and the taskbar.
QIcon appIcon();

}  // namespace tarvel
