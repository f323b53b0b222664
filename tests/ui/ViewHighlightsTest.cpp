// Ranges of bytes highlighted as hits and marks, as the view paints them in both ways of showing
// the text, under the selection.
#include "HostedView.h"
#include "RegionView.h"
#include "ViewMenu.h"
#include "ViewPainter.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tarvel {
namespace {

class ViewHighlights : public test::HostedView {
protected:
    void SetUp() override {
        HostedView::SetUp();
        m_view->setBytes(Text);
    }

    // The view as drawn, without the caret; the colours are those of a view without the focus.
    QImage drawn() {
        m_view->clearFocus();
        return m_view->viewport()->grab().toImage();
    }

    // The colour that fills most of `area`, a cell or a pair of them: the background, whatever
    // the glyph drawn on it. Its edges are left out, as they may be shared with the next cell.
    static QRgb fillOf(const QImage& image, const QRect& area) {
        std::map<QRgb, int> counts;
        const QRect inner = area.adjusted(1, 1, -1, -1);
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    QRgb inactive(QPalette::ColorRole role) const {
        return m_view->palette().color(QPalette::Inactive, role).rgb();
    }

    static QRgb colorOf(HighlightKind kind) { return ViewPainter::highlightColor(kind).rgb(); }

    // The cells a byte has in the byte view: its pair, its character.
    QRect pairOf(std::size_t at) const { return m_view->cellRect(at); }
    QRect charOf(std::size_t at) const {
        const HexLayout& rows = m_view->hexLayout();
        const auto byte = static_cast<std::int64_t>(at);
        return m_view->hexCellRect(rows.rowOf(byte), rows.charColumn(rows.columnOf(byte)));
    }

    // "alpha beta" and its line break are bytes 0 to 10, "gamma delta" 11 to 21.
    static inline const std::string Text = "alpha beta\ngamma delta";
};

TEST_F(ViewHighlights, RangesShowInBothViewsAndTheSelectionOverThem) {
    // Nothing is highlighted until ranges are given.
    const QImage plain = drawn();
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            ASSERT_NE(plain.pixel(x, y), colorOf(HighlightKind::Hit));
            ASSERT_NE(plain.pixel(x, y), colorOf(HighlightKind::Mark));
        }
    }

    // "beta" and "delta" as hits, "al" and the line break with the "g" after it as marks.
    m_view->setHighlights(HighlightKind::Hit, {{17, 22}, {6, 10}});
    m_view->setHighlights(HighlightKind::Mark, {{0, 2}, {10, 12}});
    // Bytes 7 and 8 ("et") selected by the keys, over the hit.
    m_view->setFocus();
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(m_view, Qt::Key_Right);
    }
    QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(m_view->selectedText(), QStringLiteral("et"));

    const QRgb hit = colorOf(HighlightKind::Hit);
    const QRgb mark = colorOf(HighlightKind::Mark);
    const QRgb selected = inactive(QPalette::Highlight);
    const QRgb none = inactive(QPalette::Base);
    // Else the cells below could not tell them apart.
    ASSERT_EQ(std::set<QRgb>({hit, mark, selected, none}).size(), 4u);
    const struct {
        std::size_t byte;
        QRgb fill;
    } cells[] = {
        {0, mark}, {1, mark},  {2, none},  {5, none},  {6, hit},   {7, selected}, {8, selected},
        {9, hit},  {10, mark}, {11, mark}, {12, none}, {16, none}, {17, hit},     {21, hit},
    };

    const QImage text = drawn();
    for (const auto& cell : cells) {
        EXPECT_EQ(fillOf(text, m_view->cellRect(cell.byte)), cell.fill)
            << "text, byte " << cell.byte;
    }

    test::chooseView(m_view, QStringLiteral("Байты"));
    ASSERT_EQ(m_view->viewMode(), ViewMode::Hex);
    const QImage bytes = drawn();
    for (const auto& cell : cells) {
        EXPECT_EQ(fillOf(bytes, pairOf(cell.byte)), cell.fill) << "pair of byte " << cell.byte;
        EXPECT_EQ(fillOf(bytes, charOf(cell.byte)), cell.fill) << "character of byte " << cell.byte;
    }

    // A new text comes without the old one's highlights.
    m_view->setBytes("alpha beta");
    EXPECT_EQ(fillOf(drawn(), pairOf(6)), none);
}

}  // namespace
}  // namespace tarvel
