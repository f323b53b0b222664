#pragma once

namespace tarvel {

// The characters a word is made of: letters and numbers of every script (Unicode's general
// categories L and N) and the underscore.
bool isWordCharacter(char32_t code);

}  // namespace tarvel
