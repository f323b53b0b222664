#pragma once

// A search source that holds every read until the test lets it go, so a small file stands for a
// long search and no test waits on the clock.
#include "Gate.h"
#include "search/SearchSource.h"

#include <cstdint>

namespace tarvel::test {

class GatedSource : public SearchSource {
public:
    GatedSource(int handle, Gate& gate) : m_file(handle), m_gate(gate) {}
    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override {
        m_gate.wait();
        return m_file.read(offset, buffer, count);
    }
    std::int64_t dataFrom(std::int64_t offset) override { return m_file.dataFrom(offset); }
    std::int64_t holeFrom(std::int64_t offset) override { return m_file.holeFrom(offset); }

private:
    FileSearchSource m_file;
    Gate& m_gate;
};

}  // namespace tarvel::test
