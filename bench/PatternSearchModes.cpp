// The searches of the search modes over a whole file, without a window:
//   tarvel-bench search-first FILE TEXT [--hex|--either-case|--regex|--regex-either-case]
//   [ENCODING] tarvel-bench search-back FILE TEXT [...] tarvel-bench count FILE TEXT [...]
// search-first looks from offset 0, search-back from the end of the file towards its start; each
// prints the offset found or -1. count prints how many places the pattern starts at. Without a
// flag TEXT is taken as the bytes to look for, as grep -F takes it; with --hex it is bytes in
// hexadecimal ("4D 5A ?? 00"); with --either-case ENCODING it is read as UTF-8, written in that
// encoding as the window writes the search field's text, and matched in either case. With
// --regex ENCODING it is a regular expression read as UTF-8, as the search field's text in the
// view's encoding (a plain text runs as the text search, as in the window); --regex-either-case
// ENCODING matches it in either case.
#include "ProcessModes.h"
#include "engine/SearchTarget.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/WorkBuffer.h"
#include "regex/RegexSearch.h"
#include "search/PatternSearch.h"
#include "search/SearchPattern.h"
#include "text/TextDecoder.h"
#include "text/Utf8.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace tarvel::bench {

namespace {

// What the mode searches for: a pattern of a search mode, or a regular expression (null when it
// is found nowhere).
using Searched = std::variant<SearchPattern, std::shared_ptr<const RegexPattern>>;

Searched searchedFrom(const std::vector<std::string>& args) {
    const std::string& text = args[1];
    if (args.size() == 4 && (args[2] == "--regex" || args[2] == "--regex-either-case")) {
        const std::optional<TextEncoding> encoding = encodingArgument(args, 3);
        const std::optional<std::u32string> characters = decodeUtf8(text);
        if (!characters) {
            throw std::runtime_error("TEXT is not UTF-8");
        }
        // As the window reads the field: a plain text runs as the text search.
        SearchTarget target =
            searchTargetFor(*characters, {SearchMode::Regex, args[2] == "--regex"}, *encoding);
        if (!target.refusal.empty()) {
            throw std::runtime_error("the expression is refused: " + target.reason);
        }
        if (target.pattern) {
            return *target.pattern;
        }
        return target.regex;
    }
    if (args.size() == 2) {
        return SearchPattern::exactText(text);
    }
    if (args[2] == "--hex" && args.size() == 3) {
        if (std::optional<SearchPattern> pattern = SearchPattern::fromHex(text)) {
            return *pattern;
        }
        throw std::runtime_error("TEXT is not bytes in hexadecimal");
    }
    if (args[2] == "--either-case" && args.size() == 4) {
        const std::optional<TextEncoding> encoding = encodingArgument(args, 3);
        const std::optional<std::u32string> characters = decodeUtf8(text);
        if (!characters) {
            throw std::runtime_error("TEXT is not UTF-8");
        }
        const std::optional<std::string> bytes = TextDecoder(*encoding).encode(*characters);
        if (!bytes) {
            throw std::runtime_error("the encoding cannot write TEXT");
        }
        return SearchPattern::eitherCase(*bytes, *encoding);
    }
    throw std::runtime_error(
        "the flag is --hex, or --either-case, --regex or --regex-either-case ENCODING");
}

enum class Direction { First, Back, Count };

int runPatternSearch(const std::vector<std::string>& args, Direction direction) {
    const Searched searched = searchedFrom(args);
    const auto* pattern = std::get_if<SearchPattern>(&searched);
    const auto* regex = std::get_if<std::shared_ptr<const RegexPattern>>(&searched);
    if (pattern != nullptr && pattern->empty()) {
        throw std::runtime_error("TEXT is empty");
    }
    const fileio::FileHandle handle(fileio::openReadOnly(args[0]));
    if (!handle.isOpen()) {
        throw std::runtime_error("cannot open " + args[0]);
    }
    const WorkBufferPtr buffer = allocateWorkBuffer();
    if (!buffer) {
        throw std::runtime_error("out of memory");
    }
    FileSearchSource source(handle.get());
    SearchResult found;
    CountResult counted;
    if (pattern != nullptr) {
        if (direction == Direction::First) {
            found = findFirst(source, 0, *pattern, buffer.get(), WorkBufferSize);
        } else if (direction == Direction::Back) {
            found = findLast(source, source.size(), *pattern, buffer.get(), WorkBufferSize);
        } else {
            counted = countOccurrences(source, 0, *pattern, buffer.get(), WorkBufferSize);
        }
    } else if (*regex) {
        if (direction == Direction::First) {
            found = findFirstMatch(source, 0, **regex, buffer.get(), WorkBufferSize);
        } else if (direction == Direction::Back) {
            found = findLastMatch(source, source.size(), **regex, buffer.get(), WorkBufferSize);
        } else {
            counted = countMatches(source, 0, **regex, buffer.get(), WorkBufferSize);
        }
    }
    const SearchStatus status = direction == Direction::Count ? counted.status : found.status;
    if (stoppedShort(status)) {
        throw std::runtime_error(status == SearchStatus::GaveUp ? "PCRE2 gave the expression up"
                                                                : "a read failed");
    }
    std::int64_t result = -1;
    if (direction == Direction::Count) {
        result = counted.count.total;
    } else if (found.wasFound()) {
        result = found.hit.offset;
    }
    std::cout << result << '\n';
    return 0;
}

}  // namespace

int runSearchFirstMode(const std::vector<std::string>& args) {
    return runPatternSearch(args, Direction::First);
}

int runSearchBackMode(const std::vector<std::string>& args) {
    return runPatternSearch(args, Direction::Back);
}

int runCountMode(const std::vector<std::string>& args) {
    return runPatternSearch(args, Direction::Count);
}

}  // namespace tarvel::bench
