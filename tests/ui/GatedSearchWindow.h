#pragma once

// A window whose searches read through a gate, so that a small file stands for a long search that
// the test holds, watches and cancels, and no test waits on the clock.
#include "GatedSearchSource.h"
#include "ProgressWindow.h"
#include "WindowFixture.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarvel::test {

class GatedSearchWindow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Searches run freely unless a test holds them.
        gate.open();
    }

    // A shown window whose searches read through `gate`; its message boxes are recorded unless
    // `realBoxes`, and a search shows its progress window at once when `progressAtOnce`.
    std::unique_ptr<TForm1> makeGatedWindow(bool progressAtOnce, bool realBoxes = false) {
        TForm1Hooks hooks = realBoxes ? TForm1Hooks{} : recordingHooks();
        if (progressAtOnce) {
            hooks.searchProgressDelay = std::chrono::milliseconds(0);
        }
        auto w = std::make_unique<TForm1>(hooks);
        w->show();
        w->engine().setSearchSourceFactory(
            [this](int handle) { return std::make_unique<GatedSource>(handle, gate); });
        return w;
    }

    // Starts a search of `w` with `start`; once its progress window is up, `whileShown` runs with
    // it and the gate opens. Gives whether the progress window showed.
    bool gatedSearch(TForm1& w, const std::function<void()>& start,
                     const std::function<void(ProgressDialog&)>& whileShown) {
        return whileProgressShows(w, gate, start, whileShown);
    }

    Gate gate;
};

}  // namespace tarvel::test
