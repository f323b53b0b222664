#pragma once

#include <string_view>

namespace tarvel {

// Whether a regular expression is a plain text that the text search finds exactly where the
// expression matches, so that the faster scan of the text search may run in its place, as every
// regular-expression tool does for a literal. It holds for a text without any of the characters
// that mean something in an expression. In either case it holds only where both searches give
// each letter the same one other case: the Latin letters but k and s (Unicode also folds the
// Kelvin sign and the long s to them) and the Russian alphabet but в, д, о, с, т and ъ (Unicode
// also gives them old forms), in every encoding, and characters without a case.
bool searchesAsText(std::u32string_view expression, bool matchCase);

}  // namespace tarvel
