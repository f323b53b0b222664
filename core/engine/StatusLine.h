#pragma once

#include "engine/LabelPort.h"

#include <cstdint>
#include <string>

namespace tarvel {

// The status bar's texts: at its left the reason something failed, a search's own text (a count,
// why an expression was refused or given up) until the region's offset next changes, and that
// the open file's name is gone; at its right the search's mode. Each is written only when it
// changes.
class StatusLine {
public:
    explicit StatusLine(LabelPort& labels) : m_labels(labels) {}

    // Shows `text` at the left, in place of whatever it said.
    void show(const std::string& text);
    // What the left says of an open file when nothing has just failed: that its name is gone, or
    // else the search's text while it holds.
    std::string resting() const;
    void showResting() { show(resting()); }

    // Whether the open file's name has stopped naming anything: told at once.
    void setSourceGone(bool gone);
    bool sourceGone() const { return m_sourceGone; }
    // A newly opened file has its name; nothing is shown for it here.
    void forgetSourceGone() { m_sourceGone = false; }

    // Shows a search's own text, made while the region starts at `offset`, until the region's
    // offset next changes.
    void showSearchText(const std::string& text, std::int64_t offset);
    // The region now starts at `offset`: a search's text made elsewhere leaves, and the resting
    // text takes its place if it was showing.
    void regionAt(std::int64_t offset);
    // A search's text tells of the file it was made in: another file opening drops it unshown.
    void forgetSearchText() { m_searchText.clear(); }

    // Names the search's mode at the right; empty for the default.
    void showSearchMode(const std::string& text);

private:
    LabelPort& m_labels;
    std::string m_shown;
    bool m_sourceGone = false;
    std::string m_searchText;
    std::int64_t m_searchTextAt = -1;
    std::string m_modeShown;
};

}  // namespace tarvel
