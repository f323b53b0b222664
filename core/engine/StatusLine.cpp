/*
 * Text for the left label goes through show(), which drops repeats, and resting() picks what it
 * falls back to. A search's text is kept with its offset, and regionAt() withdraws it once the
 * region starts elsewhere.
 */
#include "engine/StatusLine.h"

#include "engine/UserMessages.h"

namespace tarvel {

void StatusLine::show(const std::string& text) {
    if (text != m_shown) {
        m_shown = text;
        m_labels.setText(LabelPort::Text::StatusBar1, text);
    }
}

std::string StatusLine::resting() const {
    return m_sourceGone ? messages::FileGone : m_searchText;
}

void StatusLine::setSourceGone(bool gone) {
    m_sourceGone = gone;
    showResting();
}

void StatusLine::showSearchText(const std::string& text, std::int64_t offset) {
    m_searchText = text;
    m_searchTextAt = offset;
    show(text);
}

void StatusLine::regionAt(std::int64_t offset) {
    if (offset == m_searchTextAt || m_searchText.empty()) {
        return;
    }
    // Compared before the clear below; a failure message shown since then differs from the
    // search's text and stays.
    const bool shown = m_shown == m_searchText;
    m_searchText.clear();
    if (shown) {
        showResting();
    }
}

void StatusLine::showSearchMode(const std::string& text) {
    if (text != m_modeShown) {
        m_modeShown = text;
        m_labels.setText(LabelPort::Text::SearchModeLabel, text);
    }
}

}  // namespace tarvel
