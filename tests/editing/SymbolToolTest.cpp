// The symbol tools of the main frame: the symbol each tool arms the editing
// view with, and the symbols added with a click in the views of a song saved in
// the test, saved and opened again.
#include "tests/views/PageViewMouseFixture.h"

#include "tests/editing/SymbolToolCases.h"
#include "tests/support/ModalAnswer.h"

#include "commands/CommandIds.h"
#include "dialogs/FontSymbolDlg.h"
#include "dialogs/PageLayoutDlg.h"
#include "dialogs/SymbolsSingleParameterDlg.h"
#include "editing/SymbolStateManager.h"
#include "layout/MonoRow.h"
#include "layout/MultiRow.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/NoteOnMessage.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "texts/LangTexts.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QFontDatabase>

#include <utility>

namespace {

using nvtest::kNotes;

// The palette's chosen entry, as the palette would give it.
class CChosenEntry final : public CChosenEntrySource {
public:
    // The pointer goes into this object's own optional, so it stays good until the entry is
    // replaced or the source is destroyed. An empty optional stands for a palette with nothing
    // chosen.
    const SymbolEntry* GetSelectedEntry() override { return entry ? &*entry : nullptr; }
    std::optional<SymbolEntry> entry;
};

// The tools read much of their state from the program-wide Global, which outlives a single test.
// SetUp therefore puts the state the tests need in place, and TearDown sets back what the tests
// may have changed.
class SymbolTools : public nvtest::PageViewMouse {
protected:
    void SetUp() override {
        // Frame() and the song come from the base fixture, so its set-up has to run before
        // anything below uses them.
        nvtest::PageViewMouse::SetUp();
        m_scroll = nvtest::FindScrollView(Frame());
        ASSERT_NE(m_scroll, nullptr);
        m_scroll->GetSymbolEditor().SetWindow(m_scroll);
        m_scroll->resize(1400, 500);
        // The source is a member of the fixture and starts without an entry, so a text tool finds
        // nothing chosen until a test fills m_chosen.
        State().SetChosenEntrySource(&m_chosen);
        Global::Instance().Work().StoreWorkMode(Global::kWorkSymbols);
    }
    void TearDown() override {
        Global& global = Global::Instance();
        // Both sources are held as plain pointers. The picture sources are locals of the test
        // bodies and are already gone here, and m_chosen goes with the fixture, so neither pointer
        // may stay in the state.
        State().SetChosenEntrySource(nullptr);
        State().SetPictureFileSource(nullptr);
        // These settings belong to the shared Global. An armed bar-line tool or free placement
        // left on would change what the next test's clicks and tools do.
        global.SymbolTools().SetBarLineToolArmed(0);
        global.Pages().SetFreePagePlacement(0);
        global.Work().SetRowPart(Global::kNumberedRow);
        global.SymbolTools().SetCurrentSymbolCode(0);
        // The base fixture is torn down last, because State() above is still reached through the
        // frame.
        nvtest::PageViewMouse::TearDown();
    }

    CSymbolStateManager& State() { return Frame().Symbols().State(); }
    CSymbolEditor& ScrollEditor() { return m_scroll->GetSymbolEditor(); }
    CSymbolEditor& PageEditor() { return m_view->GetSymbolEditor(); }

    // The top of the track's row in the scroll view, its rows laid out as the
    // view lays them out.
    int TrackTop(int track) {
        // The layout runs first because it fills in the notation values read below. The ruler band
        // is added to the gap above the first track, so the result is in the window coordinates
        // that ClickScroll takes.
        LayoutScrollTrackRows(Context().Painter(), Song(), Context().State().GetNotationLayout(),
                              nvtest::SharedPainter().FirstTrackTopGap() + CScrollViewCtrl::kRulerBand);
        const midi::CMidiTrack& row = *Song().GetTrack(track);
        // The row's top is its baseline less the height above it: a baseline at 130 with 50 above
        // gives 80.
        return row.GetNotation().numberedBaseline - row.GetNotation().numberedAbove;
    }
    void ClickScroll(QPoint at) {
        // Qt's convention for the buttons held differs between the two events: a press counts its
        // own button as held, a release no longer does. Hence left is held for the press and none
        // for the release.
        for (auto [type, button, held] : {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                                          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}}) {
            QMouseEvent event(type, QPointF(at), m_scroll->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            // sendEvent delivers at once, so the click's effects are there for the caller to check
            // as soon as this returns.
            QCoreApplication::sendEvent(m_scroll, &event);
        }
    }
    int SymbolCount(int track) { return static_cast<int>(Song().GetTrack(track)->GetSymbols().size()); }
    // The symbols of the first page, by reference into the open song. After SaveAndReopen they
    // must be asked for again, as the tests do, and at(0) throws if the song has no page.
    std::vector<std::unique_ptr<CSymbolBase>>& PageSymbols() {
        return SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols;
    }
    // Saves the song, opens the saved file and shows it again.
    void SaveAndReopen() {
        // A failed assertion leaves this helper but not the test that called it, so the callers
        // check the reopened song themselves. Whatever pointed into the song before must be
        // fetched anew afterwards.
        const QString path = QString::fromStdString(nvtest::TestFilePath(".jp").string());
        ASSERT_EQ(Frame().Files().SaveScoreFile(path), 1);
        ASSERT_EQ(Frame().Files().OpenFile(path), 1);
        ShowOpenedSong();
        // The symbol mode is stored again, so that the test goes on in the mode SetUp chose.
        Global::Instance().Work().StoreWorkMode(Global::kWorkSymbols);
    }

    CScrollViewCtrl* m_scroll = nullptr;
    CChosenEntry m_chosen;
};

TEST_F(SymbolTools, EachToolArmsTheEditingViewWithItsSymbol) {
    // Some tools need more than their number. With tool 2 the code decides: 71 makes a symbol,
    // while 192 makes none and arms the bar-line tool. With tools 7 and 8 the row kind decides
    // between the numbered and the staff form.
    const nvtest::ToolCase cases[] = {
        {"glyph", 1, Global::kNumberedRow, 0, typeid(CSelfSymbolCtrls), false},
        {"ending mark", 2, Global::kNumberedRow, 71, typeid(CBarLineCtrls), false},
        {"bar-line kind", 2, Global::kNumberedRow, 192, std::nullopt, true},
        {"graph", 3, Global::kNumberedRow, 53, typeid(CGraphCtrls), false},
        {"line", 4, Global::kNumberedRow, 57, typeid(CLineCtrl), false},
        {"tuplet", 5, Global::kNumberedRow, 50, typeid(CArcNCtrl), false},
        {"label", 6, Global::kNumberedRow, 51, typeid(CLabelCtrl), false},
        {"free note, numbered rows", 7, Global::kNumberedRow, 52, typeid(CFreeNoteCtrl), false},
        {"free note, staff rows", 7, Global::kStaffRow, 52, typeid(CFreeStaffNoteCtrl), false},
        {"ornament, numbered rows", 8, Global::kNumberedRow, 78, typeid(COrnamentCtrls), false},
        {"grace notes, staff rows", 8, Global::kStaffRow, 78, typeid(CFreeStaffNoteCtrl), false},
        {"picture whose file is not chosen", 9, Global::kNumberedRow, 56, std::nullopt, false},
        {"time signature", 10, Global::kNumberedRow, 79, typeid(CMeterCtrl), false},
        {"multi-bar rest", 11, Global::kNumberedRow, 167, typeid(CMultBarCtrl), false},
        {"glyph symbol", 12, Global::kNumberedRow, 215, typeid(CSymbolCtrls), false},
        {"no tool", 13, Global::kNumberedRow, 0, std::nullopt, false},
        {"text without a chosen entry", 61, Global::kNumberedRow, 0, std::nullopt, false},
    };
    Global& global = Global::Instance();
    global.Work().SetEditingView(Global::kScrollView);
    // Tool 9 asks this source for a file. Its empty answer is what makes the picture row of the
    // table expect no symbol.
    nvtest::CFixedPicture cancelled(std::nullopt);
    State().SetPictureFileSource(&cancelled);
    for (const nvtest::ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is cleared for each row, so that one set by the bar-line row cannot count for
        // the rows after it. Row kind and code go in before the tool is used, as they steer what
        // it makes.
        global.SymbolTools().SetBarLineToolArmed(0);
        global.Work().SetRowPart(c.rowKind);
        global.SymbolTools().SetCurrentSymbolCode(c.code);
        State().CreateToolSymbol(c.tool);
        // Both overloads turn "no symbol" into the type of void, so a null pointer matches a row
        // without a class. The typeid is that of the object itself, so a derived class in place of
        // the expected one fails.
        EXPECT_EQ(nvtest::ClassOf(ScrollEditor().GetAddSymbol()), nvtest::ClassOf(c));
        EXPECT_EQ(global.SymbolTools().BarLineToolArmed(), c.barLineTool ? 1 : 0);
        // Adding is on when there is a symbol or when the bar-line tool is armed. The code 192 row
        // thus expects a null symbol and yet the add mode, while tool 13 expects a null symbol and
        // the idle mode.
        EXPECT_EQ(ScrollEditor().GetMode(),
                  c.made || c.barLineTool ? CSymbolEditor::kModeAdd : CSymbolEditor::kModeIdle);
        EXPECT_EQ(PageEditor().GetAddSymbol(), nullptr) << "the page view is not the editing view";
    }
}

TEST_F(SymbolTools, ToolSymbolsTakeTheToolState) {
    Global& global = Global::Instance();
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().SetRowPart(Global::kStaffRow);
    global.SymbolTools().SetCurrentSymbolCode(53);

    State().CreateToolSymbol(3);
    const auto* graph = dynamic_cast<const CGraphCtrls*>(ScrollEditor().GetAddSymbol());
    ASSERT_NE(graph, nullptr);
    // The staff row set as the row part above becomes the symbol's placement.
    EXPECT_EQ(graph->GetPlacement(), kStaffRows);
    // Made in the scroll view, the symbol is tied to a tick. The end of this test makes one for
    // the page view with free placement on, and that one gets kOnPage instead.
    EXPECT_EQ(graph->GetPageRole(), kOnTick);

    // Glyph and colour are set once on the state and stay there: the tool 1 symbol takes both, and
    // the tool 12 symbol further down still takes the same colour.
    const GlyphFontSpec glyph{1, 0, 20, 40, QStringLiteral("Notavera Tljp")};
    State().SetSelfGlyph(glyph);
    State().SetSymbolColour(0x0000FF);
    State().CreateToolSymbol(1);
    const auto* self = dynamic_cast<const CSelfSymbolCtrls*>(ScrollEditor().GetAddSymbol());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetGlyphSpec(), glyph);
    EXPECT_EQ(self->GetColor(), 0x0000FFu);

    // The size set here reaches the tool 12 symbol as its glyph's point size.
    State().SetSymbolSize(24);
    State().CreateToolSymbol(12);
    const auto* symbol = dynamic_cast<const CSymbolCtrls*>(ScrollEditor().GetAddSymbol());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetGlyphSpec().pointSize, 24);
    EXPECT_EQ(symbol->GetColor(), 0x0000FFu);

    // Page symbols go to the page view's editor while it is the editing view.
    global.Work().SetEditingView(Global::kPageView);
    // Two settings work together here: the editing view decides which editor is armed, and free
    // placement gives the symbol its page role.
    global.Pages().SetFreePagePlacement(1);
    State().CreateToolSymbol(4);
    ASSERT_NE(PageEditor().GetAddSymbol(), nullptr);
    EXPECT_EQ(PageEditor().GetAddSymbol()->GetPageRole(), kOnPage);
}

TEST_F(SymbolTools, PictureAndTextToolsAskTheirSources) {
    Global::Instance().Work().SetEditingView(Global::kScrollView);
    nvtest::CFixedPicture cancelled(std::nullopt);
    State().SetPictureFileSource(&cancelled);
    State().CreateToolSymbol(9);
    EXPECT_EQ(ScrollEditor().GetAddSymbol(), nullptr);
    EXPECT_EQ(ScrollEditor().GetMode(), CSymbolEditor::kModeIdle);

    // No file is made at this path. The test checks that the symbol is armed and keeps the path as
    // it was given.
    nvtest::CFixedPicture chosen(QStringLiteral("/pictures/logo.png"));
    State().SetPictureFileSource(&chosen);
    State().CreateToolSymbol(9);
    const auto* picture = dynamic_cast<const CPictureCtrl*>(ScrollEditor().GetAddSymbol());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImagePath(), QStringLiteral("/pictures/logo.png"));

    // The type stays at its default, so an entry is chosen but it is not a text, which is a
    // different case from the table's row without an entry.
    SymbolEntry glyph;
    glyph.code = 38;
    m_chosen.entry = glyph;
    State().CreateToolSymbol(61);
    // The picture armed just before must be gone as well: a tool that yields no symbol does not
    // leave the earlier one ready for the next click.
    EXPECT_EQ(ScrollEditor().GetAddSymbol(), nullptr) << "a glyph entry gives no text";
    EXPECT_EQ(ScrollEditor().GetMode(), CSymbolEditor::kModeIdle) << "and ends adding";

    // Each value differs from a plain label's, so the checks below show that it came from the
    // entry: size 22 becomes a font height of 22, bold 1 a weight of 700 and italic 1 an italic
    // font.
    SymbolEntry text;
    text.type = kEntryText;
    text.code = 50;
    text.size = 22;
    text.bold = 1;
    text.italic = 1;
    text.face = QStringLiteral("DejaVu Sans");
    text.text = QStringLiteral("渐慢");
    m_chosen.entry = text;
    State().CreateToolSymbol(61);
    const auto* label = dynamic_cast<const CLabelCtrl*>(ScrollEditor().GetAddSymbol());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), QStringLiteral("渐慢"));
    const LogFont& font = label->GetFont().GetDescription();
    EXPECT_EQ(font.height, 22);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.FaceName(), QStringLiteral("DejaVu Sans"));
}

TEST_F(SymbolTools, AClickInTheScrollViewAddsTheArmedSymbolAsOneStep) {
    Global& global = Global::Instance();
    global.Work().SetEditingView(Global::kScrollView);
    // The symbol is counted on this track, and the click further down goes to the same track's
    // row.
    Song().SetCurrentTrack(1);
    global.SymbolTools().SetCurrentSymbolCode(53);
    State().CreateToolSymbol(3);
    // The counts are taken after the tool is armed, so the one step expected below is the click's
    // alone.
    const int steps = Steps();
    const int before = SymbolCount(1);

    // TrackTop lays the rows out and gives the row's upper edge; 20 pixels below it the click is
    // meant to fall inside the row.
    ClickScroll({500, TrackTop(1) + 20});

    EXPECT_EQ(SymbolCount(1), before + 1);
    EXPECT_EQ(Steps(), steps + 1);
    SaveAndReopen();
    // This has to be fatal, because back() below needs a list that is not empty. The track is
    // asked for again since the song has been opened anew, and the added symbol is expected last
    // in its list.
    ASSERT_EQ(SymbolCount(1), before + 1);
    const auto* graph = dynamic_cast<const CGraphCtrls*>(Song().GetTrack(1)->GetSymbols().back().get());
    ASSERT_NE(graph, nullptr) << "the graph was saved";
}

TEST_F(SymbolTools, TheBarLineToolSetsTheBarLineUnderTheClick) {
    Global& global = Global::Instance();
    global.Work().SetEditingView(Global::kScrollView);
    // A bar-line kind as the current code makes tool 2 arm the bar-line tool instead of giving the
    // editor a symbol, which the assertion after it makes sure of.
    global.SymbolTools().SetCurrentSymbolCode(kBarLineDoubleThin);
    State().CreateToolSymbol(2);
    ASSERT_EQ(global.SymbolTools().BarLineToolArmed(), 1);
    const int steps = Steps();
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    // The click position is computed from the song's own measure grid with the view's axis offset
    // and scale, so the test does not depend on a fixed pixel for the bar line.
    const int bar = MeasureToX(grid, 1, nullptr, CScrollViewCtrl::kTimeAxisOffset, Context().XScale());

    ClickScroll({bar, TrackTop(1) + 20});

    // One click uses the tool up; a second click would need it armed again.
    EXPECT_EQ(global.SymbolTools().BarLineToolArmed(), 0);
    EXPECT_EQ(Steps(), steps + 1);
    SaveAndReopen();
    // The list is read from the reopened song, not through the grid reference taken before saving.
    const std::vector<BarLineEntry>& bars = Song().GetMeasureInfo().GetBarLines();
    // Exactly one bar line of this kind may be found: none would mean it was not saved, and two
    // would mean that the click changed more than the bar line under it.
    EXPECT_EQ(
        std::count_if(bars.begin(), bars.end(), [](const BarLineEntry& b) { return b.kind == kBarLineDoubleThin; }), 1)
        << "the bar line was saved";
}

TEST_F(SymbolTools, AClickOnThePageAddsThePageSymbolAsOneStep) {
    Global& global = Global::Instance();
    global.Work().SetEditingView(Global::kPageView);
    global.Pages().SetFreePagePlacement(1);
    // Starting from an empty page lets the test expect a size of exactly 1, and makes front() the
    // symbol just added.
    PageSymbols().clear();
    State().CreateToolSymbol(12);
    const int steps = Steps();

    Click({400, 300});

    ASSERT_EQ(PageSymbols().size(), 1u);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_NE(dynamic_cast<const CSymbolCtrls*>(PageSymbols().front().get()), nullptr);
    // Free placement is off before saving and reopening, so the symbol has to come back on the
    // page without the setting's help.
    global.Pages().SetFreePagePlacement(0);
    SaveAndReopen();
    ASSERT_EQ(PageSymbols().size(), 1u);
    EXPECT_NE(dynamic_cast<const CSymbolCtrls*>(PageSymbols().front().get()), nullptr);
}

// Staff brackets and braces of the palette's page symbols, in a page of two
// staves per system.
class StaffBracketsOnThePage : public SymbolTools {
protected:
    // The palette's tool of the staff bracket.
    static constexpr int kStaffBracketTool = kEntryMultiBar + 1;

    // The order matters: the score is refreshed after its type changes, the page view is then
    // opened on the new layout, and the first row is selected last, so that the selection belongs
    // to the systems the tests work with.
    void SetUp() override {
        SymbolTools::SetUp();
        SetScoreType(1);
        ASSERT_TRUE(Frame().RefreshScore(0, 0));
        Frame().OnCommand(commands::kWindowPageView);
        Global::Instance().Work().SetEditingView(Global::kPageView);
        SelectFirstRow();
    }
    std::vector<gdi::DrawCommand> PageDrawing() {
        // The page is drawn into a recording context, not onto the screen, and its commands are
        // handed back as a copy. Drawings taken before and after a change can therefore be
        // compared freely.
        gdi::CDcState dc;
        m_view->DrawPageContent(dc);
        return dc.Commands();
    }
    // Where a command shows: a text at its ink (its point without one).
    static QRectF BoxOf(const gdi::DrawCommand& c) {
        using Kind = gdi::DrawCommand::Kind;
        // Paths are measured by their own bounds, since their pos and end are not what shows.
        if (c.kind == Kind::FillPath || c.kind == Kind::StrokePath)
            return c.path.boundingRect();
        if (c.kind == Kind::Text)
            return c.ink.isEmpty() ? QRectF(c.pos, QSizeF(1, 1)) : c.ink;
        // The end points may come in either order, and a straight line has no height or width,
        // with which QRectF's intersects finds no overlap. The box is therefore normalized and
        // widened by one: (10, 5) to (40, 5) becomes 31 by 1.
        return QRectF(QPointF(c.pos), QPointF(c.end)).normalized().adjusted(0, 0, 1, 1);
    }
    static std::vector<gdi::DrawCommand> DrawnIn(const std::vector<gdi::DrawCommand>& drawing, const QRect& area) {
        std::vector<gdi::DrawCommand> found;
        // Touching the area is enough. A command is returned whole, so its box may reach beyond
        // the area.
        std::copy_if(drawing.begin(), drawing.end(), std::back_inserter(found),
                     [&](const gdi::DrawCommand& c) { return BoxOf(c).intersects(area); });
        return found;
    }
    // The glyphs and shapes of a drawing together: the selection handles and
    // the frame round a page symbol are lines, left out.
    static QRect ShapesBox(const std::vector<gdi::DrawCommand>& drawing) {
        // The box starts null and takes over the first shape united with it. With nothing but
        // lines it stays null, and rounding to whole pixels goes outwards so that no shape is cut.
        QRectF box;
        for (const gdi::DrawCommand& c : drawing)
            if (c.kind != gdi::DrawCommand::Kind::Line)
                box |= BoxOf(c);
        return box.toAlignedRect();
    }
    // The horizontal lines drawn at a row's heights.
    static std::vector<gdi::DrawCommand> LinesAcross(const std::vector<gdi::DrawCommand>& drawing,
                                                     const platform::Rect& row) {
        std::vector<gdi::DrawCommand> lines;
        std::copy_if(drawing.begin(), drawing.end(), std::back_inserter(lines), [&](const gdi::DrawCommand& c) {
            // Only exactly level lines count, and both edges of the row belong to it, so a line on
            // the very top or bottom is included.
            return c.kind == gdi::DrawCommand::Kind::Line && c.pos.y() == c.end.y() && c.pos.y() >= row.top &&
                   c.pos.y() <= row.bottom;
        });
        return lines;
    }
    // Those across most of the row's width: its staff lines.
    static int StaffLinesIn(const std::vector<gdi::DrawCommand>& drawing, const platform::Rect& row) {
        const std::vector<gdi::DrawCommand> lines = LinesAcross(drawing, row);
        // A staff line must be longer than half the row: in a row from 100 to 900 that means more
        // than 400 pixels. Short level lines at the same heights, such as those of selection
        // handles, are not counted.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const gdi::DrawCommand& c) {
            return std::abs(c.end.x() - c.pos.x()) > (row.right - row.left) / 2;
        }));
    }
    std::vector<platform::Rect> StaffRows() {
        // The rectangles are copied out system by system and, within one, staff by staff, leaving
        // out rows that show nothing. The copies keep the old positions when the layout is changed
        // later.
        std::vector<platform::Rect> rows;
        for (CMultiRow& system : Global::Instance().Pages().GetCurrentPage()->GetSystems())
            for (int r = 0; r < system.GetTrackRowCount(); ++r)
                if (system.GetTrackRow(r).ShowsARow())
                    rows.push_back(system.GetTrackRow(r).GetStaffRow().GetPageRect());
        return rows;
    }
};

// Clicked as a hand clicks (a pixel or two of movement while the button is
// down) in the margin right of the first system: the bracket or brace spans
// the system's staves there, as one step that Undo takes back with its
// selection mark.
TEST_F(StaffBracketsOnThePage, AClickedBracketSpansTheSystemsStavesWhereClickedAsOneStep) {
    const std::pair<const char*, StaffBracketKind> cases[] = {{"left bracket", kLeftSquareBracket},
                                                              {"right bracket", kRightSquareBracket},
                                                              {"left brace", kLeftCurlyBrace},
                                                              {"right brace", kRightCurlyBrace}};
    Global& global = Global::Instance();
    global.Pages().SetFreePagePlacement(1);
    PageSymbols().clear();
    // SetUp has selected the first row, so this is the system that row belongs to.
    const CMultiRow* system = global.Pages().GetSelectedMultiRow();
    ASSERT_NE(system, nullptr);
    // With a single staff there would be nothing to span, and the checks on upper and lower staff
    // would prove nothing.
    ASSERT_GT(system->GetTrackRowCount(), 1);
    int top = 0;
    int bottom = 0;
    system->GetRowsSpan(top, bottom);
    // The click is 20 pixels right of the system and halfway down it, away from both ends of the
    // span. The expected top and bottom can thus come from the system's staves alone, not from
    // where the mouse was.
    const QPoint at(system->GetRight() + 20, (top + bottom) / 2);
    // The empty margin beside the system, where the symbol and its handles go.
    const QRect beside(at.x() - 8, top - 8, CMultBarCtrl::kClickedWidth + 16, bottom - top + 16);
    // The margin has to be empty first, so that whatever is found there later belongs to the new
    // symbol. It reaches 8 pixels beyond the symbol on each side to take in the handles too.
    ASSERT_TRUE(DrawnIn(PageDrawing(), beside).empty());
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        global.SymbolTools().SetCurrentSymbolCode(CMultBarCtrl::kRowGlyphCode);
        State().CreateToolSymbol(kStaffBracketTool);
        auto* armed = dynamic_cast<CMultBarCtrl*>(PageEditor().GetAddSymbol());
        ASSERT_NE(armed, nullptr);
        // The tool does not get the bracket kind from this test's settings, so the kind is put
        // straight on the armed symbol before the click places it.
        armed->SetBracketKind(kind);
        // Read anew in each round, because the rounds before have added a step and undone it.
        const int steps = Steps();

        Press(at);
        // The button comes up 2 pixels right of and 1 below where it went down. This must count as
        // one click: the symbol is later expected at the x of the press, and not moved along by
        // the hand.
        Move(at + QPoint(1, 0), Qt::LeftButton);
        Move(at + QPoint(2, 1), Qt::LeftButton);
        Release(at + QPoint(2, 1));

        ASSERT_EQ(PageSymbols().size(), 1u);
        EXPECT_EQ(Steps(), steps + 1);
        // A page symbol lies in no row, so its bounds are asked for without one.
        const platform::Rect placed = PageSymbols().front()->GetBounds(Context().Scene(), nullptr);
        EXPECT_EQ(placed.left, at.x());
        EXPECT_EQ(placed.top, top);
        EXPECT_EQ(placed.bottom, bottom);
        EXPECT_GT(placed.right, placed.left);
        const QRect drawn = ShapesBox(DrawnIn(PageDrawing(), beside));
        // Drawn ink need not fill the bounds, so each end has a quarter of the height to spare.
        // With a span from 100 to 300 the ink must begin by 150 and reach at least 250.
        const int quarter = (bottom - top) / 4;
        EXPECT_LE(drawn.top(), top + quarter) << "drawn down from the upper staff";
        EXPECT_GE(drawn.bottom(), bottom - quarter) << "to the lower staff";
        EXPECT_LE(std::abs(drawn.left() - at.x()), CMultBarCtrl::kClickedWidth) << "where clicked";

        // Undo also prepares the next round, which again expects exactly one symbol on the page
        // and an empty margin around it.
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_TRUE(PageSymbols().empty());
        EXPECT_TRUE(DrawnIn(PageDrawing(), beside).empty()) << "neither the symbol nor its selection mark is left";
    }
}

// The page layout dialog moves the staves apart: those of the song's bars are
// drawn whole where it put them, and no staff line strays out of its row
// (those after the song's end have none).
TEST_F(StaffBracketsOnThePage, AfterThePageLayoutDialogTheStavesAreDrawnForItsLayout) {
    const std::vector<platform::Rect> before = StaffRows();
    // The new spacing is taken from the current one, so it is a real change whatever the song's
    // layout starts with.
    const int spacing = SongPages(Song()).GetPagesUndo().GetParams().nRowSpacing + 30;
    // The callback acts while the dialog is open: it types the spacing and then presses button 1,
    // which closes the dialog with the values accepted.
    ASSERT_TRUE(RunDialog<CPageLayoutDlg>(commands::kScoreLayout, [&](CPageLayoutDlg& dialog) {
        Control<QLineEdit>(dialog, CPageLayoutDlg::kRowSpacingId).setText(QString::number(spacing));
        Control<QAbstractButton>(dialog, 1).click();
    }));

    const std::vector<platform::Rect> rows = StaffRows();
    // This also guards rows[0] and rows[1] below, the two staves of the first system.
    ASSERT_GT(rows.size(), 2u) << "a second system, after the song's end";
    // If nothing had moved, the checks that follow would pass on the old drawing and show nothing
    // about the new layout.
    ASSERT_NE(rows, before) << "the staves moved apart";
    const std::vector<gdi::DrawCommand> drawing = PageDrawing();
    EXPECT_EQ(StaffLinesIn(drawing, rows[0]), 5) << "the first staff";
    EXPECT_EQ(StaffLinesIn(drawing, rows[1]), 5) << "the second staff";
    // A line may be drawn from right to left, so its smaller x is held against the row's left edge
    // and its larger x against the right. Rows after the song's end have no lines and pass without
    // a check.
    for (const platform::Rect& row : rows)
        for (const gdi::DrawCommand& c : LinesAcross(drawing, row))
            EXPECT_TRUE(std::min(c.pos.x(), c.end.x()) >= row.left && std::max(c.pos.x(), c.end.x()) <= row.right)
                << "a line at the staff at " << row.top << " from " << c.pos.x() << " to " << c.end.x();
}

// Smart adding in the page view: notes Ctrl-clicked on the first row, then
// catalogue entries added at them.
class SmartAddingInThePage : public SymbolTools {
protected:
    void SetUp() override {
        SymbolTools::SetUp();
        Global& global = Global::Instance();
        global.Work().SetEditingView(Global::kPageView);
        // This replaces the symbol mode of the base fixture, because the clicks here are to pick
        // notes and not to place symbols.
        global.Work().StoreWorkMode(Global::kWorkNormal);
        SelectFirstRow();
        // Row() is the selected row, so the track can be read only after the selection.
        m_track = Row().GetTrackIndex();
    }
    // Clicks the first notes of the selected row, one by one, Ctrl held after
    // the first; the events listed.
    std::vector<int> ClickNotes(std::size_t count) {
        const platform::Rect r = Row().GetBounds();
        std::vector<int> events;
        // The row is searched pixel by pixel, column after column, so the notes come out from left
        // to right. If the row runs out early the list is shorter than asked for, which is why the
        // callers check its size.
        for (int x = r.left; x < r.right && events.size() < count; ++x)
            for (int y = r.top; y < r.bottom; ++y) {
                int track = -1;
                int event = -1;
                // A note covers many pixels, so one already clicked is passed over. Clicking it a
                // second time with Ctrl held could upset the selection being built.
                if (!CScoreHitTests(Context()).HitTestPageNote(x, y, track, event) || event < 0 ||
                    std::find(events.begin(), events.end(), event) != events.end())
                    continue;
                // The first click goes without Ctrl to start a new selection; the later ones hold
                // it to add to that selection.
                const Qt::KeyboardModifiers keys = events.empty() ? Qt::NoModifier : Qt::ControlModifier;
                Send(QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton, keys);
                Send(QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton, keys);
                // The page is drawn again after each click, so that the next hit test works with
                // the page as it then stands.
                DrawPage();
                events.push_back(event);
                break;
            }
        return events;
    }
    int m_track = -1;
};

TEST_F(SmartAddingInThePage, AGlyphEntryGoesAboveEveryClickedNoteAsOneStep) {
    const std::vector<int> events = ClickNotes(3);
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(Global::Instance().SelectedNotes().SmartAddNoteList().size(), 3u);
    const int symbols = SymbolCount(m_track);
    const int steps = Steps();
    SymbolEntry entry;
    entry.type = kEntryGlyph;
    entry.code = 0x6D;
    entry.face = QStringLiteral("Notavera Symbol");
    // the page scrolled in its window: notes and symbols keep page coordinates
    Global::Instance().Pages().SetPageScroll(0, 40);
    // The result is kept for later instead of being asserted here, because a failing assertion
    // would leave the test before the next line sets the shared scroll back.
    const bool added = State().AddEntryAtListedNotes(entry, Context().Scene(), Context().PageNotes());
    Global::Instance().Pages().SetPageScroll(0, 0);
    ASSERT_TRUE(added);

    // Three notes give three symbols but one step, so a single Undo covers the whole addition.
    EXPECT_EQ(SymbolCount(m_track), symbols + 3);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().SymbolTools().CurrentSymbolCode(), 0x6D); // the entry became the current symbol
    // each above its note, the row laid out again with room for them
    DrawPage();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const midi::CNoteOnMessage* note = Global::Instance().SelectedNotes().GetListedNote({m_track, events[i]});
        ASSERT_NE(note, nullptr);
        const midi::CMidiEvent& event = Song().GetTrack(m_track)->GetEvents()[static_cast<std::size_t>(events[i])];
        // The note's drawn place is looked up after the redraw above, since making room for the
        // symbols may have moved it.
        const int noteTop = Context().PageNotes().Find(CDrawnNotes::Kind::kNumbered, m_track, events[i], &event).top;
        // y grows downwards, so a symbol stands above the note when its bottom is no greater than
        // the note's top. A glyph may have become either of two classes, and both are accepted.
        bool above = false;
        for (const auto& symbol : Song().GetTrack(m_track)->GetSymbols())
            if (dynamic_cast<const CSelfSymbolCtrls*>(symbol.get()) != nullptr ||
                dynamic_cast<const CSymbolCtrls*>(symbol.get()) != nullptr)
                above = above || symbol->GetBounds(Context().Scene(), &Row()).bottom <= noteTop;
        EXPECT_TRUE(above) << i;
    }
    SaveAndReopen();
    EXPECT_EQ(SymbolCount(m_track), symbols + 3);
}

TEST_F(SmartAddingInThePage, ATextEntryAddsLabelsAndASlurEntrySpansTheNotes) {
    ASSERT_EQ(ClickNotes(2).size(), 2u);
    const int symbols = SymbolCount(m_track);
    SymbolEntry text;
    text.type = kEntryText;
    text.code = 50;
    text.text = QStringLiteral("rit.");
    ASSERT_TRUE(State().AddEntryAtListedNotes(text, Context().Scene(), Context().PageNotes()));
    // Labels are counted by their text, so any the song already had with other words do not
    // matter.
    int labels = 0;
    for (const auto& symbol : Song().GetTrack(m_track)->GetSymbols())
        if (const auto* label = dynamic_cast<const CLabelCtrl*>(symbol.get()))
            labels += label->GetLabelText() == text.text ? 1 : 0;
    EXPECT_EQ(labels, 2);

    SymbolEntry slur;
    slur.type = kEntryGraph;
    slur.code = 53;
    ASSERT_TRUE(State().AddEntryAtListedNotes(slur, Context().Scene(), Context().PageNotes()));
    // Two labels and one slur make three: the text is added once for each note, while the slur is
    // a single symbol across both.
    EXPECT_EQ(SymbolCount(m_track), symbols + 3);
    // the bar-line tool never goes to the notes, nor anything without notes
    SymbolEntry barLine;
    barLine.type = kEntryBarLine;
    EXPECT_FALSE(State().AddEntryAtListedNotes(barLine, Context().Scene(), Context().PageNotes()));
    // The same text entry worked above; with the notes cleared it is refused, so the list of notes
    // decides and not the entry.
    Global::Instance().SelectedNotes().ClearSelectedNotes();
    EXPECT_FALSE(State().AddEntryAtListedNotes(text, Context().Scene(), Context().PageNotes()));
    EXPECT_EQ(SymbolCount(m_track), symbols + 3);
}

TEST_F(SymbolTools, InitLoadsTheProgramFoldersFontsAndTheDestructorRemovesThem) {
    const QString folder = QString::fromStdString(nvtest::TestFilePath(".fonts").string());
    QDir().mkpath(folder);
    for (const char* name : {"Notavera.ttf", "NotaveraFont1.ttf"}) {
        // QFile::copy does not overwrite. A file left by an earlier run would make it fail, so the
        // old one is removed first.
        QFile::remove(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/notavera/fonts/") + QString::fromLatin1(name),
                                QDir(folder).filePath(QString::fromLatin1(name))));
    }
    // The ids live outside the block because they are needed again once the state is gone.
    std::vector<int> loaded;
    {
        // A state of its own in a block, so that its destructor runs before the check after the
        // block.
        CSymbolStateManager state{Global::Instance(), nvtest::SharedPainter()};
        state.Init(folder, ScrollEditor(), PageEditor());
        // The order is fixed and matters: the loaded ids below are matched to the font families by
        // position.
        EXPECT_EQ(state.FontFiles(),
                  (std::vector<QString>{QDir(folder).filePath(QStringLiteral("Notavera.ttf")),
                                        QDir(folder).filePath(QStringLiteral("NotaveraFont1.ttf"))}));
        loaded = state.LoadedFonts();
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(loaded[0]), QStringList{QStringLiteral("Notavera Symbol")});
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(loaded[1]), QStringList{QStringLiteral("Notavera Tljp")});
        // SetUp had stored the symbol mode, so the normal mode found here was set by Init.
        EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    }
    // Qt gives an empty family list for an id whose font has been removed, which shows that the
    // destructor unloaded both.
    for (int id : loaded)
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty()) << id;

    // Missing files are passed over.
    CSymbolStateManager missing{Global::Instance(), nvtest::SharedPainter()};
    missing.Init(folder + QStringLiteral("/none"), ScrollEditor(), PageEditor());
    EXPECT_TRUE(missing.LoadedFonts().empty());
    // The two paths are still listed although neither could be loaded, so FontFiles tells what was
    // looked for and LoadedFonts what was found.
    EXPECT_EQ(missing.FontFiles().size(), 2u);
}

// The palette and its font symbol window are made once, when first needed (a
// palette key makes them too). The frame gives the palette its font symbol
// window and its entry dialog: both buttons work, each opening its window on
// the palette's group and entry, and the font symbol window follows the
// interface's language.
TEST_F(SymbolTools, ThePalettesGlyphAndEntryButtonsOpenTheirWindows) {
    // These checks must come before any call that needs the palette, since MakePalette or a
    // palette key would create it.
    EXPECT_EQ(Frame().Symbols().Palette(), nullptr) << "nothing made before it is needed";
    EXPECT_EQ(State().FontSymbolWindow(), nullptr);
    Frame().Symbols().PaletteKeys().HandleKey(Qt::Key_A);
    CSymbolsSmartAddingDlg* palette = Frame().Symbols().Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(&Frame().Symbols().MakePalette(), palette) << "made once";
    auto* fontSymbols = dynamic_cast<CFontSymbolDlg*>(State().FontSymbolWindow());
    ASSERT_NE(fontSymbols, nullptr);
    EXPECT_FALSE(fontSymbols->isVisible());
    // The palette's controls carry their numeric id, written as text, as their object name. An
    // unknown id gives null, hence the check before the first use.
    const auto button = [palette](int id) { return palette->findChild<QPushButton*>(QString::number(id)); };
    ASSERT_NE(button(CSymbolsSmartAddingDlg::kIdAddGlyph), nullptr);
    EXPECT_TRUE(button(CSymbolsSmartAddingDlg::kIdAddGlyph)->isEnabled());
    EXPECT_TRUE(button(CSymbolsSmartAddingDlg::kIdEditEntry)->isEnabled());
    auto* groups = palette->findChild<QListWidget*>(QString::number(CSymbolsSmartAddingDlg::kIdGroupList));
    CSymbolsLibrary& library = Global::Instance().SymbolTools().SymbolsLibrary();
    // Group 1, the second one, and its first entry are used below, so both must exist before
    // anything is indexed.
    ASSERT_GE(library.Groups().size(), 2U);
    ASSERT_FALSE(library.Groups()[1].entries.empty());
    // The choice is made before the buttons are pressed, because each opens its window for the
    // group and entry current at that moment.
    groups->setCurrentRow(1);

    button(CSymbolsSmartAddingDlg::kIdAddGlyph)->click();
    EXPECT_TRUE(fontSymbols->isVisible());
    EXPECT_EQ(fontSymbols->Grid().TargetGroup(), 1);
    // Control 2 closes the window but does not destroy it: the same pointer is used for the
    // language checks at the end.
    nvtest::ClickControl(*fontSymbols, 2);
    EXPECT_FALSE(fontSymbols->isVisible());

    // A copy, not a reference, because the dialog changes this entry inside the library.
    const SymbolEntry before = library.Groups()[1].entries[0];
    int answered = 0;
    // The answer has to be set up before the button is clicked, since the click opens a modal
    // dialog and does not return until that is closed.
    nvtest::AnswerNextModal<CSymbolsSingleParameterDlg>(answered, [](CSymbolsSingleParameterDlg& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(CSymbolsSingleParameterDlg::kShortcut))->setText(QStringLiteral("k"));
        nvtest::ClickControl(dialog, 1);
    });
    button(CSymbolsSmartAddingDlg::kIdEditEntry)->click();
    EXPECT_EQ(answered, 1);
    // Everything but the shortcut must stay as it was. The typed small k is stored as a capital K,
    // with no modifier.
    SymbolEntry expected = before;
    expected.shortcutKey = u'K';
    expected.modifier = 0;
    EXPECT_EQ(library.Groups()[1].entries[0], expected);

    // Changing the language alone does not touch windows already open; ApplyUiTexts is what passes
    // the new texts on to them.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ApplyUiTexts();
    EXPECT_EQ(fontSymbols->windowTitle(), QStringLiteral("Font Symbol"));
    // The language is shared by the whole program, so the test ends in simplified Chinese and does
    // not leave English behind, checking the title's way back as well.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ApplyUiTexts();
    EXPECT_EQ(fontSymbols->windowTitle(), QStringLiteral("字体符号"));
}

} // namespace
