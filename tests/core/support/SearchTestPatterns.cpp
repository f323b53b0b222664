/*
 * Makes random bytes in which a pattern is common and finds its starts by trying every position,
 * which gives tests a plain answer to compare with. occurrenceOf draws one match, and bytesAround
 * strings whole and damaged draws together with blanks and filler. naiveStarts lists the matches
 * in ascending order, and naiveFirst and naiveLast search that list by halves, so they need it
 * sorted. The only state carried between calls is the caller's generator, which each draw moves
 * on.
 */
#include "SearchTestPatterns.h"

#include <algorithm>

namespace tarvel::test {

std::vector<PatternRow> patternsOfEveryMode() {
    using E = TextEncoding;
    // The result is dereferenced unchecked, so each hex text in the table below has to parse.
    const auto hex = [](std::string_view text) { return *SearchPattern::fromHex(text); };
    return {
        {"text with a blank", SearchPattern::exactText("a b")},
        {"text that overlaps itself", SearchPattern::exactText("aaa")},
        {"text of blanks only", SearchPattern::exactText("   ")},
        {"either case, Latin, windows-1251", SearchPattern::eitherCase("eeeeX", E::Windows1251)},
        // ёж А
        {"either case, windows-1251", SearchPattern::eitherCase("\xB8\xE6 \xC0", E::Windows1251)},
        // ёжа
        {"either case, KOI8-R", SearchPattern::eitherCase("\xA3\xD6\xC1", E::Koi8R)},
        // р (E0, Р 90: three bits apart) ё А
        {"either case, IBM866", SearchPattern::eitherCase("\xE0\xF1\x80", E::Ibm866)},
        {"either case, ISO-8859-1", SearchPattern::eitherCase("Caf\xE9", E::Latin1)},
        // р (D1 80, Р D0 A0) Ё (D0 81, ё D1 91)
        {"either case, UTF-8 pairs apart in both bytes",
         SearchPattern::eitherCase("\xD1\x80\xD0\x81", E::Utf8)},
        // ёж k
        {"either case, UTF-8 with a blank",
         SearchPattern::eitherCase("\xD1\x91\xD0\xB6 k", E::Utf8)},
        // σa
        {"either case, UTF-8 Greek", SearchPattern::eitherCase("\xCF\x83"
                                                               "a",
                                                               E::Utf8)},
        {"either case, longer than a compare",
         SearchPattern::eitherCase("Needle-\xCF\x83-of-twenty-five", E::Utf8)},
        {"hex with ?? and 00", hex("41 ?? 00")},
        {"hex of zero bytes", hex("00 00")},
        {"hex 00 alone", hex("00")},
        {"hex of blanks, which are not zero bytes", hex("20 20")},
        {"hex starting with ??", hex("?? 41")},
        {"hex of UTF-8 and 20", hex("d1 80 ?? 20")},
        {"hex ?? only", hex("?? ??")},
    };
}

std::vector<std::int64_t> naiveStarts(std::string_view bytes, const SearchPattern& pattern) {
    std::vector<std::int64_t> starts;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Adding the size to `at`, not subtracting it from the unsigned bytes.size(), keeps bytes
    // shorter than the pattern from wrapping round. The step is one byte, so overlapping hits all
    // count: "aaa" in "aaaaa" starts at 0, 1 and 2.
    for (std::size_t at = 0; !pattern.empty() && at + pattern.size() <= bytes.size(); ++at) {
        if (pattern.matchesAt(p + at)) {
            starts.push_back(static_cast<std::int64_t>(at));
        }
    }
    return starts;
}

std::int64_t naiveFirst(const std::vector<std::int64_t>& starts, std::int64_t from) {
    // For starts 2, 5, 9, a `from` of 5 gives 5, 6 gives 9, and 10 gives -1.
    const auto found = std::lower_bound(starts.begin(), starts.end(), from);
    return found == starts.end() ? -1 : *found;
}

std::int64_t naiveLast(const std::vector<std::int64_t>& starts, std::int64_t before) {
    const auto found = std::lower_bound(starts.begin(), starts.end(), before);
    // `before` itself is excluded: for starts 2, 5, 9, a `before` of 5 gives 2, and 2 gives -1
    // because nothing precedes the first element.
    return found == starts.begin() ? -1 : *(found - 1);
}

std::string occurrenceOf(const SearchPattern& pattern, std::mt19937& random) {
    std::string bytes;
    for (const SearchPattern::Place& place : pattern.places()) {
        if (place.anyByte()) {
            bytes += static_cast<char>(random() % 256);
        } else {
            // A place that does not take any byte must offer at least one choice, or the remainder
            // would divide by zero.
            bytes += place.choices[random() % place.choices.size()];
        }
    }
    return bytes;
}

std::string bytesAround(const SearchPattern& pattern, std::size_t size, std::mt19937& random) {
    std::string bytes;
    while (bytes.size() < size) {
        // Out of 20 draws, on average 6 are whole occurrences, 4 cut ones, 3 single bytes, 2 blank
        // or zero runs, 1 a random byte and 4 filler. The pattern needs at least one place, since
        // the single-byte branch divides by the occurrence's length.
        const auto kind = random() % 20;
        if (kind < 6) {
            bytes += occurrenceOf(pattern, random);
        } else if (kind < 10) {
            const std::string whole = occurrenceOf(pattern, random);
            // The length runs from 0 to the whole size, both included, so a cut may add nothing or
            // leave the occurrence complete.
            bytes += whole.substr(0, random() % (whole.size() + 1));
        } else if (kind < 13) {
            const std::string whole = occurrenceOf(pattern, random);
            bytes += whole[random() % whole.size()];
        } else if (kind < 15) {
            bytes.append(1 + random() % 8, random() % 2 == 0 ? '\0' : ' ');
        } else if (kind < 16) {
            bytes += static_cast<char>(random() % 256);
        } else {
            bytes.append(1 + random() % 12, '.');
        }
    }
    // The last piece usually overshoots, so this only ever cuts and may leave a partial occurrence
    // at the very end.
    bytes.resize(size);
    return bytes;
}

}  // namespace tarvel::test
