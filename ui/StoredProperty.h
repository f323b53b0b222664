#pragma once

#include <functional>
#include <string>

namespace tarvel {

// One control property that the settings store keeps.
struct StoredProperty {
    // The value name: the component's name, an underscore and the property's name.
    const char* name;
    // The property's value in its text form (bytes, as the field holds them): what a save
    // writes, and the default when nothing is stored.
    std::function<std::string()> read;
    // Assigns a stored text to the property as an edit would, running its change handler.
    // Throws when the text does not fit the property.
    std::function<void(const std::string&)> assign;
};

}  // namespace tarvel
