#pragma once

#include "engine/FollowPort.h"
#include "engine/LabelPort.h"
#include "engine/QuestionPort.h"
#include "engine/ViewPort.h"
#include "engine/WorkPort.h"

#include <concepts>

namespace tarvel {

// The window as the engine's front hands it on: each controller takes only the ports it needs.
struct WindowPorts {
    ViewPort& view;
    LabelPort& labels;
    QuestionPort& questions;
    WorkPort& work;
    FollowPort& follow;
};

// A window that implements every port publicly, as the tests' recorder and the bench's headless
// window do.
template <class Window>
concept WholeWindow = std::derived_from<Window, ViewPort> && std::derived_from<Window, LabelPort> &&
    std::derived_from<Window, QuestionPort> && std::derived_from<Window, WorkPort> &&
    std::derived_from<Window, FollowPort>;

template <WholeWindow Window>
WindowPorts portsOf(Window& window) {
    return {window, window, window, window, window};
}

}  // namespace tarvel
