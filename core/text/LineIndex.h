#pragma once

#include "text/TextBlocks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvel {

// Where the lines of a text start. Lines end at LF, CR and CRLF. Only every chunk's first line
// start is stored: a chunk holds at most ChunkLines lines, and a new chunk begins at the first
// line that starts more than ChunkBytes after the chunk's start. Any line start is therefore a
// scan of at most ChunkBytes away, a text of 10,000,000 line breaks costs about 600 KB, and
// a long line ends a chunk so that no scan ever runs along it.
class LineIndex {
public:
    static constexpr std::uint32_t ChunkLines = 256;
    static constexpr std::uint32_t ChunkBytes = 4096;

    struct Chunk {
        std::uint32_t offset;
        std::uint32_t line;
        // Bytes of the chunk's longest line, its line break included; the top bit is set when a
        // line of the chunk holds a tab.
        std::uint32_t widest;
        // The most bytes of one line that are no UTF-8 continuation byte (10xxxxxx), its line
        // break included: the cells of its longest line if the chunk is well-formed UTF-8 of
        // narrow characters.
        std::uint32_t widestLeads;

        static constexpr std::uint32_t TabFlag = 0x8000'0000u;
        bool hasTab() const { return (widest & TabFlag) != 0; }
        std::uint32_t widestBytes() const { return widest & ~TabFlag; }
    };

    // A line and where it starts, with the chunk that holds it, so that walking on costs no
    // search.
    struct Line {
        std::size_t index = 0;
        std::size_t start = 0;
        std::size_t chunk = 0;
    };

    // Offsets are 32-bit: texts longer than MaxBytes are indexed up to there.
    static constexpr std::size_t MaxBytes = 0x7FFF'FFFFu;

    LineIndex() { build({}, false); }

    // One pass over the text; the stored chunks keep their memory from the last text. Only with
    // `countLeads` is `widestLeads` counted (it then costs a little more); else it is `widest`.
    void build(std::string_view text, bool countLeads);
    // The same pass in steps, for a text whose bytes are made piece by piece, so that each piece
    // is read while it is still in the processor's cache: `begin`, then `extend` with the text
    // made so far (always at the same address, each time longer), then `finish` with the whole
    // text. Until `finish` the index answers nothing.
    void begin(bool countLeads);
    void extend(std::string_view textSoFar);
    void finish(std::string_view text);
    bool countsLeads() const { return m_countLeads; }

    std::string_view text() const { return m_text; }
    std::size_t lineCount() const { return m_lineCount; }
    const std::vector<Chunk>& chunks() const { return m_chunks; }
    // Lines of chunk `c`.
    std::size_t linesIn(std::size_t c) const;
    // Whether the bytes [from, to) are UTF-8 of well-formed one- and two-byte characters without
    // a combining mark (each of them one cell), as far as the last build with `countLeads` saw:
    // false may also mean a fault in a neighbouring stretch of 32 bytes.
    bool narrowUtf8(std::size_t from, std::size_t to) const;

    Line line(std::size_t index) const;
    Line lineAt(std::size_t offset) const;
    Line firstLineOf(std::size_t c) const;
    // Moves to the next line; false (and `line` unchanged) at the last one.
    bool next(Line& line) const;
    // Start of the line after `line`, or the text's end for the last line.
    std::size_t nextStart(const Line& line) const;
    // End of the line's text, before its line break.
    std::size_t end(const Line& line) const;
    // The same two, for a walk that has found the next line's start already and so scans once.
    std::size_t endBefore(const Line& line, std::size_t nextStart) const;
    Line following(const Line& line, std::size_t nextStart) const;

private:
    // Just past the first line break at or after `pos`.
    std::size_t pastBreak(std::size_t pos) const;
    // `continuations` counts the continuation bytes before `pos`.
    void noteControl(std::size_t pos, std::size_t continuations);
    // Takes the line that ends at `end` into the chunk's widths.
    void endLine(std::size_t end, std::size_t continuations);
    // Takes the bytes from where the pass has got to up to `to` into the index: whole blocks of
    // 64, unless `to` is the text's end.
    void scan(std::size_t to);
    // Takes in the block of 64 bytes at `at`, of which only the bytes of `valid` are the text's.
    void takeBlock(std::size_t at, const TextBlockBits& bits, std::uint64_t valid);
    // Marks the halves of the block at `at` that hold a byte of `bad`.
    void markNotNarrow(std::size_t at, std::uint64_t bad);

    // The pass's place while building: the line, where it starts, the continuation bytes before
    // it, the bytes taken in, the continuation bytes among them, and whether the last of them is
    // a lead of 0xC2 or more.
    std::size_t m_line = 0;
    std::size_t m_lineStart = 0;
    std::size_t m_lineContinuations = 0;
    std::size_t m_scanned = 0;
    std::size_t m_continuations = 0;
    std::uint64_t m_afterLead = 0;
    bool m_countLeads = false;

    std::string_view m_text;
    std::vector<Chunk> m_chunks;
    // One bit for every 32 bytes, set where a byte is no part of a well-formed one- or two-byte
    // UTF-8 character, or may lead a combining mark.
    std::vector<std::uint64_t> m_notNarrow;
    std::size_t m_lineCount = 1;
};

}  // namespace tarvel
