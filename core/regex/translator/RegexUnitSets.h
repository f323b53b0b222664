#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// A set of units of a regular expression's subject: bytes in the single-byte encodings, ASCII
// characters (the first 128) in UTF-8.
using UnitSet = std::bitset<256>;

// The units that a class member such as "\d", "\p{L}" or "[:alpha:]" takes, as PCRE2 itself says
// by matching each of them (in UTF-8 with Unicode properties, in either case when `caseless`).
// The translation writes these sets out for Vectorscan, whose own tables differ, and reads from
// them whether a member takes the zero byte. Nothing when PCRE2 refuses the member.
// `tables` are PCRE2's character tables for a single-byte encoding (RegexCaseTables).
std::optional<UnitSet> unitsTakenBy(const std::string& member, bool utf8, bool caseless,
                                    const std::uint8_t* tables);

// A unit as both engines read it anywhere in an expression: "\x{E0}", "\x{430}".
std::string unitText(char32_t unit);
// A range of units, or one unit when `first` is `last`.
std::string unitRangeText(char32_t first, char32_t last);
// Class content for a set: runs of consecutive units as ranges.
std::string unitSetText(const UnitSet& units);

}  // namespace tarvel
