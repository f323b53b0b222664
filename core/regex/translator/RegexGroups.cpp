// Groups, option settings, conditions, callouts and verbs.
#include "regex/translator/RegexTranslator.h"

#include <algorithm>
#include <iterator>

namespace tarvel::regex {

// Reads whatever starts with an opening parenthesis and keeps the stack of open groups. openGroup
// picks a reader by the characters that follow; the reader passes the typed text on to PCRE2 and
// gives the prefilter a simpler group or nothing. Openings that have contents go through push, and
// closeGroup later undoes its counters, restores the outer options and hands the line feed count
// outwards. Calls, comments and callouts are read whole, closing parenthesis included, and leave
// the stack alone. Lookarounds and definitions are hidden: m_hidden stays raised until they close.
void RegexTranslator::push(GroupKind kind, bool hidden, bool capture) {
    Group group;
    // closeGroup puts these back, so options() has to push first and change m_options afterwards.
    group.outer = m_options;
    group.kind = kind;
    group.hidden = hidden;
    // One entry for each capturing group in order of opening, so that entry n - 1 is group n.
    // "(a)(?=(b))(c)" gives true, false, true: PCRE2 numbers all three, the prefilter has only
    // two. backreference() translates numbers by this.
    if (capture) {
        ++m_captureCount;
        m_captures.visible.push_back(m_hidden == 0 && !hidden);
    }
    if (hidden) {
        ++m_hidden;
    }
    if (kind == GroupKind::Lookahead || kind == GroupKind::Lookbehind) {
        ++m_lookaround;
    }
    if (kind == GroupKind::Lookbehind) {
        ++m_lookbehind;
        // Keeps the deepest nesting seen, not the current one: "(?<=a(?<=b))" raises it to 2, and
        // it stays there when closeGroup lowers m_lookbehind.
        m_result.lookbehindNesting = std::max(m_result.lookbehindNesting, m_lookbehind);
    }
    m_groups.push_back(group);
    // Grows and shrinks in step with m_groups, so that the line feeds of the contents are counted
    // apart from those around the group.
    m_lineFeeds.emplace_back();
}

void RegexTranslator::closeGroup() {
    if (m_groups.empty()) {
        confused("an unmatched closing parenthesis");
        return;
    }
    // A copy, because a reference to the last element would dangle after the pop.
    const Group group = m_groups.back();
    m_groups.pop_back();
    // A lookaround or a definition consumes nothing where it stands.
    const LineFeeds inner = m_lineFeeds.back();
    m_lineFeeds.pop_back();
    const bool consumes = group.kind != GroupKind::Lookahead &&
                          group.kind != GroupKind::Lookbehind && group.kind != GroupKind::Define;
    // This follows the pop, so that the count goes to the enclosing level. The larger figure is
    // taken, not the sum, because a match goes through one alternative only.
    takeLineFeeds(consumes ? std::max(inner.alternativesMost, inner.sequence) : 0);
    exact(")");
    // A condition that fails without a second branch matches empty text. The prefilter must allow
    // that too: "(?(1)a)" becomes "(?:a|)", while "(?(1)a|b)" becomes "(?:a|b)".
    if (group.kind == GroupKind::Conditional) {
        prefilter(group.alternation ? ")" : "|)");
    } else {
        prefilter(")");
    }
    // The closing parenthesis above comes while m_hidden still counts this group, since its
    // opening never reached the prefilter; the empty group comes after the decrement, to be seen.
    // Without it the quantifier in "a(?=b){2}" would fall on the "a", and the prefilter would ask
    // for two of them.
    if (group.hidden) {
        --m_hidden;
        // In place of the group, which a quantifier may follow.
        prefilter("(?:)");
    }
    if (group.kind == GroupKind::Lookahead || group.kind == GroupKind::Lookbehind) {
        --m_lookaround;
    }
    if (group.kind == GroupKind::Lookbehind) {
        --m_lookbehind;
    }
    // Ends whatever "(?i)" and the like set inside the group.
    m_options = group.outer;
    ++m_at;
}

// Leaves m_at just after the opening when a group was pushed, so that its contents are read as
// ordinary items and closeGroup meets the closing parenthesis.
void RegexTranslator::openGroup() {
    const char32_t second = peek(1);
    if (second == '*') {
        verb();
        return;
    }
    if (second != '?') {
        // Under the "n" option plain parentheses do not capture. PCRE2 learns that from the option
        // letters it was given; the prefilter is not given them, so it needs "(?:" for its
        // numbering to agree with `visible`.
        const bool capture = !m_options.noAutoCapture;
        push(GroupKind::Plain, false, capture);
        exact("(");
        prefilter(capture ? "(" : "(?:");
        ++m_at;
        return;
    }
    const char32_t third = peek(2);
    std::u32string name;
    std::size_t end = 0;
    auto namedGroup = [&](std::size_t nameAt, char32_t terminator) {
        if (!readName(nameAt, terminator, name, end)) {
            confused("an unfinished group name");
            return;
        }
        // A named group captures even under the "n" option. The push comes before the name is
        // stored, since it raises m_captureCount to this group's number; a name keeps a list, as
        // several groups may share it.
        push(GroupKind::Plain, false, true);
        m_captures.names[name].push_back(m_captureCount);
        exactVerbatim(m_at, end);
        prefilter("(");
        m_at = end;
    };
    // For openings of fixed length that do not capture. `length` counts the typed characters up to
    // the contents, and `pre` is the prefilter's opening, empty for hidden groups.
    auto simpleGroup = [&](std::size_t length, GroupKind kind, bool hidden, const char* pre) {
        push(kind, hidden, false);
        exactVerbatim(m_at, m_at + length);
        prefilter(pre);
        m_at += length;
    };
    switch (third) {
        case '#':
            // A comment up to the next closing parenthesis.
            end = m_at + 3;
            // A backslash does not protect the parenthesis: "(?#a\)b)" ends right after the
            // backslash, and "b)" is read as pattern.
            while (end < m_typed.size() && m_typed[end] != ')') {
                ++end;
            }
            if (end >= m_typed.size()) {
                confused("an unfinished comment");
                return;
            }
            exactVerbatim(m_at, end + 1);
            m_at = end + 1;
            return;
        case ':':
            simpleGroup(3, GroupKind::Plain, false, "(?:");
            return;
        case '|':
            // push goes on counting each group anew although PCRE2 reuses the numbers here, so
            // backreference() gives up on numbers when this is set.
            m_captures.branchReset = true;
            simpleGroup(3, GroupKind::Plain, false, "(?:");
            return;
        case '>':
            // An atomic group never gives back text it has taken. An ordinary group can, so the
            // prefilter matches at least as much.
            simpleGroup(3, GroupKind::Plain, false, "(?:");
            return;
        case '=':
        case '!':
        case '*':
            // The prefilter goes without the lookahead: with a condition fewer it can match more
            // than PCRE2, not less.
            simpleGroup(3, GroupKind::Lookahead, true, "");
            return;
        case '<':
            // No group name starts with one of these, so the fourth character tells a lookbehind
            // from "(?<name>".
            if (peek(3) == '=' || peek(3) == '!' || peek(3) == '*') {
                simpleGroup(4, GroupKind::Lookbehind, true, "");
                return;
            }
            namedGroup(m_at + 3, '>');
            return;
        case '\'':
            namedGroup(m_at + 3, '\'');
            return;
        case 'P':
            if (peek(3) == '<') {
                namedGroup(m_at + 4, '>');
                return;
            }
            if (peek(3) == '=' || peek(3) == '>') {
                if (!readName(m_at + 4, ')', name, end)) {
                    confused("an unfinished group reference");
                    return;
                }
                if (peek(3) == '=') {
                    backreference(end, std::nullopt, name);
                } else {
                    call(end);
                }
                return;
            }
            confused("an unknown group");
            return;
        case 'R':
        case '&':
        case '+':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // The text read is of no use beyond its end, which is what call() needs. As the whole
            // "(?1)" is taken at once, no group is pushed and closeGroup does not see its
            // parenthesis.
            if (!readName(m_at + 2, ')', name, end)) {
                confused("an unfinished subroutine call");
                return;
            }
            call(end);
            return;
        case '-':
            // A digit after the minus makes a call relative to the current group, as in "(?-1)";
            // otherwise it switches options off, as in "(?-i)".
            if (isDigit(peek(3))) {
                if (!readName(m_at + 2, ')', name, end)) {
                    confused("an unfinished subroutine call");
                    return;
                }
                call(end);
                return;
            }
            options(m_at + 2);
            return;
        case 'C':
            callout();
            return;
        case '(':
            conditional();
            return;
        default:
            options(m_at + 2);
    }
}

// "(?i)", "(?x-s:", "(?^)": option letters for the rest of the group, or a group of its own.
void RegexTranslator::options(std::size_t lettersAt) {
    // A copy, because the old options are still needed: for the comparison of case below and for
    // push to save.
    Options changed = m_options;
    bool unset = false;
    std::size_t i = lettersAt;
    // Clears first and lets the letters after it set anew: "(?^i)" leaves caseless as the only one
    // of these on.
    if (i < m_typed.size() && m_typed[i] == '^') {
        changed.caseless = changed.multiline = changed.dotall = false;
        changed.extended = changed.extendedMore = changed.noAutoCapture = false;
        ++i;
    }
    for (; i < m_typed.size() && m_typed[i] != ')' && m_typed[i] != ':'; ++i) {
        const char32_t letter = m_typed[i];
        const bool on = !unset;
        switch (letter) {
            case '-':
                if (unset) {
                    confused("an option setting PCRE2 refuses");
                    return;
                }
                unset = true;
                break;
            case 'i':
                changed.caseless = on;
                break;
            case 'm':
                changed.multiline = on;
                break;
            case 's':
                changed.dotall = on;
                break;
            case 'n':
                changed.noAutoCapture = on;
                break;
            case 'x':
                // Only a second "x" right after the first turns this on: "(?xx)" sets it, and a
                // later "(?x)" clears it again while `extended` stays. The test against lettersAt
                // keeps the look back within the letters.
                changed.extendedMore = on && i > lettersAt && m_typed[i - 1] == 'x';
                changed.extended = on;
                if (!on) {
                    changed.extendedMore = false;
                }
                break;
            case 'J':
            case 'U':
                break;
            default:
                confused("an unknown group");
                return;
        }
    }
    if (i >= m_typed.size()) {
        confused("an unfinished option setting");
        return;
    }
    // Extended syntax is followed, but the zero-byte analysis takes no chances with it.
    if (changed.extended) {
        m_zero = true;
    }
    std::string caseChange;
    // Case is the one option the prefilter is told of. If it does not change the string stays
    // empty, and "(?s:" becomes a plain "(?:" there; "(?-i:" keeps its letters.
    if (changed.caseless != m_options.caseless) {
        caseChange = changed.caseless ? "i" : "-i";
    }
    exactVerbatim(m_at, i + 1);
    if (m_typed[i] == ')') {
        // No group is pushed, so the setting lasts until the enclosing group closes and restores
        // its outer options.
        m_options = changed;
        if (!caseChange.empty()) {
            prefilter("(?" + caseChange + ")");
        }
    } else {
        push(GroupKind::Plain, false, false);
        m_options = changed;
        prefilter("(?" + caseChange + ":");
    }
    m_at = i + 1;
}

// "(?(condition)yes|no)": the prefilter takes either branch.
void RegexTranslator::conditional() {
    const char32_t first = peek(3);
    if (first == '?' || first == '*') {
        // An assertion as the condition: the group is opened here, the assertion next.
        push(GroupKind::Conditional, false, false);
        exact("(?");
        prefilter("(?:");
        // Stops at the inner parenthesis, which openGroup then reads as an ordinary assertion. In
        // "(?(?=a)b|c)" it is hidden and leaves an empty group, so the prefilter gets
        // "(?:(?:)b|c)".
        m_at += 2;
        return;
    }
    std::u32string condition;
    std::size_t end = 0;
    // The condition goes over whole with its own closing parenthesis, so closeGroup later meets
    // only that of the group.
    if (!readName(m_at + 3, ')', condition, end)) {
        confused("an unfinished condition");
        return;
    }
    if (condition == U"DEFINE") {
        // Groups only called from elsewhere: never matched here.
        push(GroupKind::Define, true, false);
        // Nothing goes to the prefilter until closeGroup leaves an empty group. Captures inside
        // are still counted, as PCRE2 numbers them, but are not visible, so a backreference to one
        // stands for any text.
        exactVerbatim(m_at, end);
        m_at = end;
        return;
    }
    push(GroupKind::Conditional, false, false);
    exactVerbatim(m_at, end);
    prefilter("(?:");
    m_at = end;
}

// "(?C)", "(?C1)", "(?C'text')": callouts, which no callout function sees here.
void RegexTranslator::callout() {
    std::size_t i = m_at + 3;
    const char32_t delimiter = peek(3);
    // A text argument is read before the search for the closing parenthesis because it may hold
    // one itself, as in "(?C'a)b')".
    if (delimiter != NoChar && !isDigit(delimiter) && delimiter != ')') {
        const char32_t closing = delimiter == '{' ? '}' : delimiter;
        ++i;
        while (i < m_typed.size()) {
            if (m_typed[i] == closing) {
                // A doubled delimiter stands for itself inside the text: "(?C'it''s')" goes on
                // past the pair and ends at the last quote.
                if (i + 1 < m_typed.size() && m_typed[i + 1] == closing) {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        ++i;
    }
    while (i < m_typed.size() && m_typed[i] != ')') {
        ++i;
    }
    // Also catches a text argument without its closing delimiter, since i is then beyond the end
    // already.
    if (i >= m_typed.size()) {
        confused("an unfinished callout");
        return;
    }
    exactVerbatim(m_at, i + 1);
    m_at = i + 1;
}

// "(*VERB)", "(*MARK:name)", "(*LIMIT_MATCH=10)", and "(*pla:" and the like, which open groups.
void RegexTranslator::verb() {
    std::size_t i = m_at + 2;
    std::u32string name;
    while (i < m_typed.size() && (isAsciiAlnum(m_typed[i]) || m_typed[i] == '_')) {
        name += m_typed[i];
        ++i;
    }
    const char32_t after = i < m_typed.size() ? m_typed[i] : NoChar;
    // A colon alone does not make a group: "(*MARK:name)" has one too, so the name must be in one
    // of the lists, or the reading goes on below.
    if (after == ':') {
        static const std::u32string lookaheads[] = {U"pla",   U"positive_lookahead",
                                                    U"napla", U"non_atomic_positive_lookahead",
                                                    U"nla",   U"negative_lookahead"};
        static const std::u32string lookbehinds[] = {U"plb",   U"positive_lookbehind",
                                                     U"naplb", U"non_atomic_positive_lookbehind",
                                                     U"nlb",   U"negative_lookbehind"};
        static const std::u32string plain[] = {U"atomic", U"sr", U"script_run", U"asr",
                                               U"atomic_script_run"};
        auto in = [&](const auto& names) {
            return std::find(std::begin(names), std::end(names), name) != std::end(names);
        };
        if (in(lookaheads) || in(lookbehinds) || in(plain)) {
            const GroupKind kind = in(lookaheads)    ? GroupKind::Lookahead
                                   : in(lookbehinds) ? GroupKind::Lookbehind
                                                     : GroupKind::Plain;
            // These are treated like their short forms in openGroup: lookarounds are hidden, and
            // atomic groups and script runs become plain groups, which drops a restriction and so
            // can only widen the prefilter.
            const bool hidden = kind != GroupKind::Plain;
            push(kind, hidden, false);
            exactVerbatim(m_at, i + 1);
            prefilter(hidden ? "" : "(?:");
            m_at = i + 1;
            return;
        }
    }
    while (i < m_typed.size() && m_typed[i] != ')') {
        ++i;
    }
    if (i >= m_typed.size()) {
        confused("an unfinished verb");
        return;
    }
    exactVerbatim(m_at, i + 1);
    m_at = i + 1;
    static const std::u32string harmless[] = {U"FAIL",
                                              U"F",
                                              U"COMMIT",
                                              U"PRUNE",
                                              U"SKIP",
                                              U"THEN",
                                              U"MARK",
                                              U"",
                                              U"UTF",
                                              U"UCP",
                                              U"NOTEMPTY",
                                              U"NOTEMPTY_ATSTART",
                                              U"NO_JIT",
                                              U"NO_START_OPT",
                                              U"NO_AUTO_POSSESS",
                                              U"NO_DOTSTAR_ANCHOR",
                                              U"LIMIT_MATCH",
                                              U"LIMIT_DEPTH",
                                              U"LIMIT_HEAP",
                                              U"LIMIT_RECURSION"};
    // The name was read without its argument, so "(*LIMIT_MATCH=10)" is looked up as
    // "LIMIT_MATCH".
    if (std::find(std::begin(harmless), std::end(harmless), name) != std::end(harmless)) {
        // They only narrow what PCRE2 finds, or fail it outright.
        return;
    }
    if (name == U"ACCEPT") {
        // The match ends where it is reached, which the prefilter cannot tell.
        m_accepts = true;
        consume();
        // "a(*ACCEPT)b" matches a lone "a", while a prefilter built from the items around the verb
        // would ask for "ab".
        refusePrefilter("(*ACCEPT)");
        return;
    }
    // Other line break conventions, or a verb PCRE2 refuses.
    m_zero = true;
    // After "(*CR)", for one, PCRE2's "\N" takes a line feed, which the "[^\n]" that escape()
    // writes for the prefilter would miss.
    refusePrefilter("a verb that changes line breaks");
}

}  // namespace tarvel::regex
