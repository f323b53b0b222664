#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvel {

class TextLayout;

// The bytes of the view's text as the file holds them. The text tells all but which of its
// blanks were zero bytes; a reader, where one is given, tells those too.
class ShownBytes {
public:
    // Puts the bytes [from, from + count) of the text, as the file holds them, into `out` and
    // gives how many there are.
    using Reader = std::function<std::int64_t(std::int64_t from, char* out, std::int64_t count)>;

    explicit ShownBytes(const TextLayout& layout) : m_layout(layout) {}
    void setReader(Reader reader) { m_reader = std::move(reader); }
    // The bytes [from, to) of the text, cut at its end.
    std::string read(std::size_t from, std::size_t to) const;

private:
    const TextLayout& m_layout;
    Reader m_reader;
};

}  // namespace tarvel
