// The tools of the work modes as both score views host them: one table of
// mouse gestures per work mode, each row sent to the page view and to the
// scroll view over the same song, and what it leaves in the song, the note
// list, the edit selection, the cursor, the player and the undo history.
#include "tests/views/PageViewMouseFixture.h"

#include "model/MeasureInfo.h"
#include "playback/PlaybackEngine.h"
#include "views/ScrollViewCtrl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace {

using nvtest::kNotes;
using nvtest::kQuarter;

// Where the cursor stands before a gesture: beyond every point a gesture
// presses.
constexpr int kCursorBefore = 11 * kQuarter;
// The bar line the armed bar-line tool sets.
constexpr int kBarLineCode = kBarLineDoubleThin;

enum class HostKind { kPage, kScroll };

// Where a step of a gesture points, found in each view's own geometry.
enum class Target {
    kNote,        // a note of the working track
    kEmpty,       // the working track's row on the third beat of the first bar, where nothing lies
    kLater,       // the same on the third beat of the second bar
    kSymbol,      // the middle of a shape on the working track
    kSymbolMoved, // 20 pixels right of it
    kOtherTrack,  // the other track's row, on the third beat
    kSeekBand,    // where a press while playing seeks: the page's system, the scroll view's ruler band
};

// A move without a button, the left button's press, a move with it held, its release.
enum class Act { kMove, kPress, kDrag, kRelease };

struct MouseStep {
    Act act;
    Target at;
};

std::vector<MouseStep> Click(Target at) { return {{Act::kMove, at}, {Act::kPress, at}, {Act::kRelease, at}}; }
std::vector<MouseStep> Drag(Target from, Target to) {
    return {{Act::kMove, from}, {Act::kPress, from}, {Act::kDrag, to}, {Act::kRelease, to}};
}

// Where the cursor is after the gesture: not looked at, where it was, or at
// the tick under the gesture's last point.
enum class Cursor { kAnywhere, kStays, kFollows };

// What a gesture leaves, counted from before it.
struct Effect {
    int undoSteps = 0;
    // Events and symbols of the working track.
    int events = 0;
    int symbols = 0;
    // Notes in the list of selected notes.
    std::size_t listedNotes = 0;
    // A range of the working track marked in the edit selection.
    bool rangeMarked = false;
    Cursor cursor = Cursor::kAnywhere;
    // The player's start tick moved to the cursor.
    bool seeks = false;
    bool symbolMoved = false;
    // The other track became the current one.
    bool otherTrackCurrent = false;
    // Bar lines of the tool's kind set.
    int barLines = 0;
};

struct GestureCase {
    const char* name;
    std::vector<MouseStep> steps;
    Effect effect;
    // Set by the table's work mode.
    int mode = Global::kWorkNormal;
    // Note input from the mouse (0) or a keyboard (1).
    int noteInput = 0;
    bool barLineArmed = false;
};

void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(HostKind host, std::ostream* out) { *out << (host == HostKind::kPage ? "page view" : "scroll view"); }

std::vector<GestureCase> Table(int mode, std::vector<GestureCase> cases) {
    for (GestureCase& c : cases)
        c.mode = mode;
    return cases;
}

const std::vector<GestureCase> kSelectCases = Table(
    Global::kWorkNormal,
    {
        {"ClickOnANoteListsIt", Click(Target::kNote), {.listedNotes = 1}},
        {"ClickBesideTheNotesMovesTheCursor", Click(Target::kEmpty), {.cursor = Cursor::kFollows}},
        {"DragAlongTheRowMarksARange", Drag(Target::kEmpty, Target::kLater), {.rangeMarked = true}},
        {"DragOfASymbolMovesItAsOneStep",
         Drag(Target::kSymbol, Target::kSymbolMoved),
         {.undoSteps = 1, .symbolMoved = true}},
        {"ClickOnTheOtherTracksRowMakesItCurrent",
         Click(Target::kOtherTrack),
         {.cursor = Cursor::kFollows, .otherTrackCurrent = true}},
    });

const std::vector<GestureCase> kNoteInputCases = Table(
    Global::kWorkNoteInput,
    {
        {"ClickOnAnEmptyBeatPutsANoteIn", Click(Target::kEmpty),
         {.undoSteps = 1, .events = 2, .cursor = Cursor::kFollows}},
        {"FromAKeyboardAClickOnlyPlacesTheCursor", Click(Target::kEmpty), {.cursor = Cursor::kFollows}, 0, 1},
    });

const std::vector<GestureCase> kSymbolCases = Table(
    Global::kWorkSymbols,
    {
        {"ClickOnANoteListsItForAdding", Click(Target::kNote), {.listedNotes = 1, .cursor = Cursor::kStays}},
        {"DragOfASymbolMovesItAsOneStep",
         Drag(Target::kSymbol, Target::kSymbolMoved),
         {.undoSteps = 1, .symbolMoved = true}},
    });

const std::vector<GestureCase> kBarLineCases = Table(
    Global::kWorkSymbols,
    {
        {"AClickSetsTheBarLineAsOneStep", Click(Target::kLater), {.undoSteps = 1, .barLines = 1}, 0, 0, true},
    });

const std::vector<GestureCase> kLyricsCases = Table(
    Global::kWorkLyrics,
    {
        {"ClickOnANoteListsItAndMovesTheCursor", Click(Target::kNote),
         {.listedNotes = 1, .cursor = Cursor::kFollows}},
        {"ClickBesideTheNotesMovesTheCursor", Click(Target::kEmpty), {.cursor = Cursor::kFollows}},
    });

const std::vector<GestureCase> kEraseCases = Table(
    Global::kWorkDelete,
    {
        {"ClickOnANoteRemovesItWithItsNoteOff", Click(Target::kNote), {.undoSteps = 1, .events = -2}},
        {"ClickOnASymbolRemovesIt", Click(Target::kSymbol), {.undoSteps = 1, .symbols = -1}},
        {"ClickOnNothingChangesNothing", Click(Target::kEmpty), {.cursor = Cursor::kStays}},
    });

const std::vector<GestureCase> kPlayingCases = Table(
    Global::kWorkPlaying,
    {
        {"APressWhereItSeeksMovesTheCursorAndThePlayer", Click(Target::kSeekBand),
         {.cursor = Cursor::kFollows, .seeks = true}},
    });

// One of the score views, as the frame shows it, with the points of the
// targets in its geometry.
class CHostUnderTest {
public:
    explicit CHostUnderTest(CDrawContext& context) : m_context(context) {}
    virtual ~CHostUnderTest() = default;
    virtual QWidget& View() = 0;
    // Draws what the hit tests read, as a shown view draws after each change.
    virtual void Draw() = 0;
    virtual int WorkingTrack() = 0;
    // A point of the track's row at the tick.
    virtual QPoint RowPoint(int track, int tick) = 0;
    virtual QPoint SeekPoint(int tick) = 0;
    virtual std::optional<QPoint> NotePoint() = 0;
    virtual int OtherTrack() = 0;
    virtual int TickAt(int x) = 0;
    // A shape added to the working track (an undo step of its own), and where it lies.
    virtual void AddShape() = 0;
    virtual platform::Rect ShapeBounds() = 0;

protected:
    // The song the view draws, through the context it draws with.
    CMusicScore& Song() const { return *m_context.Song(); }

    CDrawContext& m_context;
};

// The page view with the first row of the first page selected, through the
// page view's mouse fixture.
class CPageUnderTest final : public CHostUnderTest {
public:
    using Page = nvtest::PageViewMouse;

    explicit CPageUnderTest(CMainFrame& frame)
        : CHostUnderTest(frame.DrawContext()), m_view(*Page::ReadyPageView(frame)) {}

    QWidget& View() override { return m_view; }
    void Draw() override { Page::DrawPage(m_view); }
    int WorkingTrack() override { return Page::Row().GetTrackIndex(); }
    QPoint RowPoint(int track, int tick) override {
        const platform::Rect r = RowOf(track).GetBounds();
        return {XOf(tick), (r.top + r.bottom) / 2};
    }
    QPoint SeekPoint(int tick) override { return RowPoint(WorkingTrack(), tick); }
    std::optional<QPoint> NotePoint() override { return Page::NotePoint(m_context); }
    int OtherTrack() override {
        for (const int track : Song().GetVisibleTracks())
            if (track > 0 && track != WorkingTrack())
                return track;
        throw std::logic_error("the song has one track");
    }
    int TickAt(int x) override { return Page::TickAt(m_context, x); }
    void AddShape() override { Page::AddRowShape(m_view, m_context.Scene()); }
    platform::Rect ShapeBounds() override {
        return Song().GetTrack(WorkingTrack())->GetSymbols().at(0)->GetBounds(m_context.Scene(), &Page::Row());
    }

private:
    static const CRowSystem* System() { return Global::Instance().Pages().GetSelectedMultiRow(); }
    // The track's numbered row in the selected system.
    static const CRgnSelCtrl& RowOf(int track) {
        const CMultiRow& system = *Global::Instance().Pages().GetSelectedMultiRow();
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            const CRgnSelCtrl& row = system.GetTrackRow(r).GetNumberedRow();
            if (row.GetTrackIndex() == track)
                return row;
        }
        throw std::logic_error("the track has no row in the system");
    }
    int XOf(int tick) const {
        return TickToX(Song().GetMeasureInfo(), tick, GridRounding::kNearest, System(),
                       CTimeRulerCtrl::kTimeAxisOffset, m_context.XScale());
    }

    CPageViewCtrl& m_view;
};

// The scroll view from its first bar, the first track current.
class CScrollUnderTest final : public CHostUnderTest {
public:
    explicit CScrollUnderTest(CMainFrame& frame)
        : CHostUnderTest(frame.DrawContext()), m_view(*nvtest::FindScrollView(frame)) {
        m_view.resize(1000, 420);
        m_view.ResetVScroll();
        m_view.ScrollToBar(0);
        Song().SetCurrentTrack(kWorking);
        Draw();
    }

    QWidget& View() override { return m_view; }
    void Draw() override {
        gdi::CDcState dc;
        m_view.PaintBackground(dc);
    }
    int WorkingTrack() override { return kWorking; }
    QPoint RowPoint(int track, int tick) override {
        const midi::ScrollRowMetrics& rows = Song().GetTrack(track)->Settings().GetScrollRowMetrics();
        return {XOf(tick), rows.numberedY - rows.numberedMargin / 2};
    }
    QPoint SeekPoint(int tick) override { return {XOf(tick), CScrollViewCtrl::kRulerBand / 3}; }
    std::optional<QPoint> NotePoint() override {
        const midi::ScrollRowMetrics& rows = Song().GetTrack(kWorking)->Settings().GetScrollRowMetrics();
        int track = -1;
        int event = -1;
        for (int y = rows.numberedY - rows.numberedMargin; y < rows.numberedY + rows.numberedHeight; y += 2)
            for (int x = CTimeRulerCtrl::kTimeAxisOffset; x < m_view.GetClientSize().width(); x += 2)
                if (CScoreHitTests(m_context).HitTestScrollNote(x, y, track, event) && track == kWorking && event >= 0)
                    return QPoint(x, y);
        return std::nullopt;
    }
    int OtherTrack() override { return kWorking + 1; }
    int TickAt(int x) override {
        return XToTick(Song().GetMeasureInfo(), x, nullptr, CTimeRulerCtrl::kTimeAxisOffset, m_context.XScale());
    }
    void AddShape() override {
        const midi::ScrollRowMetrics& rows = Song().GetTrack(kWorking)->Settings().GetScrollRowMetrics();
        auto shape = std::make_unique<CGraphCtrls>();
        shape->SetTrackIndex(kWorking);
        const int top = rows.numberedY - rows.numberedMargin + 5;
        shape->SetBounds(m_context.Scene(), 400, top, 440, top + 20, nullptr);
        nvtest::EditTrack(kWorking, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(shape)); });
        Draw();
    }
    platform::Rect ShapeBounds() override {
        return Song().GetTrack(kWorking)->GetSymbols().at(0)->GetBounds(m_context.Scene(), nullptr);
    }

private:
    static constexpr int kWorking = 1;

    int XOf(int tick) const {
        return TickToX(Song().GetMeasureInfo(), tick, GridRounding::kNearest, nullptr,
                       CTimeRulerCtrl::kTimeAxisOffset, m_context.XScale());
    }

    CScrollViewCtrl& m_view;
};

using GestureParam = std::tuple<HostKind, GestureCase>;

class ScoreToolGestures : public nvtest::CScrollRowsTest, public ::testing::WithParamInterface<GestureParam> {
protected:
    void SetUp() override {
        OpenMidiFile({kNotes, kNotes});
        SetScoreType(0);
        if (std::get<HostKind>(GetParam()) == HostKind::kPage)
            m_host = std::make_unique<CPageUnderTest>(Frame());
        else
            m_host = std::make_unique<CScrollUnderTest>(Frame());
    }
    void TearDown() override {
        Global& global = Global::Instance();
        global.Work().StoreWorkMode(Global::kWorkNormal);
        global.Settings().User().noteInputMode = 0;
        global.SymbolTools().SetBarLineToolArmed(0);
        m_host.reset();
        nvtest::CScrollRowsTest::TearDown();
    }

    QPoint PointOf(Target target) {
        CHostUnderTest& host = *m_host;
        const int third = 2 * kQuarter;
        // A few pixels into the beat, so that the tick under the point is the beat's.
        const QPoint into(3, 0);
        switch (target) {
        case Target::kNote:
            if (const std::optional<QPoint> note = host.NotePoint())
                return *note;
            throw std::logic_error("no note is drawn on the working track");
        case Target::kEmpty:
            return host.RowPoint(host.WorkingTrack(), third) + into;
        case Target::kLater:
            return host.RowPoint(host.WorkingTrack(), 4 * kQuarter + third) + into;
        case Target::kSymbol:
            return nvtest::Centre(host.ShapeBounds());
        case Target::kSymbolMoved:
            return nvtest::Centre(host.ShapeBounds()) + QPoint(20, 0);
        case Target::kOtherTrack:
            return host.RowPoint(host.OtherTrack(), third) + into;
        case Target::kSeekBand:
            return host.SeekPoint(third) + into;
        }
        return {};
    }

    // The step sent to the view as Qt sends it; the point it went to.
    QPoint Send(const MouseStep& step, QPoint at) {
        m_host->Draw();
        QEvent::Type type = QEvent::MouseMove;
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons held = Qt::NoButton;
        switch (step.act) {
        case Act::kMove:
            break;
        case Act::kPress:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            held = Qt::LeftButton;
            break;
        case Act::kDrag:
            held = Qt::LeftButton;
            break;
        case Act::kRelease:
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            break;
        }
        QWidget& view = m_host->View();
        QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        return at;
    }

    int BarLinesOfTheTool() {
        const std::vector<BarLineEntry>& lines = Song().GetMeasureInfo().GetBarLines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const BarLineEntry& e) { return e.kind == kBarLineCode; }));
    }

    std::unique_ptr<CHostUnderTest> m_host;
};

TEST_P(ScoreToolGestures, LeaveTheirEffect) {
    const GestureCase& c = std::get<GestureCase>(GetParam());
    Global& global = Global::Instance();
    CHostUnderTest& host = *m_host;
    const bool onSymbol = std::any_of(c.steps.begin(), c.steps.end(), [](const MouseStep& s) {
        return s.at == Target::kSymbol || s.at == Target::kSymbolMoved;
    });
    if (onSymbol)
        host.AddShape();
    const int working = host.WorkingTrack();
    Song().SetCurrentTrack(working);
    global.Work().StoreWorkMode(c.mode);
    global.Settings().User().noteInputMode = c.noteInput;
    global.SymbolTools().SetCurrentSymbolCode(kBarLineCode);
    global.SymbolTools().SetBarLineToolArmed(c.barLineArmed ? 1 : 0);
    global.SelectedNotes().ClearSelectedNotes();
    global.Work().SetCursorTick(kCursorBefore);
    Frame().Engine().SetStartTick(0);
    CUndoManager& undo = global.Song().Document()->Undo();
    const int steps = undo.GetCurrent();
    const midi::CMidiTrack& track = *Song().GetTrack(working);
    const int events = track.GetEventCount();
    const int symbols = static_cast<int>(track.GetSymbols().size());
    const int barLines = BarLinesOfTheTool();
    const platform::Rect shape = onSymbol ? host.ShapeBounds() : platform::Rect{};

    // A target's point is found when a step first names it, in the view as
    // the steps before left it, and stays where it was found.
    std::map<Target, QPoint> points;
    QPoint last;
    for (const MouseStep& step : c.steps) {
        const auto found = points.try_emplace(step.at);
        if (found.second)
            found.first->second = PointOf(step.at);
        last = Send(step, found.first->second);
    }

    const Effect& e = c.effect;
    const midi::CMidiTrack& after = *Song().GetTrack(working);
    EXPECT_EQ(undo.GetCurrent() - steps, e.undoSteps);
    EXPECT_EQ(after.GetEventCount() - events, e.events);
    EXPECT_EQ(static_cast<int>(after.GetSymbols().size()) - symbols, e.symbols);
    EXPECT_EQ(global.SelectedNotes().SmartAddNoteList().size(), e.listedNotes);
    const CEditSelection& selection = Frame().Editing().Selection();
    EXPECT_EQ(selection.IsSelected() == 1 && selection.GetTrack() == working &&
                  selection.GetEnd() > selection.GetStart(),
              e.rangeMarked);
    if (e.cursor == Cursor::kStays) {
        EXPECT_EQ(global.Work().CursorTick(), kCursorBefore);
    } else if (e.cursor == Cursor::kFollows) {
        EXPECT_EQ(global.Work().CursorTick(), host.TickAt(last.x()));
    }
    EXPECT_EQ(Frame().Engine().GetStartTick() != 0, e.seeks);
    if (e.seeks) {
        EXPECT_EQ(Frame().Engine().GetStartTick(), global.Work().CursorTick());
    }
    if (onSymbol && e.symbols == 0) {
        EXPECT_EQ(host.ShapeBounds() != shape, e.symbolMoved);
    }
    EXPECT_EQ(Song().GetCurrentTrack() != working, e.otherTrackCurrent);
    EXPECT_EQ(BarLinesOfTheTool() - barLines, e.barLines);
    EXPECT_EQ(global.SymbolTools().BarLineToolArmed(), 0) << "a click uses the bar-line tool up";
}

std::string CaseName(const ::testing::TestParamInfo<GestureParam>& info) {
    return std::string(std::get<HostKind>(info.param) == HostKind::kPage ? "Page_" : "Scroll_") +
           std::get<GestureCase>(info.param).name;
}

const auto kHosts = ::testing::Values(HostKind::kPage, HostKind::kScroll);

INSTANTIATE_TEST_SUITE_P(Select, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kSelectCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(NoteInput, ScoreToolGestures,
                         ::testing::Combine(kHosts, ::testing::ValuesIn(kNoteInputCases)), CaseName);
INSTANTIATE_TEST_SUITE_P(Symbols, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kSymbolCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(BarLine, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kBarLineCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Lyrics, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kLyricsCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Erase, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kEraseCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Playing, ScoreToolGestures, ::testing::Combine(kHosts, ::testing::ValuesIn(kPlayingCases)),
                         CaseName);

} // namespace
