// What the page view asks of the windows and services around it: the notes a
// click records and sounds, note input, the note property dialog, the
// measure-width window, the duration cycle, the context menu, the on-screen
// keyboard and the form's tool buttons and tempo, each through its interface.
#include "tests/support/SongEdits.h"
#include "model/SongBuilder.h"
#include "tests/views/PageViewMouseFixture.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TempoMap.h"
#include "playback/PlaybackEngine.h"
#include "render/HitTests.h"
#include "tests/views/RecordedPeers.h"
#include "views/tools/ScoreTools.h"

#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using nvtest::kQuarter;
using nvtest::CRecordedPeers;
using nvtest::PageViewMouse;

// A page view of the test's own over the frame's page, whose tools and
// peers are the recorder.
class PageViewPeers : public PageViewMouse {
protected:
    // The base class opens the frame first, as the new view borrows the frame's painter, engine
    // and draw context. Pointing m_view at the new view afterwards makes the tests and Grab work
    // on it rather than on the frame's own.
    void SetUp() override {
        PageViewMouse::SetUp();
        m_ownView = std::make_unique<CPageViewCtrl>(Global::Instance(), Frame().Painter(), Frame().Engine(), m_tools,
                                                    m_toolPeers.ViewPeers());
        m_ownView->SetDrawContext(Frame().DrawContext());
        Ready(*m_ownView);
        m_view = m_ownView.get();
        m_view->SetForm(&m_peers);
    }
    // The view goes before the base class tears down, because it was built on the frame's painter
    // and engine and must not outlive them.
    void TearDown() override {
        m_ownView.reset();
        PageViewMouse::TearDown();
    }

    // A point inside the selected row with no note or symbol under it.
    QPoint EmptyPoint() {
        const platform::Rect r = Row().GetBounds();
        // The search walks along a line three pixels above the row's bottom, starting 40 pixels in
        // and moving 3 pixels at a time, and takes the first blank point.
        for (int x = r.left + 40; x < r.right; x += 3)
            if (const QPoint at(x, r.bottom - 3); Empty(at))
                return at;
        // Throwing ends the calling test with a clear reason instead of letting it click on a
        // meaningless point.
        throw std::logic_error("the row has no empty place");
    }
    void RightClick(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        DrawPage();
        Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, keys);
        // In Qt the buttons of a release event no longer include the button that was let go, hence
        // NoButton here although the press carries the right button in both places.
        Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, keys);
    }
    // The page is drawn anew before the grab, so that a picture shows the state just set up and
    // two pictures can be compared pixel by pixel.
    QImage Grab() {
        DrawPage();
        return m_view->grab().toImage();
    }

    // The order of these members matters, since they are initialised from top to bottom: m_peers
    // refers into m_toolPeers and m_tools is built from it.
    nvtest::CRecordedToolPeers m_toolPeers{Global::Instance()};
    CRecordedPeers& m_peers = m_toolPeers.recorded;
    const CScoreTools m_tools{Global::Instance(), m_toolPeers.Peers()};
    std::unique_ptr<CPageViewCtrl> m_ownView;
};

// A different event is put on the list before every click, which makes the three outcomes
// distinct: an empty list, the clicked note alone, or the earlier event still there.
TEST_F(PageViewPeers, AClickOnANoteRecordsItAndSoundsItAndABlankClickForgetsTheNotesUnlessCtrlIsHeld) {
    struct Case {
        const char* what;
        int mode;
        bool onNote;
        Qt::KeyboardModifiers keys;
        bool selects;
        bool clears;
        bool auditions;
    };
    const Case cases[] = {
        {"normal editing on a note", Global::kWorkNormal, true, Qt::NoModifier, true, false, true},
        {"normal editing beside the notes", Global::kWorkNormal, false, Qt::NoModifier, false, true, false},
        {"Ctrl keeps the list", Global::kWorkNormal, false, Qt::ControlModifier, false, false, false},
        {"symbol adding records without sounding", Global::kWorkSymbols, true, Qt::NoModifier, true, false, false},
        {"lyric writing on a note", Global::kWorkLyrics, true, Qt::NoModifier, true, false, true},
        {"lyric writing beside the notes", Global::kWorkLyrics, false, Qt::NoModifier, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::Instance().Work().StoreWorkMode(c.mode);
        SelectFirstRow();
        const std::optional<QPoint> note = NotePoint();
        ASSERT_TRUE(note.has_value());
        const QPoint at = c.onNote ? *note : EmptyPoint();
        int track = -1;
        int event = -1;
        // The note's track and event are looked up even when the click goes beside the notes,
        // since the entry listed beforehand is derived from them.
        CScoreHitTests(Context()).HitTestPageNote(note->x(), note->y(), track, event);
        // another event of the track listed before the click
        Global& global = Global::Instance();
        // The entry lies two events further on in the same track. If the clicked note is event 4,
        // the list holds event 6 before the click and must hold just event 4 after it.
        const midi::NoteRef before{track, event + 2};
        global.SelectedNotes().SelectNote(before.track, before.eventIndex, false);
        // The calls are cleared after the row has been selected, so what is found later comes from
        // the click itself.
        m_peers.calls.clear();

        DrawPage();
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, c.keys);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, c.keys);

        const std::vector<midi::NoteRef>& listed = global.SelectedNotes().SmartAddNoteList();
        if (c.clears)
            EXPECT_TRUE(listed.empty());
        else
            EXPECT_EQ(listed, (std::vector<midi::NoteRef>{c.selects ? midi::NoteRef{track, event} : before}));
        EXPECT_EQ(m_peers.Called("AuditionTrackNote(192," + std::to_string(track) + ")"), c.auditions);
        // Symbol adding is the one mode here in which a click on a note stays silent.
        EXPECT_EQ(m_peers.Called("PlayInputNote()"), c.onNote && c.mode != Global::kWorkSymbols);
    }
}

TEST_F(PageViewPeers, ANormalClickFollowsTheChordDialogsTheToolButtonsAndTheTempo) {
    // The tempo shown while the song does not play is the song's.
    CSongBuilder(Frame().Document().Song()).TempoMap().SetTempo(0, 600000, 0);
    Click(EmptyPoint());
    for (const char* call : {"SyncSelectDialogs()", "RefreshDefineDialogs()", "ShowTempo(600000)",
                             "UpdateToolButtons()"})
        EXPECT_TRUE(m_peers.Called(call)) << call;
    // The default tempo is put back at tick 0, so the changed tempo doesn't stay in the song.
    CSongBuilder(Frame().Document().Song()).TempoMap().SetTempo(0, midi::CTickGenerator::kDefaultTempo, 0);
}

TEST_F(PageViewPeers, ALyricClickMovesTheLyricCaretToTheCursor) {
    Global::Instance().Work().StoreWorkMode(Global::kWorkLyrics);
    const QPoint at = EmptyPoint();
    Click(at);
    EXPECT_EQ(Global::Instance().Work().CursorTick(), TickAt(at.x()));
    EXPECT_TRUE(m_peers.Called("MoveCaretToCursor()"));
}

// Input mode 0 enters a note at the clicked point at once. Modes 1 and 2 enter nothing and store
// the clicked tick for a duration that comes later; of these two, mode 1 also asks for the input
// focus.
TEST_F(PageViewPeers, NoteInputEntersAClickedNoteOrRemembersTheCursorForALateDuration) {
    Global& global = Global::Instance();
    global.Work().StoreWorkMode(Global::kWorkNoteInput);
    const QPoint at = EmptyPoint();

    global.Settings().User().noteInputMode = 0;
    Click(at);
    EXPECT_TRUE(m_peers.Called("InsertNoteAtClick(" + std::to_string(at.x()) + "," + std::to_string(at.y()) + ",1)"));
    EXPECT_TRUE(m_peers.Called("PlayInputNote()"));
    EXPECT_FALSE(m_peers.Called("FocusInput()"));

    const struct {
        int inputMode;
        bool focuses;
    } keyboards[] = {{1, true}, {2, false}};
    for (const auto& k : keyboards) {
        SCOPED_TRACE(k.inputMode);
        global.Settings().User().noteInputMode = k.inputMode;
        // The state is set back to 0 and the calls are cleared in each pass, otherwise the values
        // from the pass before would satisfy the checks.
        global.NoteInput().LateDurationInput().state = 0;
        m_peers.calls.clear();
        SelectFirstRow();
        Click(at);
        EXPECT_FALSE(m_peers.CalledStartingWith("InsertNoteAtClick"));
        EXPECT_EQ(global.NoteInput().LateDurationInput().state, 1);
        EXPECT_EQ(global.NoteInput().LateDurationInput().tick, TickAt(at.x()));
        EXPECT_EQ(m_peers.Called("FocusInput()"), k.focuses);
    }
}

TEST_F(PageViewPeers, ARightPressOnANoteOfTheCurrentTrackEditsItAsOneUndoStep) {
    const std::optional<QPoint> note = NotePoint();
    ASSERT_TRUE(note.has_value());
    int track = -1;
    int event = -1;
    ASSERT_TRUE(CScoreHitTests(Context()).HitTestPageNote(note->x(), note->y(), track, event));
    // The note's own track has to be current, because a right press on a note of another track
    // switches to that track.
    Song().SetCurrentTrack(track);
    // The event is looked up anew on each call, so no reference into the track is held across the
    // edit and the undo. For a note-on, the second data byte is the velocity.
    const auto velocity = [&] { return Song().GetTrack(track)->GetEvents()[event].AsChannelMessage()->GetData2(); };
    const int before = velocity();
    const int steps = Steps();

    // With -1 the recorded dialog changes nothing: it is opened, but there must be no undo step
    // and the velocity must stay as it was.
    m_peers.editedVelocity = -1;
    RightClick(*note);
    EXPECT_TRUE(m_peers.Called("EditNote(" + std::to_string(track) + "," + std::to_string(event) + ")"));
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(velocity(), before);

    // Now the dialog answers with a velocity of 33, which has to reach the song as one step, so a
    // single undo brings the old value back.
    m_peers.editedVelocity = 33;
    SelectFirstRow();
    RightClick(*note);
    EXPECT_EQ(velocity(), 33);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    Undo().Undo(Song(), 1);
    EXPECT_EQ(velocity(), before);
}

TEST_F(PageViewPeers, ARightPressInTheRulerBandAimsTheMeasureWidthWindowAndAMoveHidesIt) {
    const std::optional<QPoint> band = RulerBandPoint();
    ASSERT_TRUE(band.has_value());
    Song().SetCurrentTrack(Row().GetTrackIndex());
    RightClick(*band);
    EXPECT_TRUE(m_peers.Called("SetTarget(1,1)")) << "aimed at the selected row's band";
    EXPECT_TRUE(m_peers.Called("ShowPopup(1)"));
    EXPECT_FALSE(m_peers.CalledStartingWith("ShowMenu"));

    // The earlier popup calls are dropped first, so that the hiding call has to come from the move
    // that follows.
    m_peers.calls.clear();
    Move(EmptyPoint());
    EXPECT_TRUE(m_peers.Called("ShowPopup(0)"));

    // An accompaniment track has no measure widths to set there.
    nvtest::CurrentTrackToSetUp()->Accompaniment().SetKind(0);
    m_peers.calls.clear();
    SelectFirstRow();
    RightClick(*band);
    EXPECT_FALSE(m_peers.Called("ShowPopup(1)"));
    nvtest::CurrentTrackToSetUp()->Accompaniment().SetKind(-1);
}

// The first and third cases make the same press and look for different calls: one right press in
// note input both steps the duration and opens the menu. Shift reverses the direction of the step.
TEST_F(PageViewPeers, ARightPressInNoteInputStepsTheDurationAndOtherModesOpenTheContextMenu) {
    const struct {
        const char* what;
        int mode;
        Qt::KeyboardModifiers keys;
        const char* call;
    } cases[] = {
        {"note input steps up", Global::kWorkNoteInput, Qt::NoModifier, "CycleDuration(1)"},
        {"Shift steps down", Global::kWorkNoteInput, Qt::ShiftModifier, "CycleDuration(0)"},
        {"note input opens the menu of the point", Global::kWorkNoteInput, Qt::NoModifier, "ShowMenu(7)"},
        {"lyric writing opens the menu", Global::kWorkLyrics, Qt::NoModifier, "ShowMenu(7)"},
        {"delete mode opens the menu", Global::kWorkDelete, Qt::NoModifier, "ShowMenu(7)"},
        {"normal editing beside any symbol opens the menu", Global::kWorkNormal, Qt::NoModifier, "ShowMenu(7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Global::Instance().Work().StoreWorkMode(c.mode);
        SelectFirstRow();
        m_peers.calls.clear();
        RightClick(EmptyPoint(), c.keys);
        EXPECT_TRUE(m_peers.Called(c.call));
    }
}

TEST_F(PageViewPeers, AClickWithoutADragLeavesNoRangeSelected) {
    CEditSelection& selection = m_toolPeers.selection;
    // The flag is set beforehand, so the 0 found afterwards shows that the click cleared it. Equal
    // start and end mean that the remaining range is empty.
    selection.SetSelected(1);
    Click(EmptyPoint());
    EXPECT_EQ(selection.IsSelected(), 0);
    EXPECT_EQ(selection.GetStart(), selection.GetEnd());
}

// The A key is mapped to note 60 and B has no such note. Symbol adding ignores the release, and
// the keypad modifier makes the same key code count as a different key.
TEST_F(PageViewPeers, AReleasedKeyOfTheKeyboardMapReleasesItsNoteOutsideSymbolAdding) {
    const struct {
        int mode;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool releases;
    } cases[] = {
        {Global::kWorkNormal, Qt::Key_A, Qt::NoModifier, true},
        {Global::kWorkNoteInput, Qt::Key_A, Qt::NoModifier, true},
        {Global::kWorkSymbols, Qt::Key_A, Qt::NoModifier, false},
        {Global::kWorkNormal, Qt::Key_B, Qt::NoModifier, false},
        // A key of the numeric pad is another key of the map.
        {Global::kWorkNormal, Qt::Key_A, Qt::KeypadModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Global::Instance().Work().StoreWorkMode(c.mode);
        m_peers.calls.clear();
        // The event can live on the stack, since sendEvent delivers it before returning and
        // doesn't take ownership of it.
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QCoreApplication::sendEvent(m_view, &release);
        // The song is in C: the note of the key map is the key itself.
        EXPECT_EQ(m_peers.Called("ReleaseKey(60)"), c.releases);
    }
}

// The number of pixels that differ between two grabs inside a rectangle.
int Differences(const QImage& a, const QImage& b, const QRect& area) {
    // The area is clipped to the first image, so the second must be at least as large. QRect's
    // bottom and right are inclusive, hence the <= in both loops: a height of 50 starting at 0
    // ends at 49.
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= area.bottom() && y < a.height(); ++y)
        for (int x = std::max(area.left(), 0); x <= area.right() && x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// The frame's line may be smoothed: strong red, little green or blue.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A smoothed line pixel such as (230, 90, 90) counts, while white paper fails on green
            // and blue and black ink fails on red.
            count += qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120 ? 1 : 0;
        }
    return count;
}

// The picture with the pointer outside the row is the reference. With the pointer inside, the area
// around it must differ, and after the pointer leaves it must match the reference exactly.
TEST_F(PageViewPeers, ThePaletteMarkFollowsThePointerOnlyOverTheSelectedRow) {
    Global& global = Global::Instance();
    global.Work().StoreWorkMode(Global::kWorkNoteInput);
    global.Settings().User().noteInputMode = 0;
    global.NoteInput().SetInputDuration(1);
    global.NoteInput().SetInputDurationModifier(1);
    const platform::Rect r = Row().GetBounds();
    const QPoint inside((r.left + r.right) / 2, r.bottom - Row().GetBaseLineMargin() - 10);
    // The compared square reaches from 12 pixels left of the pointer to 37 right of it, and from
    // 30 above to 19 below, so changes elsewhere on the page don't count.
    const QRect markArea(inside.x() - 12, inside.y() - 30, 50, 50);

    Move({r.right + 20, inside.y()});
    ASSERT_EQ(m_view->GetRowHover(), 0);
    const QImage away = Grab();
    Move(inside);
    ASSERT_EQ(m_view->GetRowHover(), 2);
    const QImage over = Grab();
    EXPECT_GT(Differences(away, over, markArea), 20);

    // Outside the row's extent the mark is gone again.
    Move({r.right + 20, inside.y()});
    EXPECT_EQ(Differences(away, Grab(), markArea), 0);
}

TEST_F(PageViewPeers, AnAccompanimentTrackFramesTheCursorsMeasureInRed) {
    Song().SetCurrentTrack(Row().GetTrackIndex());
    // The picture of the ordinary track is the control: it has no red pixels at all, so red found
    // in the second picture belongs to the frame.
    const QImage plain = Grab();
    nvtest::CurrentTrackToSetUp()->Accompaniment().SetKind(0);
    const QImage framed = Grab();
    nvtest::CurrentTrackToSetUp()->Accompaniment().SetKind(-1);
    EXPECT_EQ(RedPixels(plain), 0);
    EXPECT_GT(RedPixels(framed), 40);
    // The frame starts just left of the cursor measure's first beat, past the
    // row's key and time signatures.
    const CMeasureInfo& grid = Global::Instance().Song().GetMeasureInfo();
    const int firstBeat =
        MeasureBeatStepToX(grid, 0, 0, 0, Row().GetRowSystem(), CTimeRulerCtrl::kTimeAxisOffset, Context().XScale());
    const int y = Row().GetBottom() - Row().GetBaseLineMargin();
    // The first strip covers the four columns from firstBeat - 5 to firstBeat - 2, where the
    // frame's left line must show. The second ends at firstBeat - 9 and must hold no red; the
    // three columns between them leave room for a smoothed edge.
    EXPECT_GT(RedPixels(framed.copy(firstBeat - 5, y - 10, 4, 20)), 0);
    EXPECT_EQ(RedPixels(framed.copy(Row().GetBounds().left, y - 10, firstBeat - 8 - Row().GetBounds().left, 20)), 0);
}

} // namespace
