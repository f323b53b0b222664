// tarvel-bench search FILE TEXT [ENCODING]: the search button's handler from offset 0, without a
// window.
#include "HeadlessWindow.h"
#include "ProcessModes.h"
#include "engine/RegionEngine.h"
#include "text/TextDecoder.h"
#include "text/Utf8.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvel::bench {

// Without ENCODING, TEXT is taken as the bytes to look for, as grep -F takes it. With it, TEXT is
// read as UTF-8 and written in that encoding, as the window writes the search field's text in
// the view's encoding; a character the encoding cannot write is found nowhere.
int runSearchMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    std::optional<std::string> text = args[1];
    if (const std::optional<TextEncoding> encoding = encodingArgument(args, 2)) {
        const std::optional<std::u32string> characters = decodeUtf8(args[1]);
        if (!characters) {
            throw std::runtime_error("TEXT is not UTF-8");
        }
        text = TextDecoder(*encoding).encode(*characters);
    }
    HeadlessWindow window;
    RegionEngine engine(window);
    if (!openHeadless(engine, file)) {
        return 1;
    }
    engine.SearchBtnClick(text);
    // A hit at the offset already shown moves nothing, so only the message tells a miss.
    std::cout << (window.messageShown() ? -1 : engine.state().RegionOffset) << '\n';
    engine.closeSource();
    return 0;
}

}  // namespace tarvel::bench
