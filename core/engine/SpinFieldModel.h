#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarvel {

// The numeric spin field without its widget. The text is the only store of the value: the value is
// read from the text every time. The change callback runs synchronously, to its end, whenever the
// text really changes, and never when a write leaves the text as it was.
class SpinFieldModel {
public:
    SpinFieldModel(std::string text, std::int64_t minValue, std::int64_t maxValue,
                   std::int64_t increment);

    const std::string& text() const { return m_text; }
    std::int64_t minValue() const { return m_minValue; }
    std::int64_t maxValue() const { return m_maxValue; }
    std::int64_t increment() const { return m_increment; }

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Told of every new text, before the change callback runs, so a widget can show it.
    void setTextObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // The number the text spells (see parseSpinValue), not limited to the range; MinValue when
    // the text holds no number.
    std::int64_t value() const;

    // Limits `v` to the range, writes it as decimal text and fires the change callback when the
    // text changes.
    void setValue(std::int64_t v);

    // Writes a number that need not be whole, as a stored value is written: limited by the range
    // rule first, then rounded. Throws std::range_error when the field has no range to limit it
    // and the rounded number lies outside the 64-bit range, or when `v` is no number at all.
    void assignNumber(long double v);

    // Stores the bound only: the text stays, even outside the new range, and nothing fires.
    void setMaxValue(std::int64_t maxValue) { m_maxValue = maxValue; }

    // The range rule. No limit at all when MaxValue equals MinValue; with MaxValue below MinValue
    // everything below MinValue becomes MinValue and everything else MaxValue.
    std::int64_t limit(std::int64_t v) const;

    // One step of the arrow keys or the spin button: value plus or minus Increment, written with
    // the change event held back, then fired once if the text changed.
    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

    // An edit by the user (typing, deleting, cutting, pasting): the text as it now stands.
    void userEdit(const std::string& newText);

    // Leaving the field corrects a value outside the range.
    void leave();

    // Characters that typing may insert; anything else is refused with a beep.
    static bool acceptsTypedChar(char c);

private:
    void step(int direction);
    // Writes a value that the range rule has already been applied to.
    void writeLimited(std::int64_t v);
    bool replaceText(std::string newText);
    void fireChange();

    std::string m_text;
    std::int64_t m_minValue;
    std::int64_t m_maxValue;
    std::int64_t m_increment;
    std::function<void()> m_onChange;
    std::function<void()> m_observer;
};

// Reads a spin field's text: optional leading blanks, then an optional single sign and decimal
// digits within the 64-bit range, or "$" and hexadecimal digits (at most sixteen significant, the
// number's 64-bit pattern). Nothing may follow. Returns false for anything else.
bool parseSpinValue(const std::string& text, std::int64_t& value);

}  // namespace tarvel
