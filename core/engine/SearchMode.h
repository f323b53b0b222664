#pragma once

#include <optional>
#include <string_view>

namespace tarvel {

// How the search field's text is read: as text in the view's encoding, the default, as bytes
// written in hexadecimal, or as a regular expression over the file's bytes.
enum class SearchMode { Text, Hex, Regex };

// The search's mode and its case flag, as the search field's menu sets them. Case only matters
// to text and regular expressions: bytes in hexadecimal always match as they are.
struct SearchOptions {
    SearchMode mode = SearchMode::Text;
    bool matchCase = true;

    // The search as the button has always done it.
    bool isDefault() const { return mode == SearchMode::Text && matchCase; }
    bool operator==(const SearchOptions&) const = default;
};

// The mode's name as the settings store it: "Text", "Hex", "Regex".
std::string_view searchModeName(SearchMode mode);
// The mode a stored name means; nothing for a name of no mode.
std::optional<SearchMode> searchModeFromName(std::string_view name);

}  // namespace tarvel
