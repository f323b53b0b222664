#pragma once

#include "engine/RegionEngine.h"
#include "engine/WindowPorts.h"

#include <optional>
#include <string>

namespace tarvel::bench {

// The window for the whole-process modes: it shows nothing, passes messages to stderr and
// answers the save dialog with a name given in advance.
class HeadlessWindow : public ViewPort,
                       public LabelPort,
                       public QuestionPort,
                       public WorkPort,
                       public FollowPort {
public:
    void replaceViewText(std::string_view) override {}
    void setText(Text, const std::string&) override {}
    void setBusyCursor(bool) override {}
    void showMessage(const std::string& message) override;
    std::optional<std::string> askSaveFileName() override { return m_saveAnswer; }
    // The window's saves are timed of the region: a range is never asked for.
    std::optional<FileRange> askSaveRange(const FileRange&, std::int64_t) override {
        return std::nullopt;
    }

    void answerSaveDialog(std::string name) { m_saveAnswer = std::move(name); }
    bool messageShown() const { return m_messageShown; }

private:
    std::optional<std::string> m_saveAnswer;
    bool m_messageShown = false;
};

// Gives `engine` its work buffer, allocated as the window allocates it (its pages are touched by
// the first read), and opens `file` as typed into the file-name field. False, with a message on
// stderr, when the file does not open.
bool openHeadless(RegionEngine& engine, const std::string& file);

}  // namespace tarvel::bench
