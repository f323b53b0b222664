/*
 * Finds, for a range of characters, the other-case partners that the two regex libraries do not
 * agree on, by cutting the range against each run of a fixed table and shifting what is left. This
 * matters because PCRE2 is asked only about ends the prefilter reports, so a partner the prefilter
 * does not know could cost a match. Ordinary partners are not returned: 0x0432 gives 0x1C80 but
 * not 0x0412.
 */
#include "regex/translator/PrefilterCaseGaps.h"

#include <algorithm>
#include <cstdint>

namespace tarvel {
namespace {

// Characters first..last, every step-th, whose missing partner lies delta away. Found by matching
// every cased character against every other in both libraries (PCRE2 10.42 with Unicode 14,
// Vectorscan 5.4); most are letters that Unicode 8 to 14 added or gave a case (Cherokee lower
// case, Georgian Mtavruli, old Cyrillic forms of в, д, о, с, т, ъ, ѣ, ꙋ).
struct GapRun {
    char32_t first;
    char32_t last;
    // Signed, since each link is listed from both its ends: 0x10D0 leads to 0x1C90 by 3008, and
    // 0x1C90 back by -3008.
    std::int32_t delta;
    // 2 where the two cases alternate, as from 0xA7B4, whose partner is 0xA7B5.
    std::uint8_t step;
};

// Runs may overlap, because a character can have several partners: 0x0422 stands in two runs and
// leads to both 0x1C84 and 0x1C85. A lookup therefore has to go through the whole table.
constexpr GapRun GapRuns[] = {
    {0x026A, 0x026A, 42308, 1},  {0x0282, 0x0282, 42307, 1},  {0x029D, 0x029D, 42261, 1},
    {0x0412, 0x0412, 6254, 1},   {0x0414, 0x0414, 6253, 1},   {0x041E, 0x041E, 6244, 1},
    {0x0421, 0x0422, 6242, 1},   {0x0422, 0x0422, 6243, 1},   {0x042A, 0x042A, 6236, 1},
    {0x0432, 0x0432, 6222, 1},   {0x0434, 0x0434, 6221, 1},   {0x043E, 0x043E, 6212, 1},
    {0x0441, 0x0442, 6210, 1},   {0x0442, 0x0442, 6211, 1},   {0x044A, 0x044A, 6204, 1},
    {0x0462, 0x0462, 6181, 1},   {0x0463, 0x0463, 6180, 1},   {0x10D0, 0x10FA, 3008, 1},
    {0x10FD, 0x10FF, 3008, 1},   {0x13A0, 0x13EF, 38864, 1},  {0x13F0, 0x13F5, 8, 1},
    {0x13F8, 0x13FD, -8, 1},     {0x1C80, 0x1C80, -6222, 1},  {0x1C80, 0x1C80, -6254, 1},
    {0x1C81, 0x1C81, -6221, 1},  {0x1C81, 0x1C81, -6253, 1},  {0x1C82, 0x1C82, -6212, 1},
    {0x1C82, 0x1C82, -6244, 1},  {0x1C83, 0x1C84, -6210, 1},  {0x1C83, 0x1C84, -6242, 1},
    {0x1C84, 0x1C84, 1, 1},      {0x1C85, 0x1C85, -1, 1},     {0x1C85, 0x1C85, -6243, 1},
    {0x1C85, 0x1C85, -6211, 1},  {0x1C86, 0x1C86, -6204, 1},  {0x1C86, 0x1C86, -6236, 1},
    {0x1C87, 0x1C87, -6180, 1},  {0x1C87, 0x1C87, -6181, 1},  {0x1C88, 0x1C88, 35267, 1},
    {0x1C88, 0x1C88, 35266, 1},  {0x1C90, 0x1CBA, -3008, 1},  {0x1CBD, 0x1CBF, -3008, 1},
    {0x1D8E, 0x1D8E, 35384, 1},  {0x2C2F, 0x2C2F, 48, 1},     {0x2C5F, 0x2C5F, -48, 1},
    {0xA64A, 0xA64A, -35266, 1}, {0xA64B, 0xA64B, -35267, 1}, {0xA794, 0xA794, 48, 1},
    {0xA7AE, 0xA7AE, -42308, 1}, {0xA7B2, 0xA7B2, -42261, 1}, {0xA7B3, 0xA7B3, 928, 1},
    {0xA7B4, 0xA7C2, 1, 2},      {0xA7B5, 0xA7C3, -1, 2},     {0xA7C4, 0xA7C4, -48, 1},
    {0xA7C5, 0xA7C5, -42307, 1}, {0xA7C6, 0xA7C6, -35384, 1}, {0xA7C7, 0xA7C9, 1, 2},
    {0xA7C8, 0xA7CA, -1, 2},     {0xA7D0, 0xA7D0, 1, 1},      {0xA7D1, 0xA7D1, -1, 1},
    {0xA7D6, 0xA7D8, 1, 2},      {0xA7D7, 0xA7D9, -1, 2},     {0xA7F5, 0xA7F5, 1, 1},
    {0xA7F6, 0xA7F6, -1, 1},     {0xAB53, 0xAB53, -928, 1},   {0xAB70, 0xABBF, -38864, 1},
    {0x104B0, 0x104D3, 40, 1},   {0x104D8, 0x104FB, -40, 1},  {0x10570, 0x1057A, 39, 1},
    {0x1057C, 0x1058A, 39, 1},   {0x1058C, 0x10592, 39, 1},   {0x10594, 0x10595, 39, 1},
    {0x10597, 0x105A1, -39, 1},  {0x105A3, 0x105B1, -39, 1},  {0x105B3, 0x105B9, -39, 1},
    {0x105BB, 0x105BC, -39, 1},  {0x10C80, 0x10CB2, 64, 1},   {0x10CC0, 0x10CF2, -64, 1},
    {0x16E40, 0x16E5F, 32, 1},   {0x16E60, 0x16E7F, -32, 1},  {0x1E900, 0x1E921, 34, 1},
    {0x1E922, 0x1E943, -34, 1},
};

}  // namespace

// Both ends are inclusive, in the argument and in the pairs returned. The pairs are neither sorted
// nor merged and may repeat: a range holding 0x0412 and 0x0432 gives 0x1C80 twice. A range with
// first above last gives none.
std::vector<std::pair<char32_t, char32_t>> prefilterCaseGaps(char32_t first, char32_t last) {
    std::vector<std::pair<char32_t, char32_t>> partners;
    for (const GapRun& run : GapRuns) {
        // For 0x10F0 to 0x1100, the run 0x10D0 to 0x10FA is cut to 0x10F0 to 0x10FA and gives
        // 0x1CB0 to 0x1CBA.
        const char32_t from = std::max(first, run.first);
        const char32_t to = std::min(last, run.last);
        if (from > to) {
            continue;
        }
        if (run.step == 1) {
            // A negative delta works through unsigned wraparound: 0x13F8 with -8 gives 0x13F0.
            partners.emplace_back(from + run.delta, to + run.delta);
            continue;
        }
        // Counts from the run's own first character to keep in step with it. For 0xA7B5 alone, the
        // run from 0xA7B4 rightly gives nothing; starting at `from` would add 0xA7B6 as a false
        // partner.
        for (char32_t code = run.first; code <= to; code += run.step) {
            if (code >= from) {
                partners.emplace_back(code + run.delta, code + run.delta);
            }
        }
    }
    return partners;
}

}  // namespace tarvel
