#include "StoredProperties.h"

#include "FormStorage.h"
#include "RegionView.h"
#include "engine/RegionEngine.h"
#include "engine/StoredText.h"

#include <optional>
#include <string>

namespace tarvel {

namespace {

// A spin field's value, stored as its number.
StoredProperty storedNumber(const char* name, SpinFieldModel& field) {
    return {name, [&field] { return std::to_string(field.value()); },
            [&field](const std::string& text) {
                const std::optional<long double> number = parseStoredNumber(text);
                if (!number) {
                    throw StoreError("Not a number: " + text);
                }
                field.assignNumber(*number);
            }};
}

}  // namespace

std::vector<StoredProperty> storedProperties(RegionEngine& engine, RegionView& view) {
    FileNameFieldModel& fileName = engine.fileName();
    return {
        // The encoding first, so that the reopened file is laid out once. A name of no encoding
        // reads as Windows-1251, as a settings file from before the value does.
        {"Encoding", [&view] { return std::string(encodingName(view.encoding())); },
         [&view](const std::string& text) {
             view.setEncoding(encodingFromName(text).value_or(TextEncoding::Windows1251));
         }},
        // The view's mode; a value of no mode, like a settings file from before it, is the text.
        {"ViewMode", [&view] { return std::string(viewModeName(view.viewMode())); },
         [&view](const std::string& text) {
             view.setViewMode(viewModeFromName(text).value_or(ViewMode::Text));
         }},
        {"FileName_FileName", [&fileName] { return fileName.fileName(); },
         [&fileName](const std::string& text) { fileName.setFileName(text); }},
        storedNumber("OffsetEdit_Value", engine.offsetEdit()),
        storedNumber("SizeEdit_Value", engine.sizeEdit()),
        // The search's mode and case flag. A value of neither kind, like a settings file from
        // before them, means the search as the button has always done it.
        {"SearchMode",
         [&engine] { return std::string(searchModeName(engine.searchOptions().mode)); },
         [&engine](const std::string& text) {
             SearchOptions options = engine.searchOptions();
             options.mode = searchModeFromName(text).value_or(SearchMode::Text);
             engine.setSearchOptions(options);
         }},
        {"SearchMatchCase",
         [&engine] { return std::string(engine.searchOptions().matchCase ? "1" : "0"); },
         [&engine](const std::string& text) {
             SearchOptions options = engine.searchOptions();
             options.matchCase = text != "0";
             engine.setSearchOptions(options);
         }},
    };
}

}  // namespace tarvel
