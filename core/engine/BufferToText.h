#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvel {

// Makes the display text of the first `count` bytes of `buffer`: each zero byte becomes a blank,
// every other byte is kept. A count of 0 or less gives the empty text. Returns true when `text`
// now differs from what it held before, so that an unchanged view need not be touched.
bool BufferToText(const char* buffer, std::int64_t count, std::string& text);
// The same for a text made piece by piece: the first `count` bytes of `buffer` become the
// characters [at, at + count) of `text`, which must be long enough already. Returns true when one
// of those characters differs from what it was.
bool BufferToText(const char* buffer, std::size_t count, std::string& text, std::size_t at);
// The same, and which of those bytes were zero bytes, the only ones the text does not keep: bit j
// of zeroMasks[k] is set for the byte at 32 * k + j of `buffer`. Marked in the pass that converts,
// so that the bytes as read can be told from the text later at an eighth of their memory.
bool BufferToText(const char* buffer, std::size_t count, std::string& text, std::size_t at,
                  std::uint32_t* zeroMasks);

// Turns every zero byte of `bytes` into a blank, in place.
void zerosToBlanks(char* bytes, std::size_t count);

}  // namespace tarvel
