#pragma once

#include <functional>

namespace tarvel {

// Runs an action that starts from a user's event. An unexpected error raised in it (an overflow,
// memory running out) is reported in an error box and the program goes on. Widgets receive the
// window's guard and run every call into the region engine through it, so the guard sits only at
// the outermost handler and nested handlers stop together, as one.
using Guard = std::function<void(const std::function<void()>& action)>;

}  // namespace tarvel
