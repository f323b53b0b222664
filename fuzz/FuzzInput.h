#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::fuzz {

// Walks through a fuzz input, so that the seeds can be plain text: lines, counted bytes, the rest.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    bool atEnd() const { return m_rest.empty(); }

    // The text up to the next line break, without it; the rest of the input on the last line.
    std::string_view line() {
        const std::size_t end = m_rest.find('\n');
        const std::string_view text = m_rest.substr(0, end);
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
        return text;
    }

    // The next `count` bytes, fewer at the end of the input.
    std::string_view take(std::size_t count) {
        const std::string_view bytes = m_rest.substr(0, count);
        m_rest.remove_prefix(bytes.size());
        return bytes;
    }

    std::string_view rest() { return take(m_rest.size()); }

private:
    std::string_view m_rest;
};

// The decimal numbers of a line, separated by blanks; `fallback` for every one that is missing or
// cannot be read. Reads `count` numbers into `out`.
inline void readNumbers(std::string_view text, std::int64_t* out, std::size_t count,
                        std::int64_t fallback) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = text.find_first_not_of(' ');
        text.remove_prefix(start == std::string_view::npos ? text.size() : start);
        const std::size_t end = std::min(text.find(' '), text.size());
        std::int64_t value = 0;
        const auto [last, error] = std::from_chars(text.data(), text.data() + end, value);
        out[i] = error == std::errc() && last == text.data() + end && end > 0 ? value : fallback;
        text.remove_prefix(end);
    }
}

inline std::int64_t readNumber(std::string_view text, std::int64_t fallback) {
    std::int64_t value = fallback;
    readNumbers(text, &value, 1, fallback);
    return value;
}

// The holes that `count` pairs of numbers (start, length) lay out in `file`, cut to fit it; their
// bytes become zeros.
inline std::vector<std::pair<std::int64_t, std::int64_t>> layOutHoles(std::string& file,
                                                                      const std::int64_t* pairs,
                                                                      std::size_t count) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> holes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t start = std::clamp<std::int64_t>(pairs[2 * i], 0, fileSize);
        const std::int64_t length = std::clamp<std::int64_t>(pairs[2 * i + 1], 0, fileSize - start);
        if (length > 0) {
            holes.emplace_back(start, start + length);
            std::fill_n(file.begin() + start, length, '\0');
        }
    }
    return holes;
}

}  // namespace tarvel::fuzz
