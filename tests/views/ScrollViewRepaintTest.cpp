// What the scroll view draws again after an edit: the rows of the edited track
// over its cached drawing, the same notes a whole drawing shows there, and the
// whole view when the rows no longer stand where they were drawn.
#include "views/ScrollViewCtrl.h"

#include "tests/support/SongEdits.h"
#include "tests/views/TwoTrackNotes.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using nvtest::kNotes;
using nvtest::kQuarter;

class ScrollViewRepaint : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kNotes, kNotes, kNotes});
        // Staff above numbered notation: rows the read-back tells apart.
        ShowOpenedSong(3);
        m_view = m_rows;
        m_view->resize(1000, 900);
        m_view->ResetVScroll();
        m_view->ScrollToBar(0);
        // Drawn as the window paints, which the view keeps.
        m_view->grab();
    }

    // The band of the track's rows across the view.
    QRect Band(int track) {
        const CScrollRowPainter::RowBand band =
            CScrollRowPainter::TrackBand(*Song().GetTrack(track), Song().GetOptions().scoreType);
        return {0, band.top, m_view->GetClientSize().width(), band.bottom - band.top + 1};
    }

    // What the view's background draws of the notes standing in the track's
    // band (the header column, row lines and bar lines left out): drawn whole
    // (no area) or within the area.
    std::vector<gdi::DrawCommand> DrawnIn(int track, const QRect* area) {
        gdi::CDcState dc;
        m_view->PaintBackground(dc, area);
        const QRect band = Band(track);
        std::vector<gdi::DrawCommand> notes;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            const int y = command.kind == nvtest::Kind::FillPath || command.kind == nvtest::Kind::StrokePath
                              ? static_cast<int>(command.path.boundingRect().center().y())
                              : command.pos.y();
            if (y >= band.top() && y <= band.bottom() && !IsViewFrame(command))
                notes.push_back(command);
        }
        return notes;
    }
    static bool Same(const std::vector<gdi::DrawCommand>& a, const std::vector<gdi::DrawCommand>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const gdi::DrawCommand& x, const gdi::DrawCommand& y) {
            return x.kind == y.kind && x.pos == y.pos && x.end == y.end && x.text == y.text && x.colour == y.colour;
        });
    }
    static int Glyphs(const std::vector<gdi::DrawCommand>& commands) {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                              [](const gdi::DrawCommand& c) { return c.kind == nvtest::Kind::Text; }));
    }

    static void InsertNote(int track, int tick, int key) {
        nvtest::EditTrack(track, [&](midi::CMidiTrack& edited) {
            edited.InsertNote(tick, nvtest::NoteOnEvent(track - 1, key, 100, kQuarter));
            edited.Events().Normalize();
        });
    }

    CScrollViewCtrl* m_view = nullptr;
};

// A note put into a track: the area drawn again holds the track's rows and
// not the whole view, and what is drawn within it of the track's notes is
// what the whole drawing draws there, the new note among them.
TEST_F(ScrollViewRepaint, AnEditDrawsTheEditedTracksRowsAloneWithTheNotesAWholeDrawingShows) {
    struct Case {
        int track;
        int tick;
        int key;
    };
    for (const Case& edit : {Case{1, 2 * kQuarter, 64}, Case{2, 2 * kQuarter, 62}, Case{1, 3 * kQuarter, 67}}) {
        SCOPED_TRACE(testing::Message() << "track " << edit.track << " tick " << edit.tick);
        const std::vector<gdi::DrawCommand> before = DrawnIn(edit.track, nullptr);
        ASSERT_GT(Glyphs(before), 0);
        InsertNote(edit.track, edit.tick, edit.key);

        const std::optional<QRegion> area = m_view->StaleRowsArea();
        ASSERT_TRUE(area.has_value()) << "the rows stood";
        const QRect client(QPoint(), m_view->GetClientSize());
        EXPECT_TRUE((QRegion(Band(edit.track)).intersected(client) - *area).isEmpty())
            << "the edited rows are drawn again";
        EXPECT_FALSE((QRegion(client) - *area).isEmpty()) << "not all of it";
        ASSERT_EQ(area->rectCount(), 1);

        const std::vector<gdi::DrawCommand> whole = DrawnIn(edit.track, nullptr);
        EXPECT_FALSE(Same(whole, before)) << "the new note is drawn";
        const QRect part = area->boundingRect();
        const std::vector<gdi::DrawCommand> drawn = DrawnIn(edit.track, &part);
        EXPECT_TRUE(Same(drawn, whole)) << drawn.size() << " drawn of " << whole.size();

        // The window's paint draws the area; after it nothing is stale.
        m_view->grab();
        EXPECT_FALSE(m_view->StaleRowsArea().has_value());
    }
}

// The rows are drawn whole when nothing told of an edit, when the edit moved
// the rows under the edited one (a chord of many notes widens the room over
// its digits), or when the view zoomed after it.
TEST_F(ScrollViewRepaint, TheRowsAreDrawnWholeWhenTheyNoLongerStandAsDrawn) {
    EXPECT_FALSE(m_view->StaleRowsArea().has_value()) << "no edit";

    const int below = Song().GetTrack(2)->Settings().GetScrollRowMetrics().staffY;
    nvtest::EditTrack(1, [](midi::CMidiTrack& edited) {
        for (const int key : {60, 64, 67, 72, 76, 79, 84, 88})
            edited.InsertNote(2 * kQuarter, nvtest::NoteOnEvent(0, key, 100, kQuarter));
        edited.Events().Normalize();
    });
    ASSERT_NE(Song().GetTrack(2)->Settings().GetScrollRowMetrics().staffY, below);
    EXPECT_FALSE(m_view->StaleRowsArea().has_value()) << "the rows moved";
    m_view->grab();

    InsertNote(2, 2 * kQuarter, 64);
    ASSERT_TRUE(m_view->StaleRowsArea().has_value());
    const float zoom = Context().XScale().zoom;
    Context().SetZoom(zoom * 2);
    EXPECT_FALSE(m_view->StaleRowsArea().has_value()) << "zoomed";
}

} // namespace
