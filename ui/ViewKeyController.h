#pragma once

class QKeyEvent;

namespace tarvel {

class RegionView;

// The view's keys (ViewKeyMap): the caret's moves in whichever way the view shows its text,
// select all, copy. A selection made by the keys is finished at once.
class ViewKeyController {
public:
    explicit ViewKeyController(RegionView& view) : m_view(view) {}
    // Runs what `event` does in the view; false for a key the view leaves to the window (Tab and
    // every other key: the view is read-only).
    bool keyPress(const QKeyEvent& event);

private:
    RegionView& m_view;
};

}  // namespace tarvel
