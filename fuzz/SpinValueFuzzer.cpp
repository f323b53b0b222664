// The spin field's reading of its text, and its writes, steps, edits and leaving, with any text
// and any bounds. Input, one item a line: the field's text; "MinValue MaxValue Increment"; then
// commands: "t<text>" an edit by the user, "v<n>" writes Value, "m<n>" writes MaxValue, "u" and
// "d" step up and down, "l" leaves the field. The whole input is also read once as a field's text.
#include "FuzzInput.h"
#include "engine/SpinFieldModel.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz = tarvel::fuzz;

namespace {

using tarvel::SpinFieldModel;

// Wide enough for the sum of two 64-bit numbers, so the expected result of a step is computed
// without overflow.
__extension__ typedef __int128 Wide;

constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void fail(const char* what, std::string_view text) {
    // The text need not end in a zero byte, so its length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "invariant broken: %s (text \"%.*s\")\n", what,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view text) {
    if (!ok) {
        fail(what, text);
    }
}

// The field's reading of its text, done independently with the standard library's parser.
std::optional<std::int64_t> referenceValue(std::string_view text) {
    // Only leading blanks are skipped: "  12" reads as 12, while "12 " fails below because parsing
    // stops before the end.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    const char* end = text.data() + text.size();
    if (text.front() == '$') {
        // Unsigned, so that all 64 bits can be spelled: "$FFFFFFFFFFFFFFFF" becomes -1 in the
        // cast. A 17th significant digit is out of range and gives no number.
        std::uint64_t bits = 0;
        const auto [last, error] = std::from_chars(text.data() + 1, end, bits, 16);
        if (text.size() == 1 || error != std::errc() || last != end) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(bits);
    }
    // from_chars takes a minus sign only; a plus sign goes, unless another sign follows it.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        // Dropping the plus of "+-5" would leave "-5", which from_chars accepts. Of "++5" one plus
        // remains and is refused.
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

void checkReading(const std::string& text) {
    std::int64_t value = 0;
    const bool read = tarvel::parseSpinValue(text, value);
    const std::optional<std::int64_t> expected = referenceValue(text);
    // This check comes first because the next one dereferences `expected`, which holds a value
    // whenever `read` is true only once the two agree.
    check(read == expected.has_value(), "the text is read as a number exactly when it spells one",
          text);
    check(!read || value == *expected, "the number read is the one the text spells", text);
}

// What the range rule promises, without restating it.
void checkLimit(const SpinFieldModel& field, std::int64_t v) {
    const std::int64_t limited = field.limit(v);
    const std::int64_t lo = field.minValue();
    const std::int64_t hi = field.maxValue();
    const std::string shown = std::to_string(v);
    if (lo == hi) {
        check(limited == v, "equal bounds limit nothing", shown);
    } else if (lo < hi) {
        check(limited >= lo && limited <= hi, "a limited value lies in the range", shown);
        // For a value outside the range the bound chosen is left open: with 1 to 10, 50 need only
        // give something from 1 to 10.
        check(v < lo || v > hi || limited == v, "a value in the range stays", shown);
    } else {
        check(limited == lo || limited == hi, "an empty range gives one of its bounds", shown);
    }
}

// Runs one command and checks that the change callback fired once exactly when the text changed,
// after the observer had seen the new text.
class Harness {
public:
    // Both callbacks capture `this`, so a Harness has to stay where it was built. They are set
    // once the field exists, so the counts start from its initial text.
    Harness(std::string text, std::int64_t lo, std::int64_t hi, std::int64_t increment)
        : m_field(std::move(text), lo, hi, increment) {
        m_field.setTextObserver([this] { ++m_observed; });
        m_field.setOnChange([this] {
            // The observer has counted the current change and the handler has not: on the first
            // change that is 1 against 0.
            check(m_observed == m_changes + 1, "the observer sees the text before the handler",
                  m_field.text());
            ++m_changes;
        });
    }

    void run(std::string_view command) {
        const std::string before = m_field.text();
        const std::int64_t valueBefore = m_field.value();
        const int changesBefore = m_changes;
        const std::string argument(command.empty() ? std::string_view() : command.substr(1));
        // An empty line counts as leaving the field, as does any unknown letter through the
        // default case, so every line is a valid command.
        switch (command.empty() ? 'l' : command.front()) {
            case 't':
                m_field.userEdit(argument);
                check(m_field.text() == argument, "an edit puts its text in the field", argument);
                checkReading(argument);
                break;
            case 'v': {
                const std::int64_t v = fuzz::readNumber(argument, 0);
                // The rule is checked on its own first, since the expectation after the write
                // relies on the field's own limit().
                checkLimit(m_field, v);
                m_field.setValue(v);
                checkWritten(m_field.limit(v));
                break;
            }
            case 'm':
                m_field.setMaxValue(fuzz::readNumber(argument, 0));
                check(m_field.text() == before, "writing MaxValue keeps the text", before);
                break;
            case 'u':
            case 'd': {
                const int direction = command.front() == 'u' ? 1 : -1;
                // Widened before multiplying as well as adding: -1 times the lowest 64-bit number
                // is already one too large for 64 bits. From Max, a step up by 1 saturates at Max
                // and is then limited.
                const Wide next = Wide{valueBefore} + Wide{direction} * m_field.increment();
                const std::int64_t saturated = next > Max   ? Max
                                               : next < Min ? Min
                                                            : static_cast<std::int64_t>(next);
                direction > 0 ? m_field.stepUp() : m_field.stepDown();
                checkWritten(m_field.limit(saturated));
                break;
            }
            default: {
                const std::int64_t limited = m_field.limit(valueBefore);
                m_field.leave();
                if (limited == valueBefore) {
                    // The text itself is compared, not its number, so "$10" in range must not turn
                    // into "16".
                    check(m_field.text() == before, "leaving a value in range keeps it", before);
                } else {
                    // Limited twice because, with MinValue above MaxValue, limiting one bound may
                    // give the other.
                    checkWritten(m_field.limit(limited));
                }
                break;
            }
        }
        // Judged by text, not by number: writing 5 over "5" must call no handler, writing 5 over
        // "$5" must call it once.
        const bool changed = m_field.text() != before;
        check(m_changes - changesBefore == (changed ? 1 : 0),
              "the handler runs once when the text changes and never otherwise", m_field.text());
        check(m_field.value() == referenceValue(m_field.text()).value_or(m_field.minValue()),
              "Value is the text's number, or MinValue", m_field.text());
    }

private:
    void checkWritten(std::int64_t limited) {
        const std::string& text = m_field.text();
        check(text == std::to_string(limited), "a write shows the limited value in decimal", text);
        std::int64_t back = 0;
        check(tarvel::parseSpinValue(text, back) && back == limited,
              "the written text reads back as the limited value", text);
    }

    SpinFieldModel m_field;
    int m_observed = 0;
    int m_changes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    // Unlike a single line, the whole input can contain line breaks.
    checkReading(std::string(reinterpret_cast<const char*>(data), size));

    const std::string text(input.line());
    std::int64_t bounds[3];
    fuzz::readNumbers(input.line(), bounds, 3, 0);
    // The bounds go in unsorted, so an empty range and a negative increment are tried too. One
    // harness serves all commands, each starting from the state the last one left.
    Harness harness(text, bounds[0], bounds[1], bounds[2]);
    while (!input.atEnd()) {
        harness.run(input.line());
    }
    return 0;
}
