#pragma once

#include "text/TextEncoding.h"

#include <string>

namespace tarvel {

// The search field's text as typed, and the view's encoding, in which a text is looked for.
struct SearchQuery {
    std::u32string text;
    TextEncoding encoding = TextEncoding::Windows1251;
};

}  // namespace tarvel
