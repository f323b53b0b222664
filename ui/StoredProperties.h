#pragma once

#include "StoredProperty.h"

#include <vector>

namespace tarvel {

class RegionEngine;
class RegionView;

// The control properties that the settings store keeps, by their value names, in the order in
// which they are restored: the view's encoding, the file name, the offset and the size.
std::vector<StoredProperty> storedProperties(RegionEngine& engine, RegionView& view);

}  // namespace tarvel
