/*
 * Compares before it assigns, so the observer runs only for a real change and already finds the
 * new text in place.
 */
#include "engine/FieldText.h"

#include <utility>

namespace tarvel {

bool replaceFieldText(std::string& text, std::string newText,
                      const std::function<void()>& observer) {
    if (newText == text) {
        return false;
    }
    text = std::move(newText);
    if (observer) {
        observer();
    }
    return true;
}

}  // namespace tarvel
