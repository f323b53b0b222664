#include "engine/ChangeNotice.h"

#include <algorithm>

namespace tarvel {

void ChangeNotice::addListener(ChangeListener& listener) {
    m_listeners.push_back(&listener);
}

void ChangeNotice::removeListener(ChangeListener& listener) {
    std::erase(m_listeners, &listener);
}

void ChangeNotice::note(Changes what) {
    m_pending |= what;
    if (m_holds == 0) {
        send();
    }
}

void ChangeNotice::release() {
    if (--m_holds == 0) {
        send();
    }
}

void ChangeNotice::send() {
    const Changes what = m_pending;
    if (what.empty()) {
        return;
    }
    m_pending = {};
    // A listener may add or remove listeners while it hears; the ones it adds hear the next.
    const std::vector<ChangeListener*> listeners = m_listeners;
    for (ChangeListener* const listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->changed(what);
        }
    }
}

}  // namespace tarvel
