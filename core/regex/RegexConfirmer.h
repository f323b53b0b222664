#pragma once

#include "regex/RegexCompiled.h"
#include "regex/RegexSubject.h"
#include "search/StretchPasses.h"

#include <cstdint>

namespace tarvel {

// How a confirmation ended: every start told, the visitor said stop, a read failed, or PCRE2 gave
// up (its limits, or no memory).
enum class Confirmation { Done, Stopped, ReadFailed, GaveUp };

// PCRE2 deciding where matches start among the offsets the prefilter left, with the match data,
// the limits and the JIT stack of one thread.
class RegexConfirmer {
public:
    explicit RegexConfirmer(const RegexPattern::Compiled& compiled);
    ~RegexConfirmer();
    RegexConfirmer(const RegexConfirmer&) = delete;
    RegexConfirmer& operator=(const RegexConfirmer&) = delete;

    // Whether PCRE2's match data and context could be made.
    bool ready() const { return m_data != nullptr && m_context != nullptr; }

    // Tells `visit` every match that starts in [first, last], in order, with the length of the
    // match PCRE2 finds at its start. PCRE2 sees the
    // bytes from the expression's context before `first` on, and as far ahead as each match
    // needs: a subject that ends before the file is matched partially, and grown while a match
    // may reach past its end.
    Confirmation confirm(std::int64_t first, std::int64_t last, RegexSubject& subject,
                         const OccurrenceVisitor& visit);

private:
    // One pcre2_match over `subject` from `from`, no match starting after `last` (-1: anywhere).
    int match(const SubjectBytes& subject, std::int64_t from, std::int64_t last,
              std::uint32_t options);
    // Whether a match starts at `at` in the bytes up to `at` + RegexMatchLimit, where a match
    // that would need more was met: told to `visit` if so, as long as the cut lets it be.
    Confirmation confirmCut(std::int64_t at, RegexSubject& subject, const OccurrenceVisitor& visit);
    // Shortens a subject cut before the file's end to where PCRE2 reads the cut as one, not
    // before `from`.
    void trimCut(SubjectBytes& bytes, std::int64_t from) const;

    const RegexPattern::Compiled& m_compiled;
    pcre2_match_data* m_data = nullptr;
    pcre2_match_context* m_context = nullptr;
    pcre2_jit_stack* m_jitStack = nullptr;
};

}  // namespace tarvel
