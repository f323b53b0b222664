#pragma once

#include <QFont>

namespace tarvel {

// The window's two fonts: the one of its labels, fields and buttons, and the view's fixed-pitch
// one (Liberation Mono, else the desktop's fixed font), both 11 pixels as the window was designed.
QFont uiFont();
QFont viewFont();

}  // namespace tarvel
