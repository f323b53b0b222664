#pragma once

#include <cstdint>

namespace tarvel {

// How a search ended. A failed read is never "not found": the bytes it could not read may hold
// what was looked for.
enum class SearchStatus {
    // It has its hit.
    Found,
    // It went through everything it was to look at and met nothing.
    NotFound,
    // Its control, or a hit in the other half of a split search, asked it to stop.
    Cancelled,
    // A read of the source failed.
    ReadFailed,
    // PCRE2 gave up on the expression: its backtracking ran past the limits that keep a search
    // from running practically for ever ("(a+)+$" over a long run of "a").
    GaveUp,
};

// Whether a search that ended so stopped short of an answer, either way.
inline bool stoppedShort(SearchStatus status) {
    return status != SearchStatus::Found && status != SearchStatus::NotFound;
}

// One occurrence: where it starts, and how many bytes it covers. A text's or bytes' hit is as
// long as its pattern; a regular expression's is the match PCRE2 finds at that start.
struct SearchHit {
    std::int64_t offset = 0;
    std::int64_t length = 0;

    bool operator==(const SearchHit&) const = default;
};

// What a search for one occurrence gives: `hit` means something only when it was found.
struct SearchResult {
    SearchStatus status = SearchStatus::NotFound;
    SearchHit hit;

    static SearchResult found(SearchHit hit) { return {SearchStatus::Found, hit}; }
    bool wasFound() const { return status == SearchStatus::Found; }

    bool operator==(const SearchResult&) const = default;
};

// Every place in the source where the target starts, overlapping ones too, and how they lie
// around `mark` (the region's offset): how many start before it and whether one starts at it.
struct OccurrenceCount {
    std::int64_t total = 0;
    std::int64_t before = 0;
    bool atMark = false;

    bool operator==(const OccurrenceCount&) const = default;
};

// What a count gives: Found or NotFound (whether it met any) with the count, or why it stopped
// short, with the count at nothing.
struct CountResult {
    SearchStatus status = SearchStatus::NotFound;
    OccurrenceCount count;

    static CountResult of(const OccurrenceCount& count) {
        return {count.total > 0 ? SearchStatus::Found : SearchStatus::NotFound, count};
    }
    bool counted() const { return !stoppedShort(status); }

    bool operator==(const CountResult&) const = default;
};

}  // namespace tarvel
