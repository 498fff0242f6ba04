// The tracks of an opened MIDI file in numbered notation: the scroll window's
// rows (each track's digits, dashes, duration lines, ties, triplets, key and
// time signature), a golden image of one row, and a page row drawn through the
// frame's row host.
#include "tests/app/ScrollRowsFixture.h"
#include "model/SongBuilder.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TestFiles.h"

#include "model/MidiTrack.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NotationStructure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "app/FramePrinting.h"
#include "layout/PagesManager.h"
#include "print/PrintCtrl.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "symbols/JpuRow.h"
#include "tests/support/SharedPainter.h"
#include "views/PageViewCtrl.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using nvtest::kBar;
using nvtest::kQuarter;
using nvtest::PlacedNote;

constexpr int kTripletEighth = kQuarter / 3;

// Track 1: a half note, a dotted quarter and an eighth; an eighth pair, a
// three-note chord (its top an octave up) and a quarter tied over the bar line;
// an eighth triplet.
const std::vector<PlacedNote> kNumberedMelody = {
    {0, 2 * kQuarter, 60},
    {2 * kQuarter, kQuarter + nvtest::kEighth, 62},
    {3 * kQuarter + nvtest::kEighth, nvtest::kEighth, 67},
    {kBar, nvtest::kEighth, 69},
    {kBar + nvtest::kEighth, nvtest::kEighth, 71},
    {kBar + kQuarter, kQuarter, 60},
    {kBar + kQuarter, kQuarter, 67},
    {kBar + kQuarter, kQuarter, 72},
    {kBar + 3 * kQuarter, 2 * kQuarter, 62},
    {2 * kBar + kQuarter, kTripletEighth, 67},
    {2 * kBar + kQuarter + kTripletEighth, kTripletEighth, 69},
    {2 * kBar + kQuarter + 2 * kTripletEighth, kTripletEighth, 71},
};
// Track 2: a whole note, then four sixteenths.
const std::vector<PlacedNote> kNumberedBass = {
    {0, kBar, 64},
    {kBar, nvtest::kSixteenth, 67},
    {kBar + nvtest::kSixteenth, nvtest::kSixteenth, 69},
    {kBar + 2 * nvtest::kSixteenth, nvtest::kSixteenth, 67},
    {kBar + 3 * nvtest::kSixteenth, nvtest::kSixteenth, 69},
};

using nvtest::Kind;
using nvtest::RowDrawing;

class ScrollRows : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override { OpenMidiFile({kNumberedMelody, kNumberedBass}); }

    // Paints the window and sorts its commands into the tracks' numbered rows.
    std::map<int, RowDrawing> PaintTracks() {
        std::map<int, RowDrawing> rows;
        for (auto& [row, drawing] : PaintTrackRows())
            rows[row.track] = std::move(drawing);
        return rows;
    }
};

TEST_F(ScrollRows, EveryTrackShowsItsNotesInNumberedNotation) {
    const std::map<int, RowDrawing> rows = PaintTracks();
    ASSERT_EQ(rows.size(), 2u) << "a row for each track with notes, none for the tempo track";
    ASSERT_TRUE(rows.contains(1));
    ASSERT_TRUE(rows.contains(2));
    ASSERT_LT(Song().GetTrack(1)->Settings().GetScrollRowMetrics().numberedY,
              Song().GetTrack(2)->Settings().GetScrollRowMetrics().numberedY)
        << "one under the other";

    struct Expected {
        QString text;
        int melody;
        int bass;
    };
    // Digits (the key shows through "1=" and "C", the meter as two "4"s, the
    // triplet through its "3").
    for (const Expected& e : {Expected{"1", 3, 0}, Expected{"2", 3, 0}, Expected{"5", 3, 2}, Expected{"6", 2, 2},
                              Expected{"7", 2, 0}, Expected{"3", 1, 1}, Expected{"4", 2, 2}, Expected{"1=", 1, 1},
                              Expected{"C", 1, 1}}) {
        EXPECT_EQ(rows.at(1).Texts(e.text), e.melody) << "melody " << e.text.toStdString();
        EXPECT_EQ(rows.at(2).Texts(e.text), e.bass) << "bass " << e.text.toStdString();
    }
    // Dashes and the time signature's fraction line.
    EXPECT_EQ(rows.at(1).Count(Kind::Line), 1 + 1) << "the half note's dash";
    EXPECT_EQ(rows.at(2).Count(Kind::Line), 3 + 1) << "the whole note's three dashes";
    // Duration lines: under the eighth after the dotted note, the eighth pair
    // and the triplet; two levels under the sixteenths.
    EXPECT_EQ(rows.at(1).Count(Kind::StrokePath), 3);
    EXPECT_EQ(rows.at(2).Count(Kind::StrokePath), 2);
    // The tie over the bar line and the triplet arc's two halves.
    EXPECT_EQ(rows.at(1).Count(Kind::FillPath), 1 + 2);
    EXPECT_EQ(rows.at(2).Count(Kind::FillPath), 0);
    // The dotted note's dot and the chord's high octave dot.
    EXPECT_EQ(rows.at(1).Texts(QStringLiteral(".")), 2);
}

TEST_F(ScrollRows, LyricsStandUnderTheirTracksRow) {
    midi::CMidiTrack& melody = *CSongBuilder(Song()).Track(1);
    melody.GetNotation().showLyrics = 1;
    melody.Lyrics().GetVerses().at(0).syllables.push_back({1, 0, 0, QStringLiteral("la")});
    gdi::CDcState dc;
    m_rows->PaintBackground(dc);
    std::vector<gdi::DrawCommand> drawn;
    std::copy_if(dc.Commands().begin(), dc.Commands().end(), std::back_inserter(drawn),
                 [](const gdi::DrawCommand& c) { return c.kind == Kind::Text && c.text == QStringLiteral("la"); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].pos.y(), melody.Settings().GetScrollRowMetrics().numberedY + melody.GetNotation().lyricDistance);
}

// The window as it paints, against tests/data/rows/scroll-rows.png, told apart
// from the rows without the melody.
TEST_F(ScrollRows, TheWindowLooksAsStored) {
    ExpectLooksAsStored(QStringLiteral("scroll-rows.png"),
                        [this] { CSongBuilder(Song()).Track(1)->GetNotation().dialogSettings[0] = 0; });
}

// Lines of two bars each.
class CTwoBarLines final : public CLayoutLines {
public:
    int GetLineCount() const override { return 2; }
    int GetLineFirstBar(int line) const override { return 2 * line; }
    int GetLineBarCount(int) const override { return 2; }
};

// Track 1's page row over the first line of two bars, drawn through the frame's host.
class PageRow : public ScrollRows {
protected:
    PageRow() {
        m_row.SetTrackIndex(1);
        m_row.SetPageRect({100, 200, 900, 300});
        m_row.SetLine(&m_lines, 0);
    }
    void SetUp() override {
        ScrollRows::SetUp();
        m_row.SetHost(&Frame().Drawing().RowHost());
    }
    CTwoBarLines m_lines;
    CJpuRow m_row;
};

TEST_F(PageRow, APageRowDrawsThroughTheFramesHost) {
    CJpuRow& row = m_row;
    row.SetCurrentRow(1);
    Global& global = Global::Instance();
    global.Drawing().SetLastMeasureToDraw(0);
    const auto draw = [&row] {
        gdi::CDcState dc;
        row.DrawRow(dc);
        return RowDrawing{dc.Commands()};
    };
    const auto currentFills = [](const RowDrawing& drawing) {
        return std::count_if(drawing.commands.begin(), drawing.commands.end(), [](const gdi::DrawCommand& c) {
            return c.kind == Kind::FillRect && c.colour == MakeColorRef(212, 212, 225);
        });
    };

    const RowDrawing drawn = draw();
    EXPECT_EQ(global.Drawing().LastMeasureToDraw(), Song().GetMeasureInfo().GetSongMeasureCount());
    EXPECT_EQ(currentFills(drawn), 1) << "the current row is marked";
    EXPECT_GT(drawn.Texts(QStringLiteral("1")), 0) << "the ruler's measure number and the bars' digits";
    // The bars of the first two measures come from the frame's page-row painter.
    EXPECT_EQ(drawn.Texts(QStringLiteral("2")), 3) << "the dotted note and the tied note, and the ruler's 2";
    EXPECT_EQ(drawn.Texts(QStringLiteral("7")), 1);
    EXPECT_EQ(drawn.Count(Kind::FillPath), 1) << "the tie leaving the row";

    for (const int mode : {Global::kWorkPlaying, Global::kWorkNormal}) {
        global.Pages().SetFreePagePlacement(mode == Global::kWorkNormal ? 1 : 0);
        global.Work().StoreWorkMode(mode);
        EXPECT_EQ(currentFills(draw()), 0) << "no current-row mark while playing or placing freely";
    }
    global.Work().StoreWorkMode(Global::kWorkNormal);
    global.Pages().SetFreePagePlacement(0);
    EXPECT_EQ(row.EditProperties(Context().Scene(), nullptr, 0), 0) << "a row no page holds opens no dialog";
}

} // namespace
namespace {

// A standard MIDI file whose tracks carry no names, as many do: a tempo track
// and one melody of quarter notes from tick 0, note-offs as 0x80 messages.
std::string UnnamedTracksMidi() {
    const auto chunk = [](const std::string& type, const std::string& data) {
        const auto n = static_cast<std::uint32_t>(data.size());
        return type + std::string{char(n >> 24), char(n >> 16 & 0xFF), char(n >> 8 & 0xFF), char(n & 0xFF)} + data;
    };
    const std::string end("\x00\xFF\x2F\x00", 4);
    const std::string tempo = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + end;
    std::string melody;
    for (const int key : {60, 62, 64, 65, 67, 69, 71, 72})
        melody += std::string{'\x00', '\x90', char(key), 90, '\x60', '\x80', char(key), 0};
    melody += end;
    const std::string header("\x00\x01\x00\x02\x00\x60", 6);
    return chunk("MThd", header) + chunk("MTrk", tempo) + chunk("MTrk", melody);
}

class UnnamedTracks : public nvtest::CScrollRowsTest {};

TEST_F(UnnamedTracks, NamingThemAtTheOpenKeepsTheAnalysisOnTheNotes) {
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    {
        std::ofstream file(path, std::ios::binary);
        file << UnnamedTracksMidi();
    }
    ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
    midi::CMidiTrack& track = *CSongBuilder(Global::Instance().Song().GetMusicScore()).Track(1);
    EXPECT_EQ(track.GetName(), QStringLiteral("Track 1"));
    // every beat of the first two measures holds a note, and the analysis
    // names its note-on
    std::vector<int> steps;
    for (int m = 0; m < 2; ++m)
        for (const midi::AnalysisBeat& beat : track.GetNotationStructure().at(static_cast<std::size_t>(m)).beats)
            for (const midi::AnalysisNote& entry : beat.entries) {
                ASSERT_GE(entry.EvIndex, 0);
                const midi::CNoteOnMessage* note =
                    midi::NoteOnOf(track.GetEvents().at(static_cast<std::size_t>(entry.EvIndex)));
                ASSERT_NE(note, nullptr) << "entry " << steps.size() << " names no note-on";
                steps.push_back(note->GetStep());
            }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
}

} // namespace

namespace {

// The lines of the drawing in the colour, as (start, end) pairs.
std::vector<std::pair<QPoint, QPoint>> LinesIn(const std::vector<gdi::DrawCommand>& commands, std::uint32_t colour) {
    std::vector<std::pair<QPoint, QPoint>> lines;
    for (const gdi::DrawCommand& c : commands) {
        if (c.kind == Kind::Line && c.colour == colour)
            lines.emplace_back(c.pos, c.end);
    }
    return lines;
}

bool HasLine(const std::vector<std::pair<QPoint, QPoint>>& lines, QPoint from, QPoint to) {
    return std::find(lines.begin(), lines.end(), std::pair{from, to}) != lines.end();
}

using nvtest::CFramesScope;

// With note frames on, every note digit the rows draw is framed by the four
// sides of the rectangle it was drawn in; with them off, none is.
TEST_F(ScrollRows, NoteFramesOutlineEveryDrawnDigit) {
    const auto paint = [this](int notes) {
        const CFramesScope frames(notes, 0);
        gdi::CDcState dc;
        m_rows->PaintBackground(dc);
        return LinesIn(dc.Commands(), CNotationPainter::kNoteFrameColour);
    };
    const auto off = paint(0);
    const auto on = paint(1);
    int framed = 0;
    for (int track : {1, 2}) {
        const midi::EventList& events = Song().GetTrack(track)->Events().List();
        for (int i = 0; i < static_cast<int>(events.size()); ++i) {
            const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
            if (!event.IsNoteOn())
                continue;
            const platform::Rect rect = Context().ScrollNotes().Find(CDrawnNotes::Kind::kNumbered, track, i, &event);
            if (rect.right <= rect.left)
                continue;
            ++framed;
            for (const auto& [from, to] : {std::pair{QPoint(rect.left, rect.top), QPoint(rect.right, rect.top)},
                                           std::pair{QPoint(rect.left, rect.bottom), QPoint(rect.right, rect.bottom)},
                                           std::pair{QPoint(rect.left, rect.top), QPoint(rect.left, rect.bottom)},
                                           std::pair{QPoint(rect.right, rect.top), QPoint(rect.right, rect.bottom)}}) {
                EXPECT_TRUE(HasLine(on, from, to)) << "track " << track << " tick " << event.GetTick();
                EXPECT_FALSE(HasLine(off, from, to)) << "track " << track << " tick " << event.GetTick();
            }
        }
    }
    EXPECT_EQ(framed, static_cast<int>(kNumberedMelody.size() + kNumberedBass.size()));
}

// Where a note was drawn belongs to the view that drew it: once the page view
// and a print have drawn the same notes in their own places, a click in the
// scroll view still finds each note where the scroll view drew it.
TEST_F(ScrollRows, TheScrollViewFindsItsNotesWhereItDrewThemAfterThePagesAreDrawn) {
    // The melody's first note, C, read back from the scroll view's drawing:
    // the leftmost "1" of its row, clicked in the middle of its ink.
    const RowDrawing melodyRow = PaintTracks().at(1);
    std::optional<QRectF> first;
    for (const gdi::DrawCommand& c : melodyRow.commands) {
        if (c.kind == Kind::Text && c.text == QStringLiteral("1") && (!first || c.ink.left() < first->left()))
            first = c.ink;
    }
    ASSERT_TRUE(first.has_value());
    const QPoint at = first->center().toPoint();
    const midi::CMidiTrack& melody = *Song().GetTrack(1);
    int note = 0;
    while (note < melody.GetEventCount() && !melody.GetEvents()[static_cast<std::size_t>(note)].IsNoteOn())
        ++note;
    const auto hit = [&] {
        int track = -1;
        int event = -1;
        CScoreHitTests(Context()).HitTestScrollNote(at.x(), at.y(), track, event);
        return std::pair{track, event};
    };
    ASSERT_EQ(hit(), std::pair(1, note)) << "the scroll view's own drawing";

    CPageViewCtrl* page = nvtest::FindView<CPageViewCtrl>(Frame());
    ASSERT_NE(page, nullptr);
    Global::Instance().Pages().GetPagesManager().Relayout();
    const QImage paper(794, 1123, QImage::Format_RGB32);
    struct Case {
        const char* name;
        std::function<void(gdi::CDcState&)> draw;
    };
    for (const Case& c : {Case{"the page view", [page](gdi::CDcState& dc) { page->DrawPageContent(dc); }},
                          Case{"a print", [&](gdi::CDcState& dc) {
                                   Frame().Printing().PrintCtrl().DrawPage(0, dc, print::DeviceMetrics::Of(paper));
                               }}}) {
        gdi::CDcState dc;
        c.draw(dc);
        ASSERT_GT(RowDrawing{dc.Commands()}.Texts(QStringLiteral("1")), 0) << c.name << " draws the notes";
        EXPECT_EQ(hit(), std::pair(1, note)) << "after " << c.name;
    }
}

// With symbol frames on, a page row frames each symbol it draws: four more
// lines in the frame's colour than without.
TEST_F(PageRow, SymbolFramesOutlineEverySymbolAPageRowDraws) {
    auto symbol = nvtest::Symbol(1, kQuarter);
    symbol->SetRowBinding(kNumberedRows);
    symbol->SetTrackIndex(1);
    CSongBuilder(Song()).Track(1)->Symbols().Insert(std::move(symbol));
    const auto draw = [this](int symbols) {
        const CFramesScope frames(0, symbols);
        gdi::CDcState dc;
        m_row.DrawRow(dc);
        return LinesIn(dc.Commands(), CNotationPainter::kSymbolFrameColour);
    };
    const auto off = draw(0);
    const auto on = draw(1);
    ASSERT_EQ(on.size(), off.size() + 4);
    // The four new lines close one rectangle.
    std::vector<std::pair<QPoint, QPoint>> added;
    std::copy_if(on.begin(), on.end(), std::back_inserter(added),
                 [&off](const auto& line) { return !HasLine(off, line.first, line.second); });
    ASSERT_EQ(added.size(), 4u);
    const QPoint topLeft = added[0].first;
    const QPoint bottomRight = added[1].second;
    EXPECT_TRUE(HasLine(added, topLeft, QPoint(bottomRight.x(), topLeft.y())));
    EXPECT_TRUE(HasLine(added, QPoint(topLeft.x(), bottomRight.y()), bottomRight));
    EXPECT_TRUE(HasLine(added, topLeft, QPoint(topLeft.x(), bottomRight.y())));
    EXPECT_TRUE(HasLine(added, QPoint(bottomRight.x(), topLeft.y()), bottomRight));
}

} // namespace
