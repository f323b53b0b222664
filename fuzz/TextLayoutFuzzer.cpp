// Input: a first line "COLUMNS ENCODING" (ENCODING as the settings write it, Windows-1251 when
// it names none), then the text. Lays the text out and checks that looking a row up, walking to
// it and finding its cell agree, that every character start is found again at its own cell, and
// that stepping back over each character lands on its start; and that the same text indexed
// ahead in pieces, as a refresh gives it, lays out the same.
#include "FuzzInput.h"
#include "text/TextLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "TextLayoutFuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvel;
    fuzz::FuzzInput input(data, size);
    const std::string_view header = input.line();
    const std::size_t blank = header.find(' ');
    const auto columns = static_cast<std::uint32_t>(
        1 + static_cast<std::uint64_t>(fuzz::readNumber(header.substr(0, blank), 8)) % 200);
    const TextEncoding encoding =
        encodingFromName(blank == std::string_view::npos ? "" : header.substr(blank + 1))
            .value_or(TextEncoding::Windows1251);
    std::string text(input.rest());
    // The view never holds a zero byte: the region's text has blanks there.
    for (char& c : text) {
        c = c == '\0' ? ' ' : c;
    }

    TextLayout layout;
    layout.setEncoding(encoding);
    layout.setColumns(columns);
    layout.setText(text);

    // The same text as a refresh gives it: indexed ahead in pieces, then set.
    TextLayout ahead;
    ahead.setEncoding(encoding);
    ahead.setColumns(columns);
    const std::size_t piece = 1 + columns % 97;
    for (std::size_t from = 0; from < text.size(); from += piece) {
        ahead.indexAhead(std::string_view(text).substr(0, std::min(text.size(), from + piece)),
                         from);
    }
    ahead.setText(text);
    if (ahead.rowCount() != layout.rowCount()) {
        fail("a text indexed ahead in pieces has another row count");
    }

    TextRow walked = layout.row(0);
    std::uint32_t rows = 0;
    do {
        ++rows;
        const TextRow looked = layout.row(walked.row);
        if (looked.start != walked.start || looked.end != walked.end) {
            fail("a row looked up differs from the row walked to");
        }
        const TextRow aheadRow = ahead.row(walked.row);
        if (aheadRow.start != walked.start || aheadRow.end != walked.end) {
            fail("a row of the text indexed ahead differs");
        }
        if (!(layout.cellOf({walked.start, false}) == TextCell{walked.row, 0})) {
            fail("a row's start is not at its first cell");
        }
    } while (layout.next(walked));
    if (rows != layout.rowCount()) {
        fail("the row count differs from the rows walked");
    }

    const TextDecoder& decoder = layout.decoder();
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += decoder.decode(text, pos).bytes) {
        starts.push_back(pos);
    }
    starts.push_back(text.size());
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (decoder.previousStart(text, starts[i]) != starts[i - 1]) {
            fail("stepping back misses a character's start");
        }
    }
    for (const std::size_t pos : starts) {
        // The LF of a CRLF is no place of its own.
        if (pos > 0 && pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r') {
            continue;
        }
        const TextCell cell = layout.cellOf({pos, false});
        if (layout.placeAt(cell.row, cell.column).offset != pos) {
            fail("a character start is not found at its own cell");
        }
    }
    return 0;
}
