#pragma once

#include "text/CaretModel.h"

#include <cstdint>

namespace tarvel {

// Where a key takes the caret of the hexadecimal view, which stands between bytes (`at` is the
// byte after it, the region's size the place after its last) and moves by bytes and rows of
// `bytesPerRow`. The end of a row is its last byte, or with `select` the place after it, so that
// Shift+End selects the whole rest of the row.
std::int64_t hexCaretMoved(std::int64_t at, CaretMove move, bool select, int bytesPerRow,
                           std::int64_t size, std::int64_t pageRows);

}  // namespace tarvel
