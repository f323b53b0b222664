#include "text/LineIndex.h"

#include "text/TextBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tarvel {

namespace {

// The number of bits set; std::popcount calls into the runtime library on the baseline target.
std::size_t bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555'5555'5555'5555u;
    x = (x & 0x3333'3333'3333'3333u) + ((x >> 2) & 0x3333'3333'3333'3333u);
    x = (x + (x >> 4)) & 0x0F0F'0F0F'0F0F'0F0Fu;
    return static_cast<std::size_t>((x * 0x0101'0101'0101'0101u) >> 56);
}

}  // namespace

// Inlined into the pass, which calls it at every line break.
[[gnu::always_inline]] inline void LineIndex::noteControl(std::size_t pos,
                                                          std::size_t continuations) {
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
    if (m_line - chunk->line >= ChunkLines || start - chunk->offset > ChunkBytes) {
        m_chunks.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(m_line), 0, 0});
    }
    m_lineStart = start;
    m_lineContinuations = continuations;
}

void LineIndex::endLine(std::size_t end, std::size_t continuations) {
    Chunk& chunk = m_chunks.back();
    const auto width = static_cast<std::uint32_t>(end - m_lineStart);
    const auto leads = static_cast<std::uint32_t>(width - (continuations - m_lineContinuations));
    chunk.widest = std::max(chunk.widestBytes(), width) | (chunk.widest & Chunk::TabFlag);
    chunk.widestLeads = std::max(chunk.widestLeads, leads);
}

void LineIndex::build(std::string_view text, bool countLeads) {
    begin(countLeads);
    finish(text);
}

void LineIndex::begin(bool countLeads) {
    m_countLeads = countLeads;
    m_text = {};
    m_chunks.clear();
    m_chunks.push_back({0, 0, 0, 0});
    m_notNarrow.clear();
    m_line = 0;
    m_lineStart = 0;
    m_lineContinuations = 0;
    m_scanned = 0;
    m_continuations = 0;
    m_afterLead = 0;
    m_lineCount = 1;
}

void LineIndex::extend(std::string_view textSoFar) {
    m_text = textSoFar.substr(0, MaxBytes);
    // Only whole blocks, and never the last byte so far: the text may go on after it, and a
    // carriage return there may be the first half of a CRLF.
    const std::size_t to = m_text.empty() ? 0 : (m_text.size() - 1) / 64 * 64;
    if (m_countLeads) {
        m_notNarrow.resize(m_text.size() / 2048 + 1);
    }
    scan(to);
}

void LineIndex::finish(std::string_view text) {
    m_text = text.substr(0, MaxBytes);
    const std::size_t n = m_text.size();
    if (m_countLeads) {
        m_notNarrow.resize(n / 2048 + 1);
    }
    scan(n);
    // A lead byte at the very end is cut short.
    if (m_countLeads && n > 0 && static_cast<unsigned char>(m_text[n - 1]) >= 0xC2) {
        markNotNarrow((n - 1) / TextBlockBytes * TextBlockBytes,
                      std::uint64_t{1} << ((n - 1) % TextBlockBytes));
    }
    endLine(n, m_continuations);
    m_lineCount = m_line + 1;
}

// Inlined into the pass: most blocks hold no line break and no fault, and cost a few operations.
[[gnu::always_inline]] inline void LineIndex::takeBlock(std::size_t at, const TextBlockBits& bits,
                                                        std::uint64_t valid) {
    if (m_countLeads) {
        // With the bytes that start no narrow character excluded, exactly the bytes after a lead
        // must be continuation bytes.
        const std::uint64_t bad =
            (bits.neverNarrow | (bits.continuations ^ ((bits.leads << 1) | m_afterLead))) & valid;
        m_afterLead = bits.leads >> 63;
        if (bad != 0) {
            markNotNarrow(at, bad);
        }
    }
    if (!m_countLeads) {
        // No continuation bytes are counted: a line's break is all it costs.
        for (std::uint64_t mask = bits.controls; mask != 0; mask &= mask - 1) {
            noteControl(at + static_cast<unsigned>(std::countr_zero(mask)), 0);
        }
        return;
    }
    for (std::uint64_t mask = bits.controls; mask != 0; mask &= mask - 1) {
        const auto byte = static_cast<unsigned>(std::countr_zero(mask));
        const std::uint64_t before = (std::uint64_t{1} << byte) - 1;
        noteControl(at + byte, m_continuations + bitCount(bits.continuations & before));
    }
    m_continuations += bits.continuationCount;
}

// 64 bytes at a time, each block turned into bit masks, a few dozen blocks at a time; a block
// without a tab or line break costs a few compares and, for UTF-8, the count of its continuation
// bytes.
void LineIndex::scan(std::size_t to) {
    constexpr std::size_t batch = 64;
    std::array<TextBlockBits, batch> bits;
    std::array<char, TextBlockBytes> last{};
    const char* p = m_text.data();
    std::size_t i = m_scanned;
    while (i < to) {
        const std::size_t blocks = std::min((to - i) / TextBlockBytes, batch);
        if (blocks > 0) {
            classifyTextBlocks(p + i, blocks, m_countLeads, bits.data());
            for (std::size_t b = 0; b < blocks; ++b, i += TextBlockBytes) {
                takeBlock(i, bits[b], ~std::uint64_t{0});
            }
        } else {
            // The text's last block, padded with zeros, which are neither controls nor UTF-8
            // bytes.
            std::memcpy(last.data(), p + i, to - i);
            classifyTextBlocks(last.data(), 1, m_countLeads, bits.data());
            takeBlock(i, bits[0], ~std::uint64_t{0} >> (TextBlockBytes - (to - i)));
            i = to;
        }
    }
    m_scanned = std::max(m_scanned, to);
}

void LineIndex::markNotNarrow(std::size_t at, std::uint64_t bad) {
    // One bit for each half of the block.
    const std::uint64_t halves =
        ((bad & 0xFFFF'FFFFu) != 0 ? 1u : 0u) | ((bad >> 32) != 0 ? 2u : 0u);
    m_notNarrow[at / 2048] |= halves << (at / 32 % 64);
}

bool LineIndex::narrowUtf8(std::size_t from, std::size_t to) const {
    if (from >= to) {
        return true;
    }
    // The bits of the stretches of 32 bytes [first, last], a word of 64 at a time.
    const std::size_t first = from / 32;
    const std::size_t last = (to - 1) / 32;
    if (last / 64 >= m_notNarrow.size()) {
        return false;
    }
    for (std::size_t word = first / 64; word <= last / 64; ++word) {
        std::uint64_t bits = m_notNarrow[word];
        if (word == first / 64) {
            bits &= ~std::uint64_t{0} << (first % 64);
        }
        if (word == last / 64) {
            bits &= ~std::uint64_t{0} >> (63 - last % 64);
        }
        if (bits != 0) {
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
    std::size_t end = nextStart - 1;
    if (m_text[end] == '\n' && end > line.start && m_text[end - 1] == '\r') {
        --end;
    }
    return end;
}

std::size_t LineIndex::pastBreak(std::size_t pos) const {
    // The library's vectorised search, for LF and then for a CR before it.
    const char* from = m_text.data() + pos;
    const std::size_t rest = m_text.size() - pos;
    const void* lf = std::memchr(from, '\n', rest);
    const std::size_t toLf =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : rest;
    const void* cr = std::memchr(from, '\r', toLf);
    if (cr == nullptr) {
        return pos + toLf + 1;
    }
    const std::size_t at = pos + static_cast<std::size_t>(static_cast<const char*>(cr) - from);
    return at + 1 < m_text.size() && m_text[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace tarvel
