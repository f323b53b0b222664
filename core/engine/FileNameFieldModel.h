#pragma once

#include "files/PathName.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace tarvel {

// Raised when a name assigned from code is empty after reading or holds one of < > " [ ] |.
class InvalidFileName : public std::invalid_argument {
public:
    explicit InvalidFileName(const std::string& name)
        : std::invalid_argument("Invalid file name: " + name) {}
};

// Where the browse dialog starts: its folder and its proposed name.
struct BrowseStart {
    std::string initialDir;
    std::string fileName;
};

// The file-name field without its widget: the text, the name read from it, assignments from
// code, and the state its browse dialog keeps between uses. The change callback runs
// synchronously whenever the text really changes.
class FileNameFieldModel {
public:
    explicit FileNameFieldModel(std::string text) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Told of every new text, before the change callback runs, so a widget can show it.
    void setTextObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // The whole text when it names a regular file; otherwise its first word, split as a command
    // line is split (double quotes group, and are not part of the word).
    std::string fileName() const;

    // Assignment from code. Throws InvalidFileName and leaves the text alone when the name fails
    // the check; otherwise the text becomes the name, quoted when it holds a blank.
    void setFileName(const std::string& name);

    // An edit by the user: the text as it now stands.
    void userEdit(const std::string& newText);

    // Works out where the browse dialog opens, from the name in the field.
    BrowseStart browseStart();

    // The user chose `path` in the browse dialog.
    void choose(const std::string& path);

private:
    bool replaceText(std::string newText);

    std::string m_text;
    BrowseStart m_browse;
    std::function<void()> m_onChange;
    std::function<void()> m_observer;
};

// The first word of `text`, split as a command line is split into words.
std::string firstCommandLineWord(const std::string& text);

// `name` in double quotes when it holds a blank and does not already begin with a quote.
std::string quoteIfBlank(const std::string& name);

// True when `name` holds one of the characters < > " [ ] |.
bool hasForbiddenNameChar(const std::string& name);

}  // namespace tarvel
