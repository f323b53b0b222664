/*
 * Turns view modes into their settings names and back; names match exactly, so "hex" gives
 * nothing.
 */
#include "engine/ViewMode.h"

namespace tarvel {

std::string_view viewModeName(ViewMode mode) {
    return mode == ViewMode::Hex ? "Hex" : "Text";
}

std::optional<ViewMode> viewModeFromName(std::string_view name) {
    if (name == "Text") {
        return ViewMode::Text;
    }
    if (name == "Hex") {
        return ViewMode::Hex;
    }
    return std::nullopt;
}

}  // namespace tarvel
