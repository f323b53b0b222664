#pragma once

class QFileDialog;

namespace tarvel {

// Makes the detail view of a file dialog show its size, type and date columns whole: whenever a
// folder has been listed, each of them becomes as wide as its widest text, and the dialog wide
// enough for all of them (as far as the screen allows). Qt's own widths suit neither its
// translations nor its longer type names ("100 bytes" would show as "100...tes").
void fitDetailColumns(QFileDialog& dialog);

}  // namespace tarvel
