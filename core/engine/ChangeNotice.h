#pragma once

#include "engine/Change.h"
#include "engine/ChangeListener.h"

#include <vector>

namespace tarvel {

// Gathers what the controllers change and tells the listeners once per action. A handler runs
// others nested (a field's write runs that field's handler), so the notice is held while any
// handler runs and sent, with every flag gathered, when the outermost one ends: listeners never
// see a region half moved.
class ChangeNotice {
public:
    // `listener` must outlive this or be removed first.
    void addListener(ChangeListener& listener);
    void removeListener(ChangeListener& listener);

    // Notes a change; told at once when no action holds the notice.
    void note(Changes what);

    // Holds the notice for as long as it lives; the outermost hold sends what was noted.
    class Hold {
    public:
        explicit Hold(ChangeNotice& notice) : m_notice(notice) { ++m_notice.m_holds; }
        ~Hold() { m_notice.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ChangeNotice& m_notice;
    };

private:
    void release();
    void send();

    std::vector<ChangeListener*> m_listeners;
    Changes m_pending;
    int m_holds = 0;
};

}  // namespace tarvel
