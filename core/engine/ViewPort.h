#pragma once

#include <cstddef>
#include <string_view>

namespace tarvel {

// The view of the region, as the shown region fills it. The window implements it with its text
// view; tests with a recorder.
class ViewPort {
public:
    virtual ~ViewPort() = default;

    // Replaces the view's whole text. The bytes stay valid and unchanged until the next call, so
    // the view may show them without a copy of its own.
    virtual void replaceViewText(std::string_view text) = 0;
    // The same, for the region shown from the same byte of the same file after that file grew or
    // shrank on disk: the text is the one the reader has been reading, changed at its end, so the
    // view keeps their place in it (caret, selection, scroll) and stays at the end of a log that
    // it was showing the end of.
    virtual void followViewText(std::string_view text) { replaceViewText(text); }
    // The text a refresh is making, piece by piece, before it may go to replaceViewText (only if
    // it differs from the view's): `textSoFar` is what is made so far, at the address
    // replaceViewText would give, and the bytes from `from` on are new; `from` 0 starts a new
    // text. The view may index each piece while it is still in the processor's cache; what it
    // shows does not change.
    virtual void prepareViewText(std::string_view /*textSoFar*/, std::size_t /*from*/) {}
};

}  // namespace tarvel
