/*
 * Reads a range of the view's text from the reader when one is set, otherwise from the layout's
 * text, whose size bounds both.
 */
#include "ShownBytes.h"

#include "text/TextLayout.h"

#include <algorithm>

namespace tarvel {

std::string ShownBytes::read(std::size_t from, std::size_t to) const {
    const std::string_view text = m_layout.text();
    to = std::min(to, text.size());
    if (from >= to) {
        return {};
    }
    if (!m_reader) {
        return std::string(text.substr(from, to - from));
    }
    std::string out(to - from, '\0');
    const std::int64_t got = m_reader(static_cast<std::int64_t>(from), out.data(),
                                      static_cast<std::int64_t>(out.size()));
    // A short read keeps only the bytes delivered; a negative count gives an empty string.
    out.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    return out;
}

}  // namespace tarvel
