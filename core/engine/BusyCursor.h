#pragma once

#include "engine/WorkPort.h"

namespace tarvel {

// The hourglass for the time a handler reads the source file, given back however it ends.
class BusyCursor {
public:
    explicit BusyCursor(WorkPort& work) : m_work(work) { m_work.setBusyCursor(true); }
    ~BusyCursor() { m_work.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    WorkPort& m_work;
};

}  // namespace tarvel
