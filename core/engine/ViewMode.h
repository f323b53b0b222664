#pragma once

#include <optional>
#include <string_view>

namespace tarvel {

// How the view shows the region: as text (zero bytes as blanks) or as hexadecimal rows.
enum class ViewMode { Text, Hex };

// The mode's name in the settings file ("Text", "Hex"), and the mode of a name; nothing for a
// name of no mode.
std::string_view viewModeName(ViewMode mode);
std::optional<ViewMode> viewModeFromName(std::string_view name);

}  // namespace tarvel
