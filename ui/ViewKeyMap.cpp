/*
 * Translates a key event into a view command by searching a constant table in order and returning
 * the first entry whose standard key sequence matches. The caret moves come in pairs that share a
 * CaretMove and differ in `select`, so moving and selecting follow the same steps.
 */
#include "ViewKeyMap.h"

#include <QKeyEvent>

namespace tarvel {

namespace {

struct Binding {
    QKeySequence::StandardKey key;
    ViewKey action;
};

using C = ViewKey::Command;
using M = CaretMove;

// SelectAll and Copy carry a move only to fill the field: the key controller reads it for Move
// alone. Should a platform give two of these sequences the same keys, the earlier row wins.
const Binding Bindings[] = {
    {QKeySequence::SelectAll, {C::SelectAll, M::TextEnd, true}},
    {QKeySequence::Copy, {C::Copy, M::TextEnd, false}},
    {QKeySequence::MoveToNextChar, {C::Move, M::NextChar, false}},
    {QKeySequence::SelectNextChar, {C::Move, M::NextChar, true}},
    {QKeySequence::MoveToPreviousChar, {C::Move, M::PreviousChar, false}},
    {QKeySequence::SelectPreviousChar, {C::Move, M::PreviousChar, true}},
    {QKeySequence::MoveToNextLine, {C::Move, M::NextRow, false}},
    {QKeySequence::SelectNextLine, {C::Move, M::NextRow, true}},
    {QKeySequence::MoveToPreviousLine, {C::Move, M::PreviousRow, false}},
    {QKeySequence::SelectPreviousLine, {C::Move, M::PreviousRow, true}},
    {QKeySequence::MoveToNextPage, {C::Move, M::NextPage, false}},
    {QKeySequence::SelectNextPage, {C::Move, M::NextPage, true}},
    {QKeySequence::MoveToPreviousPage, {C::Move, M::PreviousPage, false}},
    {QKeySequence::SelectPreviousPage, {C::Move, M::PreviousPage, true}},
    {QKeySequence::MoveToStartOfLine, {C::Move, M::RowStart, false}},
    {QKeySequence::SelectStartOfLine, {C::Move, M::RowStart, true}},
    {QKeySequence::MoveToEndOfLine, {C::Move, M::RowEnd, false}},
    {QKeySequence::SelectEndOfLine, {C::Move, M::RowEnd, true}},
    {QKeySequence::MoveToStartOfDocument, {C::Move, M::TextStart, false}},
    {QKeySequence::SelectStartOfDocument, {C::Move, M::TextStart, true}},
    {QKeySequence::MoveToEndOfDocument, {C::Move, M::TextEnd, false}},
    {QKeySequence::SelectEndOfDocument, {C::Move, M::TextEnd, true}},
};

}  // namespace

std::optional<ViewKey> viewKeyFor(const QKeyEvent& event) {
    for (const Binding& binding : Bindings) {
        // A standard key can stand for several key combinations, and matches() tries them all,
        // modifiers included. Shift+Right thus passes over MoveToNextChar and stops at
        // SelectNextChar, giving {Move, NextChar, true}.
        if (event.matches(binding.key)) {
            return binding.action;
        }
    }
    return std::nullopt;
}

}  // namespace tarvel
