/*
 * Keeps three texts, not numbers, so that what the user typed stays as typed, and parses them
 * again whenever a value is needed. An edit rewrites one other field so that start plus length
 * equals end; problem() then judges the three together, and range() gives a result only when
 * problem() finds nothing.
 */
#include "engine/RangeFields.h"

#include "engine/ByteCount.h"
#include "engine/UserMessages.h"

#include <cstdio>

namespace tarvel {

namespace {

bool isHexadecimal(const std::string& text) {
    return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// `value` as a user would type it in the base of `like`.
std::string numberLike(std::int64_t value, const std::string& like) {
    // A suffix is not carried over: a length of `1K` from start 0 writes the end as `1024`.
    if (!isHexadecimal(like)) {
        return std::to_string(value);
    }
    char text[24];
    // The callers pass only differences and sums that are not negative, so the cast to unsigned
    // keeps the value.
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

RangeFields::RangeFields(std::int64_t fileSize, FileRange proposed) : m_fileSize(fileSize) {
    m_text[index(Field::Start)] = std::to_string(proposed.offset);
    m_text[index(Field::Length)] = std::to_string(proposed.size);
    m_text[index(Field::End)] = std::to_string(proposed.offset + proposed.size);
}

void RangeFields::edit(Field field, const std::string& text) {
    // Stored before anything is parsed, so a half-typed number stays in its field while the others
    // wait.
    m_text[index(field)] = text;
    const std::optional<std::int64_t> start = parseByteCount(m_text[index(Field::Start)]);
    if (!start) {
        return;
    }
    std::int64_t sum = 0;
    if (field == Field::End) {
        const std::optional<std::int64_t> end = parseByteCount(text);
        // With start 100, an end of `0xC8` (200) writes the length as `0x64`. An end before the
        // start leaves the old length, and problem() reports it.
        if (end && *end >= *start) {
            m_text[index(Field::Length)] = numberLike(*end - *start, text);
        }
    } else if (const std::optional<std::int64_t> length =
                   parseByteCount(m_text[index(Field::Length)]);
               length && !__builtin_add_overflow(*start, *length, &sum)) {
        m_text[index(Field::End)] = numberLike(sum, text);
    }
}

std::optional<FileRange> RangeFields::range() const {
    if (!problem().empty()) {
        return std::nullopt;
    }
    // An empty problem() means that all the fields parsed, so these dereferences hold.
    return FileRange{*parseByteCount(m_text[index(Field::Start)]),
                     *parseByteCount(m_text[index(Field::Length)])};
}

std::string RangeFields::problem() const {
    const std::optional<std::int64_t> start = parseByteCount(m_text[index(Field::Start)]);
    const std::optional<std::int64_t> length = parseByteCount(m_text[index(Field::Length)]);
    const std::optional<std::int64_t> end = parseByteCount(m_text[index(Field::End)]);
    if (!start || !length || !end) {
        return messages::NotANumber;
    }
    // A start equal to the file's size passes, and then only a length of 0 fits. Tested before the
    // end, so a start past the file is reported even when the end also lies before it.
    if (*start > m_fileSize) {
        return messages::PastEndOfFile;
    }
    if (*end < *start) {
        return messages::EndBeforeStart;
    }
    // The end follows the other two, so it is past the file whenever the range is; compared
    // without a sum, which could overflow.
    if (*length > m_fileSize - *start || *end - *start != *length) {
        return messages::PastEndOfFile;
    }
    return {};
}

}  // namespace tarvel
