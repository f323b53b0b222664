// What the walk over the typed expression learns for the scan rather than for either engine: the
// shorter forms of the prefilter (its head and its literal tail) and the most line feeds a match
// can consume.
#include "search/RegexTranslator.h"

#include <algorithm>
#include <string>
#include <string_view>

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
            m_top.back().end = before;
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
    for (std::size_t i = 0; i < m_top.size(); ++i) {
        m_top[i].next = i + 1 < m_top.size() ? m_top[i + 1].start : whole.size();
        if (!m_top[i].quantified) {
            m_top[i].end = m_top[i].next;
        }
    }
    // The head: trailing items that may be left out go; the last that must stay is kept its
    // least number of times.
    std::size_t keep = whole.size();
    std::string repeat;
    for (auto item = m_top.rbegin(); item != m_top.rend() && item->quantified; ++item) {
        const std::size_t least =
            leastRepeats(std::string_view(whole).substr(item->end, item->next - item->end));
        if (least > 0) {
            keep = item->end;
            if (least > 1) {
                repeat.append("{").append(std::to_string(least)).append("}");
            }
            break;
        }
        keep = item->start;
    }
    // A head that is the whole expression again ("x{2}") is no shorter form.
    if (keep < whole.size() && keep > 0 && whole.substr(0, keep) + repeat != whole) {
        m_result.prefilterHead = whole.substr(0, keep) + repeat;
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
