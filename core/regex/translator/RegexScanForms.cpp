// What the walk over the typed expression learns for the scan rather than for either engine: the
// shorter forms of the prefilter (its head and its literal tail) and the most line feeds a match
// can consume.
#include "regex/translator/RegexTranslator.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace tarvel::regex {

void RegexTranslator::takeLineFeeds(int count) {
    LineFeeds& feeds = m_lineFeeds.back();
    feeds.sequence = std::min(feeds.sequence + count, ManyLineFeeds);
    feeds.last = count;
}

// The last item taken up to `most` times in all.
void RegexTranslator::repeatLast(int most) {
    LineFeeds& feeds = m_lineFeeds.back();
    const long long repeated =
        std::min<long long>(static_cast<long long>(feeds.last) * most, ManyLineFeeds);
    feeds.sequence = static_cast<int>(
        std::min<long long>(feeds.sequence - feeds.last + repeated, ManyLineFeeds));
    feeds.last = static_cast<int>(repeated);
}

void RegexTranslator::nextAlternative() {
    LineFeeds& feeds = m_lineFeeds.back();
    feeds.alternativesMost = std::max(feeds.alternativesMost, feeds.sequence);
    feeds.sequence = 0;
    feeds.last = 0;
}

// One step of the walk outside groups: a quantifier belongs to the item before it, anything else
// that writes to the prefilter starts an item (a group's item runs to its end).
void RegexTranslator::noteTopItem(char32_t c, std::size_t before, int unitsBefore) {
    const bool quantifier =
        c == '*' || c == '+' || c == '?' || (c == '{' && m_units == unitsBefore);
    if (quantifier) {
        if (!m_top.empty() && !m_top.back().quantified) {
            m_top.back().quantified = true;
            m_top.back().quantifierStart = before;
        }
        return;
    }
    if (m_result.prefilter.size() == before && c != '(') {
        return;  // white space or a comment in extended mode, an option letter
    }
    TopItem item;
    item.start = before;
    item.character = m_units == unitsBefore + 1 && c != '(' && c != '[';
    item.letter = item.character && (isAsciiLetter(c) || c >= 0x80);
    m_top.push_back(item);
}

namespace {

// The least count of a quantifier's text ("+", "*?", "{3,}"...).
std::size_t leastRepeats(std::string_view quantifier) {
    if (quantifier.empty() || quantifier[0] != '{') {
        return !quantifier.empty() && quantifier[0] == '+' ? 1 : 0;
    }
    std::size_t least = 0;
    for (std::size_t i = 1; i < quantifier.size() && quantifier[i] >= '0' && quantifier[i] <= '9';
         ++i) {
        least = std::min<std::size_t>(least * 10 + (quantifier[i] - '0'), 100000);
    }
    return least;
}

}  // namespace

void RegexTranslator::writeHeadAndTail() {
    const std::string& whole = m_result.prefilter;
    // The head: trailing items that may be left out go; the last that must stay is kept its
    // least number of times.
    std::size_t keep = whole.size();
    std::string repeat;
    for (std::size_t i = m_top.size(); i-- > 0 && m_top[i].quantified;) {
        const std::size_t next = i + 1 < m_top.size() ? m_top[i + 1].start : whole.size();
        const std::size_t quantifier = m_top[i].quantifierStart;
        const std::size_t least =
            leastRepeats(std::string_view(whole).substr(quantifier, next - quantifier));
        if (least > 0) {
            keep = quantifier;
            if (least > 1) {
                repeat.append("{").append(std::to_string(least)).append("}");
            }
            break;
        }
        keep = m_top[i].start;
    }
    // A head that is the whole expression again ("x{2}") is no shorter form.
    std::string head = whole.substr(0, keep) + repeat;
    if (keep > 0 && head != whole) {
        m_result.prefilterHead = std::move(head);
    }
    // The tail: the plain characters that end the expression, unless an option letter has
    // changed their case from the database's.
    if (m_options.caseless != m_caselessAtStart) {
        return;
    }
    std::size_t characters = 0;
    bool letter = false;
    std::size_t tailStart = whole.size();
    for (auto item = m_top.rbegin(); item != m_top.rend() && item->character && !item->quantified;
         ++item) {
        ++characters;
        letter = letter || item->letter;
        tailStart = item->start;
    }
    if (characters >= 4 && letter) {
        m_result.prefilterTail = whole.substr(tailStart);
    }
}

}  // namespace tarvel::regex
