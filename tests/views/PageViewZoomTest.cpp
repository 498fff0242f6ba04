// The page view at its zoom steps: the page is the printed page scaled, every
// element (staff lines, heads, clefs, digits, texts, the title block) together;
// it reads back into the same notes, and a click finds what is drawn under it.
#include "views/PageViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/NotationReadback.h"
#include "tests/support/SongTicks.h"
#include "tests/support/StaffGlyphs.h"

#include "commands/CommandIds.h"
#include "layout/SongPages.h"
#include "shell/Global.h"
#include "symbols/LabelCtrl.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

using nvtest::kFilledHead;
using nvtest::kQuarter;

// Checks that the page drawn at 50, 200 and 400 % is the page drawn at 100 % with its coordinates
// multiplied, and that a click still hits what is drawn. The tests open one twelve-note song, step
// the view to a zoom and record its drawing as a list of commands. They then compare that list
// with the one at 100 %, measure the staff in it, or read it back into notes whose ink boxes give
// the points to click. The zoom is held by the global pages object, not by the test, so it has to
// be put back after each test.
class PageViewZoom : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        // C4 under the treble staff, then notes up to above it and a rest.
        std::vector<nvtest::PlacedNote> notes;
        int tick = 0;
        // Twelve quarter notes in a single line: C4 up to E6 (88), then D4 to D5. With one note at
        // a time, the n-th drawn note can be matched with the n-th note-on of the track.
        for (const int key : {60, 64, 67, 72, 76, 79, 84, 88, 62, 65, 69, 74}) {
            notes.push_back({tick, kQuarter, key});
            // The quarter left free after 88 makes the rest: 88 starts at 7 * kQuarter, the rest
            // at 8 and 62 at 9. The tests that count notes have to skip it.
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

    // The zoom outlives the test in the global instance, so it goes back to 100 % while the view
    // still exists, before the base class tears down. m_view is null if SetUp failed before
    // finding it.
    void TearDown() override {
        if (m_view != nullptr)
            ZoomTo(1.0f);
        CScrollRowsTest::TearDown();
    }

    // Walks the view's own zoom steps, up and then down, so the target must be a step the view can
    // reach: a value between two steps ends on a neighbouring one, and one beyond the range would
    // never end the loop. From 0.5 to 2.0 just the first loop runs, from 4.0 to 1.0 just the
    // second.
    void ZoomTo(float zoom) {
        while (Global::Instance().Pages().ViewZoom() < zoom)
            m_view->ZoomIn();
        while (Global::Instance().Pages().ViewZoom() > zoom)
            m_view->ZoomOut();
    }

    // What the view draws of the page at the zoom.
    std::vector<gdi::DrawCommand> DrawnAt(float zoom) {
        ZoomTo(zoom);
        // EXPECT rather than ASSERT, because a googletest ASSERT cannot stand in a function that
        // returns a value. A zoom that missed its step is reported here, before the differences it
        // causes.
        EXPECT_FLOAT_EQ(Global::Instance().Pages().ViewZoom(), zoom);
        gdi::CDcState dc;
        m_view->DrawPageContent(dc);
        return dc.Commands();
    }

    // The page shown as the fidelity reader reads it: each staff over its
    // numbered row.
    void ShowStaffAboveNumbered() {
        SetScoreType(3);
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
        CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
        // The pages are laid out again after the score has been refreshed in its new type, and bar
        // 0 is selected last, on the new layout. ReadAt relies on there being a current row that
        // it can select again.
        pages.Relayout();
        pages.SelectAtBar(0);
    }

    // The rows the view's drawing at the zoom reads back into, drawn as the
    // page prints: without the selected row's ruler, whose bar numbers are
    // no notes. The row is selected again afterwards.
    std::vector<nvtest::ReadRow> ReadAt(float zoom) {
        ZoomTo(zoom);
        CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
        pages.DeselectAll();
        gdi::CDcState dc;
        m_view->DrawPageContent(dc);
        // Selected again as soon as the drawing is recorded; the reading below works on the
        // recorded commands alone and does not depend on the selection.
        pages.SelectCurrentRow();
        return nvtest::ReadBackPage(dc.Commands(), zoom).rows;
    }

    // The pointer moved to the point of the view; then a left click there.
    void PointAt(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void ClickAt(QPoint at) {
        // The move comes first, as with a real mouse, so the view has seen the pointer at this
        // point before the button goes down.
        PointAt(at);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // The held buttons are the state after the event, as Qt defines them: the press already
        // counts the left button, the release no longer does.
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack and a test can check the result on its next line.
        QCoreApplication::sendEvent(m_view, &event);
    }

    CPageViewCtrl* m_view = nullptr;
};

// The staff lines of the first staff (y top to bottom) and the ledger lines
// under it, of a page's drawing.
struct StaffReading {
    // Five values when a staff was found, otherwise empty; callers check the size before indexing.
    std::vector<int> lines;
    std::vector<gdi::DrawCommand> ledgersBelow;
};

// Takes the first long horizontal line as a reference, gathers the lines of the same extent at or
// below it, picks the first five evenly spaced ones as the staff, and then looks for short lines
// just under them. The length limits are given at 100 % and grow with the zoom.
StaffReading ReadFirstStaff(const std::vector<gdi::DrawCommand>& commands, float zoom) {
    StaffReading reading;
    const auto horizontal = [](const gdi::DrawCommand& c) {
        return c.kind == gdi::DrawCommand::Kind::Line && c.pos.y() == c.end.y();
    };
    const gdi::DrawCommand* first = nullptr;
    for (const gdi::DrawCommand& c : commands) {
        // Length tells staff lines from ledger lines: over 300 pixels at 100 %, so over 150 at 50
        // %, while a ledger line stays under 30 and 15.
        if (horizontal(c) && std::abs(c.end.x() - c.pos.x()) > 300 * zoom) {
            first = &c;
            break;
        }
    }
    if (first == nullptr)
        return reading;
    // The set sorts the heights and merges lines drawn twice at one height, which would otherwise
    // give a spacing of 0.
    std::set<int> ys;
    for (const gdi::DrawCommand& c : commands) {
        if (horizontal(c) && c.pos.x() == first->pos.x() && c.end.x() == first->end.x() && c.pos.y() >= first->pos.y())
            ys.insert(c.pos.y());
    }
    // The first five lines at one spacing.
    const std::vector<int> sorted(ys.begin(), ys.end());
    // A window of five slides down until its spacings agree within a pixel, the slack that
    // rounding needs at small zooms. With heights 40, 100, 108, 116, 124, 132 the first window
    // fails (60 against 8) and the second gives the staff from 100 to 132. Writing i + 4 < size
    // keeps the unsigned arithmetic from wrapping when there are fewer than five lines.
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
        // Three spaces down is the limit, which keeps short lines farther down the page out. With
        // the bottom line at 132 and a gap of 8, heights 133 to 156 count.
        if (horizontal(c) && length > 0 && length < 30 * zoom && c.pos.y() > bottom && c.pos.y() <= bottom + 3 * gap)
            reading.ledgersBelow.push_back(c);
    }
    return reading;
}

// Rounds to the nearest pixel, halves away from zero: 101 at 0.5 is 50.5 and becomes 51.
int Scaled(int value, float zoom) { return static_cast<int>(std::lround(static_cast<double>(value) * zoom)); }

// Each coordinate may be one pixel off, since the drawing may round at another stage than Scaled
// does: for 101 at 0.5, 50 to 52 pass.
void ExpectScaled(QPoint drawn, QPoint atOne, float zoom, const char* what, std::size_t index) {
    EXPECT_NEAR(drawn.x(), Scaled(atOne.x(), zoom), 1) << what << " x of command " << index << " at " << zoom;
    EXPECT_NEAR(drawn.y(), Scaled(atOne.y(), zoom), 1) << what << " y of command " << index << " at " << zoom;
}

TEST_F(PageViewZoom, EveryElementScalesWithTheZoomAndNothingElseChanges) {
    CTitle& title = SongPages(Song()).GetTitle();
    // The title and the tempo must be visible first, or the comparison below would pass without
    // having covered the title block.
    const std::vector<CSymbolBase*> shown = title.VisibleItems();
    for (const CTitle::ShownItem item : {CTitle::kShownTitle, CTitle::kShownTempo})
        ASSERT_NE(std::find(shown.begin(), shown.end(), &title.GetShownItem(item)), shown.end()) << item;
    const std::vector<gdi::DrawCommand> atOne = DrawnAt(1.0f);
    // Guards against a nearly empty drawing, for which the loops below would have little or
    // nothing to compare.
    ASSERT_GT(atOne.size(), 50u);
    for (const float zoom : {0.5f, 2.0f, 4.0f}) {
        const std::vector<gdi::DrawCommand> drawn = DrawnAt(zoom);
        // Commands are paired by index, so an equal count is required before the loop reads
        // atOne[i]; the kind is asserted too, because the other fields of unlike commands say
        // nothing about scaling.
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
    // 100 % has to come first: that pass stores the head's offset from its ledger line, and the
    // later passes are measured against it.
    for (const float zoom : {1.0f, 0.5f, 2.0f, 4.0f}) {
        const std::vector<gdi::DrawCommand> drawn = DrawnAt(zoom);
        const StaffReading staff = ReadFirstStaff(drawn, zoom);
        ASSERT_EQ(staff.lines.size(), 5u) << zoom;
        const int gap = staff.lines[1] - staff.lines[0];
        // A staff space is 8 pixels at 100 %, hence 4, 16 and 32 at the other zooms.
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

TEST_F(PageViewZoom, TheDrawingReadsBackIntoTheSameNotesAtEveryZoomAtPositionsScaledByIt) {
    ShowStaffAboveNumbered();
    const std::vector<nvtest::ReadRow> atOne = ReadAt(1.0f);
    ASSERT_EQ(atOne.size(), 2u) << "one staff and its numbered row";
    ASSERT_TRUE(atOne[0].staff);
    // The song's notes at 100 %: C major's degrees with their octave dots,
    // and the staff's steps from C4 under the treble staff.
    const struct {
        // A row is one note in playing order, the rest left out. Steps count staff positions from
        // the bottom line, E4 = 0, one for each letter name: C4 is -2, and key 72, C5, is digit 1
        // with one octave dot at step 5.
        int digit;
        int octave;
        int step;
    } notes[] = {{1, 0, -2}, {3, 0, 0}, {5, 0, 2}, {1, 1, 5}, {3, 1, 7},  {5, 1, 9},
                 {1, 2, 12}, {3, 2, 14}, {2, 0, -1}, {4, 0, 1}, {6, 0, 3}, {2, 1, 6}};
    // Points into atOne, which stays unchanged for the whole test.
    std::vector<const nvtest::ReadHead*> heads;
    for (const nvtest::ReadHead& head : atOne[0].heads)
        if (head.kind != nvtest::HeadKind::Rest)
            heads.push_back(&head);
    std::vector<const nvtest::ReadDigit*> digits;
    // Digit 0 is the rest of numbered notation, so it is skipped as the staff's rest is above,
    // leaving twelve on both sides.
    for (const nvtest::ReadDigit& digit : atOne[1].digits)
        if (digit.digit != 0)
            digits.push_back(&digit);
    ASSERT_EQ(heads.size(), std::size(notes));
    ASSERT_EQ(digits.size(), std::size(notes));
    for (std::size_t i = 0; i < std::size(notes); ++i) {
        EXPECT_EQ(heads[i]->step, notes[i].step) << i;
        EXPECT_EQ(digits[i]->digit, notes[i].digit) << i;
        EXPECT_EQ(digits[i]->octave, notes[i].octave) << i;
    }
    for (const float zoom : {0.5f, 2.0f, 4.0f}) {
        const std::vector<nvtest::ReadRow> read = ReadAt(zoom);
        ASSERT_EQ(read.size(), atOne.size()) << zoom;
        const std::vector<nvtest::ReadHead>& zoomedHeads = read[0].heads;
        // From here the rests are compared as well, by index against the reading at 100 %, so both
        // readings need the same number of heads.
        ASSERT_EQ(zoomedHeads.size(), atOne[0].heads.size()) << zoom;
        for (std::size_t i = 0; i < zoomedHeads.size(); ++i) {
            const nvtest::ReadHead& one = atOne[0].heads[i];
            EXPECT_EQ(zoomedHeads[i].kind, one.kind) << "head " << i << " at " << zoom;
            // A rest's step is no pitch: it stands wherever the staff's middle rounds to.
            if (one.kind != nvtest::HeadKind::Rest) {
                EXPECT_EQ(zoomedHeads[i].step, one.step) << "head " << i << " at " << zoom;
            }
            EXPECT_EQ(zoomedHeads[i].accidental, one.accidental) << "head " << i << " at " << zoom;
            EXPECT_EQ(zoomedHeads[i].stem, one.stem) << "head " << i << " at " << zoom;
            EXPECT_EQ(zoomedHeads[i].length, one.length) << "head " << i << " at " << zoom;
            EXPECT_NEAR(zoomedHeads[i].x, one.x * zoom, 1.0) << "head " << i << " at " << zoom;
            EXPECT_NEAR(zoomedHeads[i].ink.center().y(), one.ink.center().y() * zoom, 1.0)
                << "head " << i << " at " << zoom;
        }
        const std::vector<nvtest::ReadDigit>& zoomedDigits = read[1].digits;
        ASSERT_EQ(zoomedDigits.size(), atOne[1].digits.size()) << zoom;
        for (std::size_t i = 0; i < zoomedDigits.size(); ++i) {
            const nvtest::ReadDigit& one = atOne[1].digits[i];
            EXPECT_EQ(zoomedDigits[i].digit, one.digit) << "digit " << i << " at " << zoom;
            EXPECT_EQ(zoomedDigits[i].octave, one.octave) << "digit " << i << " at " << zoom;
            EXPECT_EQ(zoomedDigits[i].accidental, one.accidental) << "digit " << i << " at " << zoom;
            EXPECT_EQ(zoomedDigits[i].length, one.length) << "digit " << i << " at " << zoom;
            EXPECT_NEAR(zoomedDigits[i].x, one.x * zoom, 1.0) << "digit " << i << " at " << zoom;
            EXPECT_NEAR(zoomedDigits[i].ink.center().y(), one.ink.center().y() * zoom, 1.0)
                << "digit " << i << " at " << zoom;
        }
    }
}

TEST_F(PageViewZoom, AClickOnTheCentreOfEachDrawnNoteSelectsThatNoteAtEveryZoom) {
    ShowStaffAboveNumbered();
    m_view->GetSymbolEditor().SetWindow(m_view);
    constexpr int kTrack = 1;
    std::vector<int> noteOns;
    const midi::EventList& events = Song().GetTrack(kTrack)->GetEvents();
    // Collects the places of the note-ons in the event list, since a selected note is named by its
    // track and event index. The n-th entry belongs to the n-th note drawn in either row.
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].IsNoteOn())
            noteOns.push_back(static_cast<int>(i));
    ASSERT_EQ(noteOns.size(), 12u);
    const auto expectSelects = [&](QRectF ink, std::size_t note, const char* row, float zoom) {
        // Stops before noteOns is read past its end if more notes are drawn than the song has; the
        // counts checked after each row catch too few.
        ASSERT_LT(note, noteOns.size()) << row << " at " << zoom;
        ClickAt(ink.center().toPoint());
        // The list must hold exactly the clicked note, so a click that added to the selection of
        // the click before would fail here.
        EXPECT_EQ(Global::Instance().SelectedNotes().SmartAddNoteList(),
                  (std::vector<midi::NoteRef>{{kTrack, noteOns[note]}}))
            << row << " note " << note << " at " << zoom;
    };
    for (const float zoom : {0.5f, 1.0f, 2.0f, 4.0f}) {
        // Read anew at each zoom, because the ink boxes are in the pixels of that drawing and are
        // clicked without conversion.
        const std::vector<nvtest::ReadRow> rows = ReadAt(zoom);
        ASSERT_EQ(rows.size(), 2u) << zoom;
        std::size_t note = 0;
        for (const nvtest::ReadHead& head : rows[0].heads)
            if (head.kind != nvtest::HeadKind::Rest)
                expectSelects(head.ink, note++, "staff", zoom);
        EXPECT_EQ(note, noteOns.size()) << zoom;
        // The numbered row shows the same twelve notes again, so the count restarts.
        note = 0;
        for (const nvtest::ReadDigit& digit : rows[1].digits)
            if (digit.digit != 0)
                expectSelects(digit.ink, note++, "numbered", zoom);
        EXPECT_EQ(note, noteOns.size()) << zoom;
    }
}

// The box in which a text is drawn, the first of its drawings.
std::optional<QRectF> DrawnText(const std::vector<gdi::DrawCommand>& drawn, const QString& text) {
    // Texts without ink are passed over, as they have no box to click.
    for (const gdi::DrawCommand& c : drawn)
        if (c.kind == gdi::DrawCommand::Kind::Text && c.text == text && !c.ink.isEmpty())
            return c.ink;
    return std::nullopt;
}

TEST_F(PageViewZoom, AClickOnATitleItemOrAPageSymbolSelectsItAtTwiceTheSize) {
    m_view->GetSymbolEditor().SetWindow(m_view);
    auto label = std::make_unique<CLabelCtrl>(kOnPage);
    label->SetLabelText(QStringLiteral("Allegro"));
    label->SetBoundsInt(Context().Scene(), 300, 1000, 400, 1030, nullptr);
    Global::Instance().Pages().AddPageSymbol(std::move(label));
    // The label was moved into the page symbols, so it is reached from here on through the first
    // page's list, where it is the last one added.
    CSymbolBase& placed = *SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols.back();
    CSymbolBase& title = SongPages(Song()).GetTitle().GetShownItem(CTitle::kShownTitle);
    const QString titleText = SongPages(Song()).GetTitle().GetLabel(CTitleTexts::kTitle).GetLabelText();
    ASSERT_FALSE(titleText.isEmpty());
    // Drawn after the label was placed, so that the commands contain both texts looked up below.
    const std::vector<gdi::DrawCommand> drawn = DrawnAt(2.0f);
    const struct {
        const char* what;
        QString text;
        CSymbolBase& symbol;
    } cases[] = {{"the title", titleText, title}, {"a page label", QStringLiteral("Allegro"), placed}};
    for (const auto& c : cases) {
        const std::optional<QRectF> shown = DrawnText(drawn, c.text);
        ASSERT_TRUE(shown.has_value()) << c.what;
        // Where it would stand at 100 % lies elsewhere at twice the size.
        ASSERT_FALSE(shown->contains(shown->center() / 2)) << c.what;
        PointAt(shown->center().toPoint());
        // The hover is checked after the move alone, before a click could change the state.
        EXPECT_EQ(m_view->GetSymbolHover(), 1) << c.what;
        ClickAt(shown->center().toPoint());
        EXPECT_TRUE(c.symbol.IsSelected(Context().Scene())) << c.what;
    }
}

} // namespace
