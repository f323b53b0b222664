/*
 * Reads one file name out of the field's text and puts names back into it, quoted where a blank
 * would otherwise split them. Each write goes through replaceText, so the observer shows the new
 * text before the change callback runs, and neither runs when the text stays as it was. The browse
 * state lasts from one dialog to the next.
 */
#include "engine/FileNameFieldModel.h"

#include "engine/FieldText.h"
#include "files/FileInfo.h"

namespace tarvel {

namespace {

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string firstCommandLineWord(const std::string& text) {
    std::size_t i = 0;
    // Leading blanks and control characters are skipped, and so are empty pairs of quotes there.
    for (;;) {
        while (i < text.size() && text[i] != '\0' && isBlankOrControl(text[i])) {
            ++i;
        }
        // In `"" "my file" x` the pair is passed over, the blank after it too, and the word read
        // is `my file`.
        if (i + 1 < text.size() && text[i] == '"' && text[i + 1] == '"') {
            i += 2;
            continue;
        }
        break;
    }
    std::string word;
    bool quoted = false;
    for (; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Quotes only switch grouping, so `ab"c d"e f` gives `abc de`; one left open runs to
            // the end of the text.
            quoted = !quoted;
        } else if (isBlankOrControl(c) && !quoted) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

std::string quoteIfBlank(const std::string& name) {
    // Only a space calls for quotes here, although firstCommandLineWord also ends a word at a tab
    // or another control character.
    if (name.find(' ') != std::string::npos && (name.empty() || name.front() != '"')) {
        return '"' + name + '"';
    }
    return name;
}

bool hasForbiddenNameChar(const std::string& name) {
    return name.find_first_of("<>\"[]|") != std::string::npos;
}

std::string FileNameFieldModel::fileName() const {
    // Asked first, so that a name with blanks that exists on disk is found without quotes.
    if (fileio::isRegularFile(m_text)) {
        return m_text;
    }
    return firstCommandLineWord(m_text);
}

void FileNameFieldModel::setFileName(const std::string& name) {
    if (!name.empty()) {
        // The check runs on the name as read, not on the text: a name that comes in quotes would
        // otherwise fail for its quotes alone. An empty name skips the check and clears the field.
        const std::string read = fileio::isRegularFile(name) ? name : firstCommandLineWord(name);
        if (read.empty() || hasForbiddenNameChar(read)) {
            throw InvalidFileName(name);
        }
    }
    if (replaceText(quoteIfBlank(name)) && m_onChange) {
        m_onChange();
    }
}

void FileNameFieldModel::userEdit(const std::string& newText) {
    if (replaceText(newText) && m_onChange) {
        m_onChange();
    }
}

BrowseStart FileNameFieldModel::browseStart() {
    const std::string name = fileName();
    if (!name.empty() && !hasForbiddenNameChar(name)) {
        const std::string folder = folderPart(name);
        // When the name gives no existing folder, the start kept from earlier is returned
        // unchanged.
        if (fileio::isDirectory(folder)) {
            m_browse.initialDir = folder;
            // A name that is all folder part proposes no file.
            m_browse.fileName = folder.size() < name.size() ? name : std::string();
        }
    }
    return m_browse;
}

void FileNameFieldModel::choose(const std::string& path) {
    if (replaceText(quoteIfBlank(path)) && m_onChange) {
        m_onChange();
    }
    m_browse.initialDir = folderPart(path);
}

bool FileNameFieldModel::replaceText(std::string newText) {
    return replaceFieldText(m_text, std::move(newText), m_observer);
}

}  // namespace tarvel
