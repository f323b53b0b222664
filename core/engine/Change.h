#pragma once

namespace tarvel {

// What an action of the engine changed: a listener takes in only what concerns it.
enum class Change : unsigned {
    // The region shown: its place, its size or its bytes.
    Region = 1u << 0,
    // The view's caret or selection, as the window reported it.
    Caret = 1u << 1,
    // The open file: opened, closed, grown or shrunk, gone.
    File = 1u << 2,
    // The search: its mode, or a step's or a count's answer.
    Search = 1u << 3,
};

// A set of changes. Its operators are found only through the set itself, so that they hide no
// other operator| of the program's namespace (Qt's keys are combined with one).
class Changes {
public:
    constexpr Changes() = default;
    constexpr Changes(Change change) : m_bits(static_cast<unsigned>(change)) {}

    constexpr bool empty() const { return m_bits == 0; }
    // Whether the set holds `change`.
    constexpr bool has(Change change) const {
        return (m_bits & static_cast<unsigned>(change)) != 0;
    }
    constexpr Changes& operator|=(Changes other) {
        m_bits |= other.m_bits;
        return *this;
    }
    friend constexpr Changes operator|(Changes a, Changes b) { return a |= b; }
    friend constexpr bool operator==(Changes a, Changes b) { return a.m_bits == b.m_bits; }

private:
    unsigned m_bits = 0;
};

}  // namespace tarvel
