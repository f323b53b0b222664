#pragma once

class QIcon;

namespace tarvel {

// The picture on the file-name field's browse button: the desktop theme's open folder where the
// desktop names a theme, else a small folder of the program's own. Both are cheap to make: an
// image file read through Qt's image plugins costs some 3 ms of the window's start the first
// time, which a built-in picture does not.
QIcon browseIcon();

}  // namespace tarvel
