#include "regex/RegexConfirmer.h"

#include <algorithm>

namespace tarvel {

namespace {

// How far past the offsets being decided the first subject reaches when the passes do not hold
// them: most matches are shorter than a line, and a longer one doubles it as often as it needs.
constexpr std::int64_t FirstLookahead = 4096;

// PCRE2's limits, far above what any ordinary expression needs at one offset, low enough that an
// expression whose backtracking explodes ("(a+)+$") is given up in well under a second.
constexpr std::uint32_t MatchLimit = 10'000'000;
constexpr std::uint32_t HeapLimitKiB = 256 * 1024;
constexpr PCRE2_SIZE JitStackStart = 32 * 1024;
constexpr PCRE2_SIZE JitStackLimit = 4 * 1024 * 1024;

}  // namespace

RegexConfirmer::RegexConfirmer(const RegexPattern::Compiled& compiled) : m_compiled(compiled) {
    m_data = pcre2_match_data_create(1, nullptr);
    m_context = pcre2_match_context_create(nullptr);
    if (m_context == nullptr) {
        return;
    }
    pcre2_set_match_limit(m_context, MatchLimit);
    pcre2_set_heap_limit(m_context, HeapLimitKiB);
    // Without a stack of its own the JIT has 32 KiB of the machine stack, too little for a
    // repeated group over a long line.
    m_jitStack = pcre2_jit_stack_create(JitStackStart, JitStackLimit, nullptr);
    if (m_jitStack != nullptr) {
        pcre2_jit_stack_assign(m_context, nullptr, m_jitStack);
    }
}

RegexConfirmer::~RegexConfirmer() {
    pcre2_jit_stack_free(m_jitStack);
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_data);
}

int RegexConfirmer::match(const SubjectBytes& subject, std::int64_t from, std::int64_t last,
                          std::uint32_t options) {
    pcre2_set_offset_limit(m_context,
                           last < 0 ? PCRE2_UNSET : static_cast<PCRE2_SIZE>(last - subject.from));
    return pcre2_match(m_compiled.code, reinterpret_cast<PCRE2_SPTR>(subject.bytes),
                       static_cast<PCRE2_SIZE>(subject.end - subject.from),
                       static_cast<PCRE2_SIZE>(from - subject.from), options, m_data, m_context);
}

// A subject cut before the file's end must not end where PCRE2 would take the cut for the end of
// the bytes rather than ask for more of them: inside a UTF-8 character, which it would take for an
// invalid one that nothing matches, or after a line feed, where its "^" never matches. Shortening
// a subject only makes PCRE2 ask for more bytes sooner.
void RegexConfirmer::trimCut(SubjectBytes& bytes, std::int64_t from) const {
    const auto byteAt = [&bytes](std::int64_t at) {
        return static_cast<unsigned char>(bytes.bytes[at - bytes.from]);
    };
    if (m_compiled.utf8) {
        // The last character's first byte, and how long its sequence would be.
        std::int64_t lead = bytes.end - 1;
        while (lead > from && lead > bytes.end - 4 && (byteAt(lead) & 0xC0) == 0x80) {
            --lead;
        }
        if (lead >= from) {
            const unsigned first = byteAt(lead);
            const std::int64_t length = first >= 0xF0   ? 4
                                        : first >= 0xE0 ? 3
                                        : first >= 0xC0 ? 2
                                                        : 1;
            if (bytes.end - lead < length) {
                bytes.end = lead;
            }
        }
    }
    while (bytes.end > from && byteAt(bytes.end - 1) == '\n') {
        --bytes.end;
    }
}

// Each call of PCRE2 runs unanchored from `from`, no match starting after `last`: it gives the
// first offset where a match starts, or, with partial matching, the first where a match may
// start but reaches the subject's end; no match starts before either. A partial match is tried
// again with the subject grown, until it reaches the file's end or RegexMatchLimit bytes past
// where the match starts, where the subject is cut as the definition of a match cuts it.
Confirmation RegexConfirmer::confirm(std::int64_t first, std::int64_t last, RegexSubject& subject,
                                     const OccurrenceVisitor& visit) {
    const auto withContext = [this](std::int64_t at) {
        return std::max<std::int64_t>(0, at - m_compiled.context);
    };
    std::int64_t lookahead = FirstLookahead;
    std::int64_t from = first;
    SubjectBytes bytes = subject.fromPasses(withContext(from), last + 1);
    if (bytes.bytes == nullptr) {
        bytes = subject.read(withContext(from), last + lookahead);
    }
    while (from <= last) {
        if (bytes.bytes == nullptr) {
            return Confirmation::ReadFailed;
        }
        const bool toFileEnd = bytes.end >= subject.fileEnd();
        SubjectBytes matched = bytes;
        if (!toFileEnd) {
            trimCut(matched, from);
            if (matched.end <= last) {
                bytes = subject.read(withContext(from), std::max(last, bytes.end) + lookahead);
                lookahead = std::min(2 * lookahead, RegexMatchLimit);
                continue;
            }
        }
        const int rc =
            match(matched, from, last, PCRE2_NOTEMPTY | (toFileEnd ? 0 : PCRE2_PARTIAL_HARD));
        if (rc == PCRE2_ERROR_NOMATCH) {
            return Confirmation::Done;
        }
        if (rc < 0 && rc != PCRE2_ERROR_PARTIAL) {
            // The limits, the JIT's stack, memory: every way PCRE2 fails on a valid subject is a
            // way of giving up on the expression.
            return Confirmation::GaveUp;
        }
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(m_data);
        const std::int64_t start = std::max(from, bytes.from + static_cast<std::int64_t>(range[0]));
        const std::int64_t end = bytes.from + static_cast<std::int64_t>(range[1]);
        if (rc == PCRE2_ERROR_PARTIAL && bytes.end - start < RegexMatchLimit) {
            from = start;
            const std::int64_t grown =
                std::min(start + RegexMatchLimit, std::max(last, bytes.end) + lookahead);
            lookahead = std::min(2 * lookahead, RegexMatchLimit);
            bytes = subject.read(withContext(from), grown);
            continue;
        }
        if (rc == PCRE2_ERROR_PARTIAL || end - start > RegexMatchLimit) {
            // The bytes the subject holds come from the passes or from the read that the cut
            // match replaces: taken again after it.
            const std::int64_t bytesEnd = bytes.end;
            const Confirmation cut = confirmCut(start, subject, visit);
            if (cut != Confirmation::Done) {
                return cut;
            }
            from = start + 1;
            bytes = subject.fromPasses(withContext(from), last + 1);
            if (bytes.bytes == nullptr) {
                bytes = subject.read(withContext(from), std::max(bytesEnd, last + 1));
            }
            continue;
        }
        if (!visit({start, std::max<std::int64_t>(0, end - start)})) {
            return Confirmation::Stopped;
        }
        from = start + 1;
    }
    return Confirmation::Done;
}

Confirmation RegexConfirmer::confirmCut(std::int64_t at, RegexSubject& subject,
                                        const OccurrenceVisitor& visit) {
    // One byte more than the cut tells whether the cut falls before the file's end, where "$"
    // cannot match.
    SubjectBytes bytes =
        subject.read(std::max<std::int64_t>(0, at - m_compiled.context), at + RegexMatchLimit + 1);
    if (bytes.bytes == nullptr) {
        return Confirmation::ReadFailed;
    }
    std::uint32_t options = PCRE2_ANCHORED | PCRE2_NOTEMPTY;
    if (bytes.end > at + RegexMatchLimit) {
        bytes.end = at + RegexMatchLimit;
        options |= PCRE2_NOTEOL;
    }
    const int rc = match(bytes, at, -1, options);
    if (rc == PCRE2_ERROR_NOMATCH) {
        return Confirmation::Done;
    }
    if (rc < 0) {
        return Confirmation::GaveUp;
    }
    const PCRE2_SIZE* range = pcre2_get_ovector_pointer(m_data);
    const SearchHit hit{bytes.from + static_cast<std::int64_t>(range[0]),
                        static_cast<std::int64_t>(range[1] - range[0])};
    return visit(hit) ? Confirmation::Done : Confirmation::Stopped;
}

}  // namespace tarvel
