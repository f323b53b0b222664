/*
 * One table pairs each search mode with its name, and both lookups scan it, so the two directions
 * cannot disagree.
 */
#include "engine/SearchMode.h"

#include <array>

namespace tarvel {

namespace {

struct NamedMode {
    SearchMode mode;
    std::string_view name;
};

constexpr std::array<NamedMode, 3> Names = {{
    {SearchMode::Text, "Text"},
    {SearchMode::Hex, "Hex"},
    {SearchMode::Regex, "Regex"},
}};

}  // namespace

std::string_view searchModeName(SearchMode mode) {
    for (const NamedMode& named : Names) {
        if (named.mode == mode) {
            return named.name;
        }
    }
    // A value outside the table gets the first entry's name, so Text has to stay first.
    return Names[0].name;
}

// The match is exact, case included: "hex" gives nothing.
std::optional<SearchMode> searchModeFromName(std::string_view name) {
    for (const NamedMode& named : Names) {
        if (named.name == name) {
            return named.mode;
        }
    }
    return std::nullopt;
}

}  // namespace tarvel
