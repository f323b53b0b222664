#pragma once

#include "text/TextEncoding.h"

#include <cstdint>

namespace tarvel {

// PCRE2's character tables for a single-byte encoding: those of the "C" locale (so "\w", "\d",
// "\s" and the POSIX classes keep to ASCII, as Vectorscan's do), with the letters of the code
// page folded to their other case, so that a caseless backreference matches "Дом" to "дом".
// Null for UTF-8, where PCRE2's Unicode rules fold case. Built once, kept for the process.
const std::uint8_t* regexCaseTables(TextEncoding encoding);

}  // namespace tarvel
