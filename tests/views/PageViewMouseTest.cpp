// The page view's mouse on a song the main frame opened: clicks by work mode,
// the range drag on the selected row, deleting, dragging a symbol, and the
// cursors, with what they leave in the edit selection and the undo history.
#include "views/PageViewCtrl.h"
#include "model/SongBuilder.h"

#include "tests/support/SongEdits.h"
#include "tests/views/PageViewMouseFixture.h"

#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "playback/PlaybackEngine.h"
#include "symbols/LabelCtrl.h"

namespace {

using nvtest::PageViewMouse;
using nvtest::Centre;
using nvtest::kQuarter;

// A page symbol whose hit test fails, as a damaged symbol would.
class CFailingLabel final : public CLabelCtrl {
public:
    CFailingLabel() : CLabelCtrl(kOnPage) {}
    // Returns the failing type itself, so a copy made through the base class throws from its hit
    // test as well.
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CFailingLabel>(*this); }
    // The exception's text matters: the failure test below expects the same words in the message
    // box.
    int HitTest(QPoint, const platform::Rect&) const override { throw std::runtime_error("damaged symbol"); }
};

// Every case clicks the same kind of point, one on a row of another track, and compares the
// outcome with three flags. Comparing a boolean with a flag checks both directions, so a case that
// expects no effect fails if the row, the cursor or the player moves anyway.
TEST_F(PageViewMouse, AClickOnAnotherRowSelectsItAndMovesTheCursorByWorkMode) {
    struct Case {
        const char* what;
        int mode;
        int noteInput;
        bool selects;
        bool cursorMoves;
        bool playerSeeks;
    };
    const Case cases[] = {
        {"normal editing", Global::kWorkNormal, 0, true, true, false},
        {"note input with the palette keeps the row", Global::kWorkNoteInput, 0, false, true, false},
        {"note input from a keyboard only selects", Global::kWorkNoteInput, 1, true, false, false},
        {"symbol adding", Global::kWorkSymbols, 0, true, true, false},
        {"lyrics", Global::kWorkLyrics, 0, true, true, false},
        {"delete mode away from notes does nothing", Global::kWorkDelete, 0, false, false, false},
        {"playing seeks the player", Global::kWorkPlaying, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectFirstRow();
        Global& global = Global::Instance();
        const int firstTrack = Row().GetTrackIndex();
        const std::optional<platform::Rect> other = OtherTrackRow(firstTrack);
        ASSERT_TRUE(other.has_value());
        // The point lies a third of the way along the other row and halfway down it. With left 100
        // and right 700, x is (200 + 700) / 3 = 300.
        const QPoint at((other->left * 2 + other->right) / 3, (other->top + other->bottom) / 2);
        global.Work().StoreWorkMode(c.mode);
        global.Settings().User().noteInputMode = c.noteInput;
        // Cursor and player go back to tick 0 in each pass, so a match with the clicked tick can't
        // be left over from the case before.
        global.Work().SetCursorTick(0);
        Frame().Engine().SetStartTick(0);
        Move(at);

        Click(at);

        EXPECT_EQ(Row().GetTrackIndex() != firstTrack, c.selects);
        const int expected = TickAt(at.x());
        // With a clicked tick of 0, the reset positions would match it without any movement, and
        // the two comparisons below would prove nothing.
        ASSERT_GT(expected, 0);
        EXPECT_EQ(global.Work().CursorTick() == expected, c.cursorMoves) << global.Work().CursorTick();
        EXPECT_EQ(Frame().Engine().GetStartTick() == expected, c.playerSeeks);
        // The next pass calls SelectFirstRow before it stores its own mode, so normal mode has to
        // be back by then.
        global.Work().StoreWorkMode(Global::kWorkNormal);
    }
}

// Both passes make the same drag and differ only in the track kind at the moment of release. An
// ordinary track keeps a range with an end after its start, while an accompaniment track ends with
// start and end on the same tick.
TEST_F(PageViewMouse, ARangeDragMarksTheRangeAndAnAccompanimentTrackCollapsesIt) {
    for (const bool accompaniment : {false, true}) {
        SCOPED_TRACE(accompaniment ? "accompaniment track" : "ordinary track");
        SelectFirstRow();
        const platform::Rect r = Row().GetBounds();
        const int y = (r.top + r.bottom) / 2;
        // The drag runs from a quarter to three quarters of the row's width. In a row from 100 to
        // 500 that is from x 200 to x 400, well inside both edges.
        const QPoint from(r.left + (r.right - r.left) / 4, y);
        const QPoint to(r.left + (r.right - r.left) * 3 / 4, y);
        const int track = Row().GetTrackIndex();

        Press(from);
        // The press puts the cursor on the tick under the pointer. It is read before the move, as
        // the value that the finished range must start with.
        const int start = Global::Instance().Work().CursorTick();
        Move(to, Qt::LeftButton);
        ASSERT_EQ(Selection().IsDragging(), 1);
        EXPECT_EQ(m_view->GetRangeRect().right(), to.x()) << "the band reaches the pointer";
        EXPECT_LT(m_view->GetRangeRect().left(), to.x());
        EXPECT_FALSE(m_view->IsRangeDone());
        // The kind changes between the last move and the release, so the drag begins and grows
        // alike in both passes and the collapse has to come from the release. A kind of -1 stands
        // for an ordinary track here.
        CSongBuilder(Song()).Track(Song().GetCurrentTrack())->Accompaniment().SetKind(accompaniment ? 1 : -1);
        Release(to);

        EXPECT_EQ(Selection().IsDragging(), 0);
        EXPECT_EQ(Selection().GetTrack(), track);
        EXPECT_EQ(Selection().GetStart(), start);
        if (accompaniment) {
            EXPECT_EQ(Selection().GetEnd(), start);
        } else {
            EXPECT_GT(Selection().GetEnd(), start);
            EXPECT_EQ(Selection().IsSelected(), 1);
            EXPECT_TRUE(m_view->IsRangeDone());
        }
        CSongBuilder(Song()).Track(Song().GetCurrentTrack())->Accompaniment().SetKind(-1);
    }
}

// Two drags from the same point are compared: one released on the system's right edge, the other
// 300 pixels beyond the row. Both must give the same end tick, so the distance past the edge must
// not lengthen the range.
TEST_F(PageViewMouse, ADragPastTheRowEndsWhereTheSystemEnds) {
    const platform::Rect r = Row().GetBounds();
    const int y = (r.top + r.bottom) / 2;
    const int systemRight = Global::Instance().Pages().GetSelectedMultiRow()->GetRight();
    std::vector<int> ends;
    for (const int releaseX : {systemRight, r.right + 300}) {
        SelectFirstRow();
        Press({r.left + 10, y});
        Move({releaseX, y}, Qt::LeftButton);
        // The band follows the pointer up to the row's right edge. With that edge at 700, a
        // release at 1000 leaves the band's right side at 700. Its top and bottom stay two pixels
        // inside the row.
        EXPECT_EQ(m_view->GetRangeRect().right(), std::min(releaseX, r.right)) << "the band stays in the row";
        EXPECT_EQ(m_view->GetRangeRect().top(), r.top + 2);
        EXPECT_EQ(m_view->GetRangeRect().bottom(), r.bottom - 2);
        Release({releaseX, y});
        ends.push_back(Selection().GetEnd());
    }
    EXPECT_EQ(ends[0], ends[1]);
}

// Each pass puts a different kind of object under the pointer, deletes it with one click and
// undoes that. The counts of events, page symbols and track symbols are checked together, so a
// deletion that takes something of another kind along also fails.
TEST_F(PageViewMouse, DeleteModeRemovesWhatIsUnderThePointerAsAnUndoStep) {
    enum What { kNote, kPageSymbol, kTrackSymbol };
    for (const What what : {kNote, kPageSymbol, kTrackSymbol}) {
        SCOPED_TRACE(what == kNote ? "a note" : what == kPageSymbol ? "a page symbol" : "a track symbol");
        SelectFirstRow();
        // This reference serves the setup and the counts before the click. Afterwards the vector
        // is fetched again through SongPages, so the checks don't depend on the same vector
        // surviving the deletion and the undo.
        std::vector<std::unique_ptr<CSymbolBase>>& pageSymbols =
            SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols;
        QPoint at;
        if (what == kNote) {
            const std::optional<QPoint> note = NotePoint();
            ASSERT_TRUE(note.has_value());
            at = *note;
        } else if (what == kTrackSymbol) {
            const int shapeTrack = AddRowShape();
            at = Centre(Song().GetTrack(shapeTrack)->GetSymbols().at(0)->GetBounds(Context().Scene(), &Row()));
        } else {
            auto label = std::make_unique<CLabelCtrl>(kOnPage);
            label->SetLabelText(QStringLiteral("Allegro"));
            // A page symbol is placed without a row, hence the null row here and in the GetBounds
            // call below; the track symbol above is measured against the selected row instead.
            label->SetBoundsInt(Context().Scene(), 300, 1000, 400, 1030, nullptr);
            // Ownership passes to the page here and the local pointer is empty afterwards, which
            // is why the symbol is next reached as the last one in pageSymbols.
            Global::Instance().Pages().AddPageSymbol(std::move(label));
            ASSERT_FALSE(pageSymbols.empty());
            at = Centre(pageSymbols.back()->GetBounds(Context().Scene(), nullptr));
        }
        // The counts are taken after the object has been added, so they include it, and any undo
        // step made by the setup is already part of the starting number.
        const int track = Row().GetTrackIndex();
        const int events = Song().GetTrack(track)->GetEventCount();
        const std::size_t symbols = pageSymbols.size();
        const std::size_t trackSymbols = Song().GetTrack(track)->GetSymbols().size();
        const int steps = Steps();
        // The setup may have marked the song as modified. Clearing the flag makes the value of 1
        // after the click the work of the deletion.
        Global::Instance().Song().SetModified(0);
        Global::Instance().Work().StoreWorkMode(Global::kWorkDelete);

        // The move comes before the click because it sets the hover flag for what lies under the
        // pointer, and the next check needs that flag.
        Move(at);
        EXPECT_EQ(what == kNote ? m_view->GetNoteHover() : m_view->GetSymbolHover(), 1);
        // A note is two events, its note-on and its note-off, so a track with 64 events has 62
        // after one note is deleted.
        const int expectedEvents = what == kNote ? events - 2 : events;
        const std::size_t expectedPageSymbols = what == kPageSymbol ? symbols - 1 : symbols;
        const std::size_t expectedTrackSymbols = what == kTrackSymbol ? trackSymbols - 1 : trackSymbols;
        Click(at);

        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
        EXPECT_EQ(Song().GetTrack(track)->GetEventCount(), expectedEvents) << "a note goes with its note-off";
        EXPECT_EQ(SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols.size(), expectedPageSymbols);
        EXPECT_EQ(Song().GetTrack(track)->GetSymbols().size(), expectedTrackSymbols);
        Undo().Undo(Song(), 1);
        EXPECT_EQ(Song().GetTrack(track)->GetEventCount(), events);
        EXPECT_EQ(SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols.size(), symbols);
        EXPECT_EQ(Song().GetTrack(track)->GetSymbols().size(), trackSymbols);
        Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
    }
}

TEST_F(PageViewMouse, InDeleteModeAClickAwayFromNotesAndSymbolsRecordsNothing) {
    const platform::Rect r = Row().GetBounds();
    // The top right corner of the row is expected to be blank. The assertion below stops the test
    // if the layout ever puts something there.
    const QPoint at(r.right - 2, r.top + 1);
    ASSERT_TRUE(Empty(at));
    const int steps = Steps();
    Global::Instance().Song().SetModified(0);
    Global::Instance().Work().StoreWorkMode(Global::kWorkDelete);

    Move(at);
    Click(at);

    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
}

// The symbol's bounds are compared three times: before the drag, after a move of five pixels to
// the right, and after the undo, when they must equal the first ones exactly.
TEST_F(PageViewMouse, DraggingASymbolIsAStepThatUndoTakesBack) {
    const int track = AddRowShape();
    const platform::Rect before = Song().GetTrack(track)->GetSymbols().at(0)->GetBounds(Context().Scene(), &Row());
    const QPoint from = Centre(before);
    const int steps = Steps();

    // The pointer has to rest on the symbol before the press, as the hover flag it sets is what
    // shows that the drag will start on a symbol.
    Move(from);
    ASSERT_EQ(m_view->GetSymbolHover(), 1);
    Press(from);
    Move(from + QPoint(5, 0), Qt::LeftButton);
    Release(from + QPoint(5, 0));

    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(m_view->GetSymbolHover(), 0);
    // The bounds are computed relative to the selected row. Selecting the first row again after
    // the drag, and again after the undo, keeps the three rectangles comparable.
    SelectFirstRow();
    EXPECT_NE(Song().GetTrack(track)->GetSymbols().at(0)->GetBounds(Context().Scene(), &Row()), before);
    Undo().Undo(Song(), 1);
    SelectFirstRow();
    EXPECT_EQ(Song().GetTrack(track)->GetSymbols().at(0)->GetBounds(Context().Scene(), &Row()), before);
}

TEST_F(PageViewMouse, TheCursorFollowsTheModeAndWhatIsUnderThePointer) {
    const std::optional<QPoint> note = NotePoint();
    ASSERT_TRUE(note.has_value());
    const platform::Rect r = Row().GetBounds();
    const QPoint empty(r.right - 2, r.top + 1);
    ASSERT_TRUE(Empty(empty));
    struct Case {
        const char* what;
        int mode;
        QPoint at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"normal editing over a note", Global::kWorkNormal, *note, Qt::PointingHandCursor},
        {"normal editing over empty paper", Global::kWorkNormal, empty, Qt::ArrowCursor},
        {"note input with the palette over the row", Global::kWorkNoteInput, empty, Qt::BitmapCursor},
        {"delete mode over a note", Global::kWorkDelete, *note, Qt::BitmapCursor},
        {"delete mode over empty paper", Global::kWorkDelete, empty, Qt::BitmapCursor},
        {"playing", Global::kWorkPlaying, *note, Qt::ArrowCursor},
    };
    // Both delete cases expect a bitmap cursor, so the shape can't tell them apart. Their images
    // are collected in case order and compared after the loop.
    std::vector<QImage> deleteCursors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is stored before the move, since the cursor shape is read right after the
        // pointer event.
        Global::Instance().Work().StoreWorkMode(c.mode);
        Move(c.at);
        EXPECT_EQ(m_view->cursor().shape(), c.shape);
        if (c.mode == Global::kWorkDelete)
            deleteCursors.push_back(m_view->cursor().pixmap().toImage());
    }
    ASSERT_EQ(deleteCursors.size(), 2u);
    EXPECT_NE(deleteCursors[0], deleteCursors[1]) << "over a note the delete cursor shows it";
}

TEST_F(PageViewMouse, AFailureInAHandlerIsShownAndTheViewGoesOn) {
    auto label = std::make_unique<CFailingLabel>();
    label->SetLabelText(QStringLiteral("Allegro"));
    label->SetBoundsInt(Context().Scene(), 300, 1000, 400, 1030, nullptr);
    Global::Instance().Pages().AddPageSymbol(std::move(label));
    SelectFirstRow();
    Global::Instance().Work().StoreWorkMode(Global::kWorkDelete);

    // This is the centre of the label's box, (300 + 400) / 2 and (1000 + 1030) / 2. The move alone
    // runs the throwing hit test; no click is needed.
    Move({350, 1015});

    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().text, QStringLiteral("damaged symbol"));
    // Neither hover flag may stay set after the exception, or a later click could act on an object
    // that was not properly found.
    EXPECT_EQ(m_view->GetSymbolHover(), 0);
    EXPECT_EQ(m_view->GetNoteHover(), 0);

    // A click that meets no symbol still selects a row and moves the cursor.
    Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
    const int firstTrack = Row().GetTrackIndex();
    const std::optional<platform::Rect> other = OtherTrackRow(firstTrack);
    ASSERT_TRUE(other.has_value());
    const QPoint at((other->left * 2 + other->right) / 3, (other->top + other->bottom) / 2);
    Click(at);
    EXPECT_NE(Row().GetTrackIndex(), firstTrack);
    EXPECT_EQ(Global::Instance().Work().CursorTick(), TickAt(at.x()));
}

TEST_F(PageViewMouse, ThePointerPicksAKeyByScaleStepsAboveTheRowsBaseLine) {
    struct Case {
        const char* what;
        int stepsUp;
        bool drum;
        int key;
    };
    const Case cases[] = {
        {"on the base line", 0, false, 60},
        {"a black key falls to the white key below", 1, false, 60},
        {"two steps up", 2, false, 62},
        {"an octave up", 12, false, 72},
        {"below the base line", -1, false, 59},
        {"a drum track keeps black keys", 1, true, 61},
    };
    // With a step height of 5 pixels and an octave shift of 5, the base line stands for key 5 * 12
    // = 60, and the expected keys count semitones from there.
    Global& global = Global::Instance();
    global.NoteInput().SetNumberedStepHeight(5);
    global.NoteInput().SetInputOctaveShift(5);
    const CRgnSelCtrl& row = Row();
    Song().SetCurrentTrack(row.GetTrackIndex());
    const int baseLine = row.GetBottom() - row.GetBaseLineMargin();
    const int channel = global.Song().GetCurrentTrack()->GetChannel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Channel index 9 makes the track a drum track, where key 61 is kept. The other cases use
        // the track's own channel, and there 61 falls to 60.
        nvtest::CurrentTrackToSetUp()->Properties().SetChannel(c.drum ? 9 : channel);
        ASSERT_EQ(global.Song().IsCurrentTrackDrum(), c.drum);
        // Two pixels into the step, so that the division shows.
        EXPECT_EQ(m_view->PitchFromInputY(baseLine - c.stepsUp * 5 - (c.stepsUp < 0 ? 0 : 2)), c.key);
    }
    nvtest::CurrentTrackToSetUp()->Properties().SetChannel(channel);
}

TEST_F(PageViewMouse, ARightPressOnANoteOfAnotherTrackMakesThatTrackCurrent) {
    const int firstTrack = Row().GetTrackIndex();
    Song().SetCurrentTrack(firstTrack);
    const std::optional<platform::Rect> other = OtherTrackRow(firstTrack);
    ASSERT_TRUE(other.has_value());
    const std::optional<QPoint> note = NotePoint(other);
    ASSERT_TRUE(note.has_value());
    // Changing the current track is not an edit of the song, so the number of undo steps must be
    // the same after the right click.
    const int steps = Steps();

    DrawPage();
    Send(QEvent::MouseButtonPress, *note, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, *note, Qt::RightButton, Qt::NoButton);

    EXPECT_NE(Song().GetCurrentTrack(), firstTrack);
    EXPECT_EQ(Global::Instance().Work().RowPart(), -1);
    EXPECT_EQ(Steps(), steps);
}

} // namespace
