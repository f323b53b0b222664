#pragma once

#include "text/CaretModel.h"

#include <QKeySequence>

#include <optional>

class QKeyEvent;

namespace tarvel {

// What a key does in the view: a caret move (with or without selecting), select all, or copy.
struct ViewKey {
    enum class Command { Move, SelectAll, Copy };
    Command command = Command::Move;
    CaretMove move = CaretMove::NextChar;
    bool select = false;
};

// The view's keys, looked up in one table of the platform's standard key sequences; nothing for
// a key the view leaves to the window (Tab, Enter, letters).
std::optional<ViewKey> viewKeyFor(const QKeyEvent& event);

}  // namespace tarvel
