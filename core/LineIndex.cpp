/*
 * Splits a text into lines ended by LF, CR or CRLF and finds a line by number or byte offset
 * without storing the start of each one. One pass in build records, per chunk of lines, where it
 * starts and how wide its widest line is; lookups bisect the chunks, then step line by line,
 * searching for the next break. build must run before the lookups, which rely on at least one
 * chunk. On request the pass also counts UTF-8 continuation bytes and marks the 32-byte blocks
 * that hold more than well-formed one- and two-byte characters.
 */
#include "LineIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tarvel {

namespace {

// A block compare fills each matching byte with ones; this mask leaves one flag bit per match,
// which the helpers below rely on.
constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080u;

// 16 bytes compared at once: SIMD on every common target, and still correct on any other.
using Block = unsigned char __attribute__((vector_size(16)));

// Byte index inside an eight-byte word loaded from memory, of the lowest flagged byte.
unsigned firstFlaggedByte(std::uint64_t mask) {
    // The first byte in memory is the lowest of a little-endian word: for mask 0x800000 the lowest
    // set bit is 23, and 23 / 8 gives byte 2.
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<unsigned>(std::countl_zero(mask)) / 8;
    }
}

// The bits of the bytes that come before byte `index` in memory, in a word loaded from there.
std::uint64_t bytesBefore(unsigned index) {
    // Index 0 is handled apart because shifting a 64-bit word by 64 is undefined. Index 3 shifts
    // by 40 and leaves 0xFFFFFF, the first three bytes.
    if (index == 0) {
        return 0;
    }
    if constexpr (std::endian::native == std::endian::little) {
        return ~std::uint64_t{0} >> (64 - 8 * index);
    } else {
        return ~std::uint64_t{0} << (64 - 8 * index);
    }
}

// The number of flagged bytes (each with only its top bit set) in a word.
std::size_t flaggedBytes(std::uint64_t mask) {
    // The multiplication adds up all eight bytes in the top one; the sum is at most 8, so it
    // cannot overflow.
    return static_cast<std::size_t>(((mask >> 7) * 0x0101'0101'0101'0101u) >> 56);
}

// The mask must be nonzero and hold top bits only, so that clearing one bit drops exactly one
// byte.
std::uint64_t withoutFirstFlaggedByte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return mask & (mask - 1);
    } else {
        return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
    }
}

}  // namespace

// Takes the tabs and line breaks in ascending order of `pos`; `continuations` counts the
// continuation bytes before `pos`. A CRLF is handled wholly at its CR, so the next line starts two
// bytes on and the LF is ignored when its turn comes.
void LineIndex::noteControl(std::size_t pos, std::size_t continuations) {
    const char c = m_text[pos];
    Chunk* chunk = &m_chunks.back();
    if (c == '\t') {
        chunk->widest |= Chunk::TabFlag;
        return;
    }
    std::size_t start = pos + 1;
    if (c == '\r') {
        if (start < m_text.size() && m_text[start] == '\n') {
            ++start;
        }
    } else if (pos > 0 && m_text[pos - 1] == '\r') {
        return;  // the LF of a CRLF: the CR has ended the line
    }
    // The line break's bytes are no continuation bytes.
    endLine(start, continuations);
    ++m_line;
    // Chunks are cut only at line starts, so a line longer than ChunkBytes stays whole in one
    // chunk, and no chunk holds more than ChunkLines lines.
    if (m_line - chunk->line >= ChunkLines || start - chunk->offset > ChunkBytes) {
        m_chunks.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(m_line), 0, 0});
    }
    m_lineStart = start;
    m_lineContinuations = continuations;
}

// The width includes the line break. A line of C3 A9 0A is 3 bytes wide with one continuation
// byte, so it counts 2 leads.
void LineIndex::endLine(std::size_t end, std::size_t continuations) {
    Chunk& chunk = m_chunks.back();
    const auto width = static_cast<std::uint32_t>(end - m_lineStart);
    const auto leads = static_cast<std::uint32_t>(width - (continuations - m_lineContinuations));
    // The tab flag shares this field with the width, so it is left out of the comparison and put
    // back afterwards.
    chunk.widest = std::max(chunk.widestBytes(), width) | (chunk.widest & Chunk::TabFlag);
    chunk.widestLeads = std::max(chunk.widestLeads, leads);
}

// One pass, 32 bytes at a time; blocks without a tab or line break cost a few compares, a test
// and the count of their continuation bytes.
void LineIndex::build(std::string_view text, bool countLeads) {
    // Text beyond MaxBytes is not indexed.
    m_text = text.substr(0, MaxBytes);
    m_chunks.clear();
    m_chunks.push_back({0, 0, 0, 0});
    m_line = 0;
    m_lineStart = 0;
    m_lineContinuations = 0;
    const char* p = m_text.data();
    const std::size_t n = m_text.size();
    std::size_t continuations = 0;
    // One bit per 32-byte block, 64 blocks to a word: position 5000 is in block 156, which is word
    // 2, bit 28. Without countLeads the list stays empty.
    m_notNarrow.assign(countLeads ? n / 2048 + 1 : 0, 0);
    auto markNotNarrow = [&](std::size_t pos) {
        m_notNarrow[pos / 2048] |= std::uint64_t{1} << (pos / 32 % 64);
    };
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        Block low;
        Block high;
        std::memcpy(&low, p + i, 16);
        std::memcpy(&high, p + i + 16, 16);
        const Block lowHit = (low == '\n') | (low == '\r') | (low == '\t');
        const Block highHit = (high == '\n') | (high == '\r') | (high == '\t');
        std::array<std::uint64_t, 4> words;
        std::array<std::uint64_t, 4> conts{};
        std::memcpy(words.data(), &lowHit, 16);
        std::memcpy(words.data() + 2, &highHit, 16);
        if (countLeads) {
            const Block lowCont = (low & 0xC0) == 0x80;
            const Block highCont = (high & 0xC0) == 0x80;
            std::memcpy(conts.data(), &lowCont, 16);
            std::memcpy(conts.data() + 2, &highCont, 16);
            // A byte of 0xE0 or more, 0xC0 or 0xC1 starts no narrow character; otherwise exactly
            // the bytes after a byte of 0xC2 or more must be continuation bytes.
            Block lowPrev;
            // These hold the byte before each byte of the block, so a pair split between two
            // blocks is still checked. The text's first byte gets a line feed as its neighbour,
            // which is no lead byte.
            Block highPrev;
            std::memcpy(&highPrev, p + i + 15, 16);
            if (i > 0) {
                std::memcpy(&lowPrev, p + i - 1, 16);
            } else {
                std::array<char, 16> first{'\n'};
                std::memcpy(first.data() + 1, p, 15);
                std::memcpy(&lowPrev, first.data(), 16);
            }
            const auto lowBad =
                (low >= 0xE0) | ((low & 0xFE) == 0xC0) | (lowCont ^ (lowPrev >= 0xC2));
            const auto highBad =
                (high >= 0xE0) | ((high & 0xFE) == 0xC0) | (highCont ^ (highPrev >= 0xC2));
            const auto bad = lowBad | highBad;
            std::array<std::uint64_t, 2> badWords;
            std::memcpy(badWords.data(), &bad, 16);
            if ((badWords[0] | badWords[1]) != 0) {
                markNotNarrow(i);
            }
        }
        if ((words[0] | words[1] | words[2] | words[3]) != 0) {
            // Continuation bytes up to the start of word `k`. Each hit adds those before it in its
            // own word, so noteControl gets an exact count even in the middle of a block.
            std::size_t before = continuations;
            for (std::size_t k = 0; k < 4; ++k) {
                for (std::uint64_t mask = words[k] & kHighBits; mask != 0;
                     mask = withoutFirstFlaggedByte(mask)) {
                    const unsigned byte = firstFlaggedByte(mask);
                    noteControl(i + 8 * k + byte,
                                before + flaggedBytes(conts[k] & kHighBits & bytesBefore(byte)));
                }
                before += flaggedBytes(conts[k] & kHighBits);
            }
        }
        // Each byte of the sum counts at most four: no carry between bytes.
        const std::uint64_t ones = ((conts[0] & kHighBits) >> 7) + ((conts[1] & kHighBits) >> 7) +
                                   ((conts[2] & kHighBits) >> 7) + ((conts[3] & kHighBits) >> 7);
        continuations += static_cast<std::size_t>((ones * 0x0101'0101'0101'0101u) >> 56);
    }
    // The last bytes, fewer than 32, go through the same tests one at a time.
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '\r' || c == '\t') {
            noteControl(i, continuations);
        }
        const auto b = static_cast<unsigned char>(c);
        const bool continuation = (b & 0xC0) == 0x80;
        const bool afterLead = i > 0 && static_cast<unsigned char>(p[i - 1]) >= 0xC2;
        continuations += countLeads && continuation;
        if (countLeads && (b >= 0xE0 || b == 0xC0 || b == 0xC1 || continuation != afterLead)) {
            markNotNarrow(i);
        }
    }
    // A lead byte at the very end is cut short.
    if (countLeads && n > 0 && static_cast<unsigned char>(p[n - 1]) >= 0xC2) {
        markNotNarrow(n - 1);
    }
    // The last line has no break to end it. It counts even when empty: "a\n" has two lines and an
    // empty text has one.
    endLine(n, continuations);
    m_lineCount = m_line + 1;
}

// Decides by whole blocks, so bytes outside the range but in its first or last block can make the
// answer false. It is also false for a nonempty range when build did not count leads.
bool LineIndex::narrowUtf8(std::size_t from, std::size_t to) const {
    if (from >= to) {
        return true;
    }
    for (std::size_t block = from / 32; block <= (to - 1) / 32; ++block) {
        if (block / 64 >= m_notNarrow.size() ||
            (m_notNarrow[block / 64] >> (block % 64) & 1) != 0) {
            return false;
        }
    }
    return true;
}

std::size_t LineIndex::linesIn(std::size_t c) const {
    const std::size_t nextLine = c + 1 < m_chunks.size() ? m_chunks[c + 1].line : m_lineCount;
    return nextLine - m_chunks[c].line;
}

LineIndex::Line LineIndex::firstLineOf(std::size_t c) const {
    return {m_chunks[c].line, m_chunks[c].offset, c};
}

LineIndex::Line LineIndex::line(std::size_t index) const {
    index = std::min(index, m_lineCount - 1);
    const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                     [](std::size_t i, const Chunk& c) { return i < c.line; });
    Line found = firstLineOf(static_cast<std::size_t>(it - m_chunks.begin()) - 1);
    while (found.index < index) {
        next(found);
    }
    return found;
}

// An offset on a line break belongs to the line it ends; one past the text gives the last line.
LineIndex::Line LineIndex::lineAt(std::size_t offset) const {
    const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), offset,
                                     [](std::size_t o, const Chunk& c) { return o < c.offset; });
    Line found = firstLineOf(static_cast<std::size_t>(it - m_chunks.begin()) - 1);
    while (found.index + 1 < m_lineCount && nextStart(found) <= offset) {
        next(found);
    }
    return found;
}

bool LineIndex::next(Line& line) const {
    if (line.index + 1 >= m_lineCount) {
        return false;
    }
    line = following(line, nextStart(line));
    return true;
}

// `nextStart` must be the value nextStart(line) gives; passing it in spares a second search for
// the break.
LineIndex::Line LineIndex::following(const Line& line, std::size_t nextStart) const {
    Line next{line.index + 1, nextStart, line.chunk};
    if (next.chunk + 1 < m_chunks.size() && m_chunks[next.chunk + 1].line == next.index) {
        ++next.chunk;
    }
    return next;
}

std::size_t LineIndex::nextStart(const Line& line) const {
    if (line.index + 1 >= m_lineCount) {
        return m_text.size();
    }
    // The next line opens a chunk, so its start is already stored and no search is needed.
    if (line.chunk + 1 < m_chunks.size() && m_chunks[line.chunk + 1].line == line.index + 1) {
        return m_chunks[line.chunk + 1].offset;
    }
    return pastBreak(line.start);
}

std::size_t LineIndex::end(const Line& line) const {
    return endBefore(line, nextStart(line));
}

std::size_t LineIndex::endBefore(const Line& line, std::size_t nextStart) const {
    if (line.index + 1 >= m_lineCount) {
        return m_text.size();
    }
    // The last byte of the break. For "ab\r\n" with the next start at 4, this is 3, and the CR
    // before the LF moves the end to 2.
    std::size_t end = nextStart - 1;
    if (m_text[end] == '\n' && end > line.start && m_text[end - 1] == '\r') {
        --end;
    }
    return end;
}

// A break must lie at or after `pos`, or the result would pass the text's end; nextStart ensures
// this by handling the last line itself.
std::size_t LineIndex::pastBreak(std::size_t pos) const {
    // The library's vectorised search, for LF and then for a CR before it.
    const char* from = m_text.data() + pos;
    const std::size_t rest = m_text.size() - pos;
    const void* lf = std::memchr(from, '\n', rest);
    const std::size_t toLf =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : rest;
    // Looking only as far as the LF keeps this search within the line when it ends in LF.
    const void* cr = std::memchr(from, '\r', toLf);
    if (cr == nullptr) {
        return pos + toLf + 1;
    }
    const std::size_t at = pos + static_cast<std::size_t>(static_cast<const char*>(cr) - from);
    return at + 1 < m_text.size() && m_text[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace tarvel
