#pragma once

#include <functional>
#include <string>

namespace tarvel {

// Puts `newText` into a field model's `text` and tells the widget that shows it, only when the
// text really changes: an assignment that leaves the text as it was must run nothing. Returns
// whether it changed.
bool replaceFieldText(std::string& text, std::string newText,
                      const std::function<void()>& observer);

}  // namespace tarvel
