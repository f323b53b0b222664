#pragma once

#include "engine/WindowPorts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvel::test {

// A window for the engine's tests: keeps the view's text and the labels, counts view
// replacements, and writes every call into one ordered log so cascades can be checked.
class RecordingWindow : public ViewPort,
                        public LabelPort,
                        public QuestionPort,
                        public WorkPort,
                        public FollowPort {
public:
    void replaceViewText(std::string_view text) override {
        viewText.assign(text);
        ++viewReplacements;
        log.push_back("view");
    }
    // The same region re-shown after its file changed on disk: counted, then kept as any text.
    void followViewText(std::string_view text) override {
        ++viewFollows;
        replaceViewText(text);
    }
    // Checks that the pieces of each refresh follow one another, and keeps where each ends.
    void prepareViewText(std::string_view textSoFar, std::size_t from) override {
        if (from == 0) {
            preparedEnds.clear();
        }
        EXPECT_EQ(from, preparedEnds.empty() ? 0 : preparedEnds.back());
        preparedEnds.push_back(textSoFar.size());
    }
    void setText(Text which, const std::string& text) override {
        texts[static_cast<int>(which)] = text;
        log.push_back(name(which) + "=" + text);
    }
    void setBusyCursor(bool busy) override {
        log.push_back(busy ? "busy" : "idle");
        busyNow = busy;
    }
    void showMessage(const std::string& message) override {
        messages.push_back(message);
        log.push_back("message:" + message);
    }
    std::optional<std::string> askSaveFileName() override {
        ++saveDialogs;
        log.push_back("save-dialog");
        if (saveAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<FileRange> askSaveRange(const FileRange& proposed,
                                          std::int64_t fileSize) override {
        log.push_back("range-dialog:" + std::to_string(proposed.offset) + "+" +
                      std::to_string(proposed.size) + "/" + std::to_string(fileSize));
        if (rangeAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<FileRange> answer = rangeAnswers.front();
        rangeAnswers.pop_front();
        return answer;
    }
    // Runs the copy as the window would, after `beforeCopy` has had its control: a test asks
    // for a cancel there.
    SaveResult runCopy(const RangeCopyRun& copy, std::int64_t bytes) override {
        log.push_back("copy:" + std::to_string(bytes));
        CopyControl control;
        if (beforeCopy) {
            beforeCopy(control);
        }
        return copy(control);
    }

    void followSource(const std::string& name) override {
        followed = name;
        log.push_back("follow:" + name);
        if (onFollow) {
            onFollow(name);
        }
    }
    void sourceChanged() override {
        ++changeNotices;
        log.push_back("changed");
    }

    const std::string& text(Text which) const { return texts[static_cast<int>(which)]; }

    // Refreshes that read the source: each one sets the busy cursor once.
    int refreshes() const {
        int n = 0;
        for (const auto& entry : log) {
            n += entry == "busy";
        }
        return n;
    }
    void clearLog() {
        log.clear();
        viewReplacements = 0;
        viewFollows = 0;
    }

    std::string viewText;
    int viewReplacements = 0;
    // Of those, the ones that keep the reader's place.
    int viewFollows = 0;
    // Where each piece of the last refresh's text ended.
    std::vector<std::size_t> preparedEnds;
    int saveDialogs = 0;
    // The name the window is asked to watch, and how often the engine saw a change itself.
    std::string followed;
    int changeNotices = 0;
    // Runs when the engine asks the window to watch a name: a test changes the file here, in the
    // midst of an open.
    std::function<void(const std::string& name)> onFollow;
    bool busyNow = false;
    std::vector<std::string> messages;
    std::vector<std::string> log;
    // What the save dialog answers, in order; nothing (a cancel) once they run out.
    std::deque<std::optional<std::string>> saveAnswers;
    // What the range dialog answers, in order; nothing once they run out.
    std::deque<std::optional<FileRange>> rangeAnswers;
    std::function<void(CopyControl&)> beforeCopy;

private:
    static std::string name(Text which) {
        switch (which) {
            case Text::FileSizeEdit:
                return "FileSizeEdit";
            case Text::FileSizeLabel:
                return "FileSizeLabel";
            case Text::OffsetLabel:
                return "OffsetLabel";
            case Text::SizeLabel:
                return "SizeLabel";
            case Text::StatusBar1:
                return "StatusBar1";
            case Text::SearchModeLabel:
                return "SearchModeLabel";
        }
        return "?";
    }
    std::string texts[6];
};

}  // namespace tarvel::test
