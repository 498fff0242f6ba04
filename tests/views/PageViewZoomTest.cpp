// The page view at its zoom steps: the page is the printed page scaled, every
// element (staff lines, heads, clefs, digits, texts, the title block) together.
#include "views/PageViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"

#include "commands/CommandIds.h"
#include "layout/SongPages.h"
#include "shell/Global.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int kQuarter = 96;
// The filled note head of the staff font.
constexpr int kFilledHead = 207;

class PageViewZoom : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        // C4 under the treble staff, then notes up to above it and a rest.
        std::vector<nvtest::PlacedNote> notes;
        int tick = 0;
        for (const int key : {60, 64, 67, 72, 76, 79, 84, 88, 62, 65, 69, 74}) {
            notes.push_back({tick, kQuarter, key});
            tick += key == 88 ? 2 * kQuarter : kQuarter;
        }
        OpenMidiFile({notes});
        ShowOpenedSong(2);
        Frame().OnCommand(commands::kWindowPageView);
        for (QWidget* child : Frame().findChildren<QWidget*>()) {
            if (m_view == nullptr)
                m_view = dynamic_cast<CPageViewCtrl*>(child);
        }
        ASSERT_NE(m_view, nullptr);
    }

    void TearDown() override {
        if (m_view != nullptr)
            ZoomTo(1.0f);
        CScrollRowsTest::TearDown();
    }

    void ZoomTo(float zoom) {
        while (Global::Instance().Pages().PageZoom() < zoom)
            m_view->ZoomIn();
        while (Global::Instance().Pages().PageZoom() > zoom)
            m_view->ZoomOut();
    }

    // What the view draws of the page at the zoom.
    std::vector<gdi::DrawCommand> DrawnAt(float zoom) {
        ZoomTo(zoom);
        EXPECT_FLOAT_EQ(Global::Instance().Pages().PageZoom(), zoom);
        gdi::CDcState dc;
        m_view->DrawPageContent(dc);
        return dc.Commands();
    }

    CPageViewCtrl* m_view = nullptr;
};

// The staff lines of the first staff (y top to bottom) and the ledger lines
// under it, of a page's drawing.
struct StaffReading {
    std::vector<int> lines;
    std::vector<gdi::DrawCommand> ledgersBelow;
};

StaffReading ReadFirstStaff(const std::vector<gdi::DrawCommand>& commands, float zoom) {
    StaffReading reading;
    const auto horizontal = [](const gdi::DrawCommand& c) {
        return c.kind == gdi::DrawCommand::Kind::Line && c.pos.y() == c.end.y();
    };
    const gdi::DrawCommand* first = nullptr;
    for (const gdi::DrawCommand& c : commands) {
        if (horizontal(c) && std::abs(c.end.x() - c.pos.x()) > 300 * zoom) {
            first = &c;
            break;
        }
    }
    if (first == nullptr)
        return reading;
    std::set<int> ys;
    for (const gdi::DrawCommand& c : commands) {
        if (horizontal(c) && c.pos.x() == first->pos.x() && c.end.x() == first->end.x() && c.pos.y() >= first->pos.y())
            ys.insert(c.pos.y());
    }
    // The first five lines at one spacing.
    const std::vector<int> sorted(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 4 < sorted.size() && reading.lines.empty(); ++i) {
        const int spacing = sorted[i + 1] - sorted[i];
        bool even = true;
        for (std::size_t k = i + 1; k < i + 4; ++k)
            even = even && std::abs(sorted[k + 1] - sorted[k] - spacing) <= 1;
        if (even)
            reading.lines.assign(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                                 sorted.begin() + static_cast<std::ptrdiff_t>(i + 5));
    }
    if (reading.lines.size() < 5)
        return reading;
    const int bottom = reading.lines.back();
    const int gap = reading.lines[1] - reading.lines[0];
    for (const gdi::DrawCommand& c : commands) {
        const int length = std::abs(c.end.x() - c.pos.x());
        if (horizontal(c) && length > 0 && length < 30 * zoom && c.pos.y() > bottom && c.pos.y() <= bottom + 3 * gap)
            reading.ledgersBelow.push_back(c);
    }
    return reading;
}

int Scaled(int value, float zoom) { return static_cast<int>(std::lround(static_cast<double>(value) * zoom)); }

void ExpectScaled(QPoint drawn, QPoint atOne, float zoom, const char* what, std::size_t index) {
    EXPECT_NEAR(drawn.x(), Scaled(atOne.x(), zoom), 1) << what << " x of command " << index << " at " << zoom;
    EXPECT_NEAR(drawn.y(), Scaled(atOne.y(), zoom), 1) << what << " y of command " << index << " at " << zoom;
}

TEST_F(PageViewZoom, EveryElementScalesWithTheZoomAndNothingElseChanges) {
    CTitle& title = SongPages(Song()).GetTitle();
    const std::vector<CSymbolBase*> shown = title.VisibleItems();
    for (const CTitle::ShownItem item : {CTitle::kShownTitle, CTitle::kShownTempo})
        ASSERT_NE(std::find(shown.begin(), shown.end(), &title.GetShownItem(item)), shown.end()) << item;
    const std::vector<gdi::DrawCommand> atOne = DrawnAt(1.0f);
    ASSERT_GT(atOne.size(), 50u);
    for (const float zoom : {0.5f, 2.0f, 4.0f}) {
        const std::vector<gdi::DrawCommand> drawn = DrawnAt(zoom);
        ASSERT_EQ(drawn.size(), atOne.size()) << "the same commands at " << zoom;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const gdi::DrawCommand& c = drawn[i];
            const gdi::DrawCommand& one = atOne[i];
            ASSERT_EQ(c.kind, one.kind) << i << " at " << zoom;
            EXPECT_EQ(c.text, one.text) << i << " at " << zoom;
            EXPECT_EQ(c.code, one.code) << i << " at " << zoom;
            EXPECT_EQ(c.face, one.face) << i << " at " << zoom;
            ExpectScaled(c.pos, one.pos, zoom, "start", i);
            ExpectScaled(c.end, one.end, zoom, "end", i);
            // The cell height at 100 % is itself rounded: its half pixel scales too.
            EXPECT_NEAR(c.cellHeight, one.cellHeight * zoom, 0.5 * zoom + 1.0)
                << "text size of " << i << " at " << zoom;
            const QRectF box = c.path.boundingRect();
            const QRectF boxAtOne = one.path.boundingRect();
            EXPECT_NEAR(box.width(), boxAtOne.width() * zoom, 1.0) << "path of " << i << " at " << zoom;
            EXPECT_NEAR(box.top(), boxAtOne.top() * zoom, 1.0) << "path of " << i << " at " << zoom;
        }
    }
}

TEST_F(PageViewZoom, MiddleCStandsOnTheLedgerLineUnderTheTrebleStaffAtEveryZoom) {
    // The head's cell top from its ledger line at zoom 1, which the zoom scales.
    std::optional<int> headFromLedger;
    for (const float zoom : {1.0f, 0.5f, 2.0f, 4.0f}) {
        const std::vector<gdi::DrawCommand> drawn = DrawnAt(zoom);
        const StaffReading staff = ReadFirstStaff(drawn, zoom);
        ASSERT_EQ(staff.lines.size(), 5u) << zoom;
        const int gap = staff.lines[1] - staff.lines[0];
        EXPECT_NEAR(gap, 8 * zoom, 1) << "a staff space at " << zoom;
        ASSERT_FALSE(staff.ledgersBelow.empty()) << zoom;
        const gdi::DrawCommand& ledger = staff.ledgersBelow.front();
        EXPECT_NEAR(ledger.pos.y() - staff.lines.back(), gap, 1) << "one space under the bottom line at " << zoom;
        // The first head of the staff is C4's, drawn across its ledger line.
        const auto head = std::find_if(drawn.begin(), drawn.end(), [&](const gdi::DrawCommand& c) {
            return c.code == kFilledHead && c.pos.y() > staff.lines.front() - 6 * gap;
        });
        ASSERT_NE(head, drawn.end()) << zoom;
        EXPECT_LT(head->pos.x(), ledger.end.x()) << zoom;
        EXPECT_GT(head->pos.x(), ledger.pos.x() - gap) << zoom;
        if (!headFromLedger)
            headFromLedger = head->pos.y() - ledger.pos.y();
        EXPECT_NEAR(head->pos.y() - ledger.pos.y(), *headFromLedger * zoom, 1.5) << "the head's height at " << zoom;
    }
}

} // namespace
