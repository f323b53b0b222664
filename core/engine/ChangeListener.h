#pragma once

#include "engine/Change.h"

namespace tarvel {

// Hears what the engine changed, once an action has ended (ChangeNotice): a readout or a panel
// brings itself up to date from the engine's state.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;

    // `what` holds at least one flag. Heard as a handler ends, even one that failed, so it must
    // not throw.
    virtual void changed(Changes what) noexcept = 0;
};

}  // namespace tarvel
