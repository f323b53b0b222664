// A second, independent engine for the regular-expression searches: expressions of a small
// grammar written twice, for the search field (PCRE2's syntax) and for std::regex (ECMAScript,
// multiline), over bytes of a small alphabet on which the two agree, and the non-empty matches
// std::regex finds: where each starts and how long it is. Shared by the tests and the fuzz target.
#pragma once

#include "search/SearchResult.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::test {

// An expression as the search field takes it and as std::regex reads it.
struct TwoSyntaxes {
    std::string ours;
    std::string reference;
};

// Draws a number below `n`.
using Draw = std::function<unsigned(unsigned n)>;

namespace grammar {

struct Atom {
    const char* ours;
    const char* reference;
    bool zeroWidth = false;
};

// In UTF-8 a class or "." takes the Cyrillic letter whole, while std::regex takes bytes: its side
// takes the letter's two bytes together and neither byte alone, as PCRE2 takes neither byte of a
// letter cut by a hole. A typed blank also matches a zero byte.
inline const Atom Atoms[] = {
    {"a", "a"},
    {"b", "b"},
    {"c", "c"},
    {"\xD0\xB4", "(?:\xD0\xB4)"},
    {".", "(?:[^\n\xD0\xB4]|\xD0\xB4)"},
    {"[ab]", "[ab]"},
    {"[^a\\n]", "(?:[^a\n\xD0\xB4]|\xD0\xB4)"},
    {"[b\xD0\xB4]", "(?:b|\xD0\xB4)"},
    {"[ c]", "[ \\x00c]"},
    {"\\n", "\\n"},
    {" ", "[ \\x00]"},
    {"\\x00", "\\x00"},
    {"^", "^", true},
    {"$", "$", true},
};

inline const char* const Quantifiers[] = {"*", "+", "?", "{1,2}", "{0,3}", "{2}"};

struct Drawn {
    TwoSyntaxes text;
    bool quantified = false;
    bool zeroWidth = false;
};

inline Drawn alternation(const Draw& draw, int depth);

// An atom or a group, perhaps repeated; a repeat never holds another, so that neither engine's
// backtracking can explode.
inline Drawn item(const Draw& draw, int depth) {
    Drawn drawn;
    if (depth < 2 && draw(5) == 0) {
        const Drawn inner = alternation(draw, depth + 1);
        drawn.text = {"(?:" + inner.text.ours + ")", "(?:" + inner.text.reference + ")"};
        drawn.quantified = inner.quantified;
        drawn.zeroWidth = inner.zeroWidth;
    } else {
        const Atom& atom = Atoms[draw(static_cast<unsigned>(std::size(Atoms)))];
        drawn.text = {atom.ours, atom.reference};
        drawn.zeroWidth = atom.zeroWidth;
    }
    if (!drawn.quantified && !drawn.zeroWidth && draw(3) == 0) {
        const char* const quantifier =
            Quantifiers[draw(static_cast<unsigned>(std::size(Quantifiers)))];
        drawn.text.ours += quantifier;
        drawn.text.reference += quantifier;
        drawn.quantified = true;
    }
    return drawn;
}

inline Drawn alternation(const Draw& draw, int depth) {
    Drawn whole;
    whole.zeroWidth = true;
    const unsigned branches = 1 + draw(depth == 0 ? 3 : 2);
    for (unsigned branch = 0; branch < branches; ++branch) {
        if (branch > 0) {
            whole.text.ours += '|';
            whole.text.reference += '|';
        }
        const unsigned items = 1 + draw(4);
        bool branchZeroWidth = true;
        for (unsigned i = 0; i < items; ++i) {
            const Drawn one = item(draw, depth);
            whole.text.ours += one.text.ours;
            whole.text.reference += one.text.reference;
            whole.quantified = whole.quantified || one.quantified;
            branchZeroWidth = branchZeroWidth && one.zeroWidth;
        }
        whole.zeroWidth = whole.zeroWidth && branchZeroWidth;
    }
    return whole;
}

}  // namespace grammar

// An expression of the grammar: letters a to c and the Cyrillic "д", ".", classes, line breaks,
// blanks, zero bytes, alternation, groups, repeats, "^" and "$". When `withoutPrefilter`, it ends
// in "(*ACCEPT)", which changes no match but which Vectorscan does not take.
inline TwoSyntaxes drawExpression(const Draw& draw, bool withoutPrefilter = false) {
    TwoSyntaxes text = grammar::alternation(draw, 0).text;
    if (withoutPrefilter) {
        text.ours = "(?:" + text.ours + ")(*ACCEPT)";
    }
    return text;
}

// A byte string of the grammar's alphabet, each symbol drawn (the Cyrillic letter is two bytes),
// which does not end in a line feed.
inline std::string drawBytes(const Draw& draw, std::size_t symbols) {
    static constexpr std::string_view Alphabet[] = {
        "a", "a", "a", "b", "b", "c", "\n", "\n", " ", "\xD0\xB4", "\xD0\xB4", {"\0", 1}};
    std::string bytes;
    for (std::size_t i = 0; i < symbols; ++i) {
        bytes += Alphabet[draw(static_cast<unsigned>(std::size(Alphabet)))];
    }
    // After a line feed that ends the file, "^" matches for std::regex but not for PCRE2.
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.back() = 'c';
    }
    return bytes;
}

inline std::regex referenceRegex(const std::string& reference) {
    return std::regex(reference, std::regex::ECMAScript | std::regex::multiline);
}

// Every offset in [from, to) of `bytes` where std::regex matches, non-empty, with the bytes
// before it seen by "^", and the length of that match.
inline std::vector<SearchHit> referenceHits(std::string_view bytes, const std::regex& regex,
                                            std::int64_t from = 0, std::int64_t to = -1) {
    if (to < 0) {
        to = static_cast<std::int64_t>(bytes.size());
    }
    std::vector<SearchHit> hits;
    std::match_results<std::string_view::const_iterator> match;
    for (std::int64_t p = from; p < to; ++p) {
        auto flags = std::regex_constants::match_continuous | std::regex_constants::match_not_null;
        if (p > 0) {
            flags |= std::regex_constants::match_prev_avail;
        }
        if (std::regex_search(bytes.begin() + p, bytes.end(), match, regex, flags)) {
            hits.push_back({p, static_cast<std::int64_t>(match.length(0))});
        }
    }
    return hits;
}

// Where those matches start.
inline std::vector<std::int64_t> referenceStarts(std::string_view bytes, const std::regex& regex,
                                                 std::int64_t from = 0, std::int64_t to = -1) {
    std::vector<std::int64_t> starts;
    for (const SearchHit& hit : referenceHits(bytes, regex, from, to)) {
        starts.push_back(hit.offset);
    }
    return starts;
}

}  // namespace tarvel::test
