#pragma once

#include <functional>

namespace tarvel {

// Puts `call` on the owner's thread, to run after whatever was put there before it. A window
// posts it to its event loop as a queued call; a test keeps a queue it drains. It is called from
// workers and must be safe to call from any thread.
using JobPoster = std::function<void(std::function<void()> call)>;

}  // namespace tarvel
