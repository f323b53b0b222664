#pragma once

#include "TForm1.h"
#include "engine/RegionEngine.h"

#include <cstdint>
#include <string>

namespace tarvel::bench {

// Hooks for a window in a bench run: a message goes to stderr instead of a modal box, which
// offscreen nobody could close.
TForm1Hooks benchFormHooks();

// Shows a window made with those hooks and lets it settle. Throws when its work buffer could
// not be allocated.
void showBenchForm(TForm1& form);

// Opens `file` and sets the region through the fields, as the user would by typing. Throws when
// the fields pulled the region elsewhere (a file too short for it).
void openRegion(RegionEngine& engine, const std::string& file, std::int64_t offset,
                std::int64_t size);

}  // namespace tarvel::bench
