// Free staff-note groups on a track's staff: laid out by the score refresh
// with the staff positions note input gives their notes, drawn as heads,
// stems, ledger lines, accidentals, dots, rests, beams, hooks and flags, and
// sounded into the track's play list.
#include "model/Clef.h"
#include "model/SongBuilder.h"
#include "model/MidiTrack.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "symbols/BeamCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "tests/render/PainterHost.h"
#include "tests/support/NoteInputScene.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/StaffGlyphs.h"
#include "tests/support/StaffNoteGroup.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <QCursor>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::kFilledHead;
using nvtest::kSharp;
using nvtest::PlayedNote;

// Character codes of the rests and the flag, compared with a draw command's code. The tests get
// the whole, half and sixty-fourth rest from duration indexes 6, 7 and 4.
constexpr int kWholeRest = 238;
constexpr int kHalfRest = 183;
constexpr int kSixtyFourthRest = 244;
constexpr int kEighthFlagUp = 'j';
// In pixels. Stems that point up stand this far right of the note's x, and a ledger line reaches 3
// pixels past the head on both sides.
constexpr int kHeadWidth = 10;

// A row of the builder: a letter step, an octave index (3 the fourth
// octave), a duration index, a chord flag and a cell of 12 pixels.
StaffNoteRow Row(const char* text, int duration, int octave = 3, int chord = 0) {
    StaffNoteRow row;
    row.text = QString::fromUtf8(text);
    row.duration = duration;
    row.octave = octave;
    // A 1 joins the row to the note before it, so both share one x and one stem. The text "0"
    // makes a row a rest.
    row.chord = chord;
    row.cellWidth = 12;
    return row;
}

StaffNoteRow Sized(const char* text, int cellWidth) {
    StaffNoteRow row = Row(text, 1);
    row.cellWidth = cellWidth;
    return row;
}

TEST(FreeStaffNoteRows, MeasuringNeverNarrowsACellUnlessReset) {
    // The last argument is the room a head needs. The cell of 40 is wider and stays, the cell of 2
    // grows to 18, and the total is 40 + 18 = 58. With the reset the first falls to 18 too.
    CFreeStaffNoteCtrl symbol = nvtest::StaffGroupOf({Sized("C", 40), Sized("D", 2)});
    const QSize measured = symbol.MeasureRows(nullptr, false, 18);
    EXPECT_EQ(symbol.GetRows()[0].cellWidth, 40);
    EXPECT_EQ(symbol.GetRows()[1].cellWidth, 18);
    EXPECT_EQ(measured.width(), 58);
    EXPECT_GT(measured.height(), 0);
    symbol.MeasureRows(nullptr, true, 18);
    EXPECT_EQ(symbol.GetRows()[0].cellWidth, 18);

    // The accidental and the dot are added to the head's room, so a cell with both is wider than
    // 18 by exactly their widths.
    StaffNoteRow sharpDotted = Sized("F", 0);
    sharpDotted.accidental = 3;
    sharpDotted.dots = 1;
    CFreeStaffNoteCtrl wide = nvtest::StaffGroupOf({sharpDotted});
    wide.MeasureRows(nullptr, true, 18);
    const StaffNoteRow& row = wide.GetRows()[0];
    EXPECT_GT(row.accidentalWidth, 0);
    EXPECT_GT(row.dotsWidth, 0);
    EXPECT_EQ(row.cellWidth, row.accidentalWidth + row.dotsWidth + 18);
    // One cell of 4 would give a group too narrow to grab or see, so the total is raised to 16.
    EXPECT_EQ(nvtest::StaffGroupOf({Sized("C", 0)}).MeasureRows(nullptr, true, 4).width(), 16) << "never narrower than 16";
}

// A handle without a cursor of its own gives an empty optional, which is different from a cursor
// with the default shape.
TEST(BeamSymbol, OnlyTheBodyAndTheBottomRightHandleChangeTheCursor) {
    const CBeamCtrl beam;
    ASSERT_TRUE(beam.GetHandleCursor(kHitBody).has_value());
    EXPECT_EQ(beam.GetHandleCursor(kHitBody)->shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(beam.GetHandleCursor(kHitBottomRight).has_value());
    for (int hit : {kHitNone, kHitTopLeft, kHitTop, kHitRight, kHitBottomLeft})
        EXPECT_FALSE(beam.GetHandleCursor(hit).has_value()) << hit;
}

class FreeStaffNotes : public ::testing::Test, protected nvtest::CServicesOverSong {
protected:
    FreeStaffNotes() {
        // The refresh finds the song through the state and lays out groups of visible tracks only,
        // so track 1 has to be made visible before Place is called. The staff positions the tests
        // expect hold for the treble clef.
        m_state.song = &document.Song();
        m_context.SetScene(m_scene);
        CSongBuilder(document.Song()).SetVisibleTracks({1});
        Track().Settings().SetTrackClef(ClefItem::kTreble);
    }

    midi::CMidiTrack& Track() { return *CSongBuilder(document.Song()).Track(1); }

    // A group of the rows on the track at the tick, laid out as every score
    // refresh lays out the groups of the visible tracks.
    CFreeStaffNoteCtrl& Place(const std::vector<StaffNoteRow>& rows, int stemDirection = 1, int tick = 0) {
        // Track, stem direction and tick are set before the refresh because the layout depends on
        // them; a stem direction of 1 is up and 0 is down.
        auto symbol = std::make_unique<CFreeStaffNoteCtrl>(nvtest::StaffGroupOf(rows));
        symbol->SetTrackIndex(1);
        symbol->SetStemDirection(stemDirection);
        symbol->SetTick(tick);
        // The reference is taken before the pointer moves into the track. The object itself stays
        // where it is, so the reference remains good while the track holds the symbol; don't use
        // it after the track's symbols are cleared.
        CFreeStaffNoteCtrl& placed = *symbol;
        Track().InsertSymbol(std::move(symbol));
        // A result of 0 would mean the refresh passed the group by, and the test would go on with
        // rows that have no layout.
        EXPECT_GE(CScoreRefresh(m_context).RelayoutStaffNoteGroups(), 1);
        return placed;
    }

    // What the group draws in the scroll view.
    void Draw(CFreeStaffNoteCtrl& symbol, gdi::CDcState& dc) { symbol.Draw(m_scene, dc, nullptr); }
    // The y of staff position 0, the middle line. One position is 4 pixels and positions count
    // upwards, so a note at -6 lies 24 pixels below it.
    int MiddleY(const CFreeStaffNoteCtrl& symbol) const { return symbol.GetRowBaseY(m_scene, nullptr); }
    // The x of the group's first cell. The tick's x and the offset are added before the sum is cut
    // to whole pixels.
    int X0(const CFreeStaffNoteCtrl& symbol) const {
        return static_cast<int>(SymbolTickX(m_scene, symbol.GetTick(), nullptr) + symbol.GetXOffset());
    }

    static std::vector<DrawCommand> Glyphs(const gdi::CDcState& dc, int code) {
        std::vector<DrawCommand> found = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        std::erase_if(found, [code](const DrawCommand& command) { return command.code != code; });
        return found;
    }
    // Stems have the same x at both ends and ledger lines don't, which is enough to tell the two
    // apart.
    static std::vector<DrawCommand> Lines(const gdi::CDcState& dc, bool upright) {
        std::vector<DrawCommand> found = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
        std::erase_if(found, [upright](const DrawCommand& c) { return (c.pos.x() == c.end.x()) != upright; });
        return found;
    }
    // Beams and hooks are filled paths, so one result is one beam or one hook.
    static std::vector<DrawCommand> Bars(const gdi::CDcState& dc) {
        return nvtest::CommandsOfKind(dc, DrawCommand::Kind::FillPath);
    }

    CNotationPainter& m_glyphs = nvtest::SharedPainter();
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    // Members are built in the order they are declared, and the context is made from the state and
    // the views, so both must stay above it.
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
    nvtest::CNoteInputScene m_scene{services, &nvtest::SharedPainter()};
};

TEST_F(FreeStaffNotes, NotesTakeStaffPositionsStemsAndBeamPoints) {
    CFreeStaffNoteCtrl& beamed = Place({Row("C", 1), Row("E", 2), Row("0", 1, 0), Row("G", 1, 5)});
    ASSERT_EQ(beamed.GetGroups().size(), 1u);
    const StaffNoteGroup& group = beamed.GetGroups().front();
    std::vector<float> positions;
    // Positions count lines and spaces from B4 at 0. C4 is six steps down, E4 four, and G2
    // sixteen: two octaves of seven steps to B2 and two more to G.
    for (const StaffNoteRow& row : group.rows)
        positions.push_back(row.staffPosition);
    // C4 and E4 below the treble staff, a high rest, G2 far below.
    EXPECT_EQ(positions, (std::vector<float>{-6.0f, -4.0f, 2.0f, -16.0f}));
    ASSERT_EQ(group.beamPoints.size(), 3u) << "rests have no beam point";
    std::vector<int> counts;
    std::vector<int> xs;
    for (const StaffBeamPoint& point : group.beamPoints) {
        counts.push_back(point.beamCount);
        xs.push_back(point.x);
        EXPECT_EQ(point.single, 0);
        EXPECT_EQ(point.stemDirection, 1);
        EXPECT_GT(point.beamPosition, -16.0f) << "stems up end above the heads";
    }
    // An eighth has one beam and a sixteenth two. The x values jump from 12 to 36 because the rest
    // keeps its cell at 24 without having a beam point.
    EXPECT_EQ(counts, (std::vector{1, 2, 1}));
    EXPECT_EQ(xs, (std::vector{0, 12, 36}));
    // A beam position counts upwards in steps and an offset downwards in pixels, hence the factor
    // of -4.
    EXPECT_EQ(beamed.GetYOffset(), -4.0 * group.rows.front().beamPosition) << "the top at the first stem's end";

    CFreeStaffNoteCtrl& lone = Place({Row("C", 1)});
    const StaffNoteGroup& alone = lone.GetGroups().front();
    ASSERT_EQ(alone.beamPoints.size(), 1u);
    // A group with one note is marked single on both the beam point and the row; such a note gets
    // a flag, as there is nothing to beam it to.
    EXPECT_EQ(alone.beamPoints.front().single, 1);
    EXPECT_EQ(alone.rows.front().single, 1);

    CFreeStaffNoteCtrl& down = Place({Row("E", 1, 2), Row("F", 1, 2)}, 0);
    // E5 is three steps above B4, so its y is -12; 4 pixels more give the offset of -16.
    EXPECT_EQ(down.GetGroups().front().rows.front().staffPosition, 3.0f);
    EXPECT_EQ(down.GetYOffset(), -16.0) << "stems down: 4 pixels above the first note";
}

TEST_F(FreeStaffNotes, AChordStemsFromTheHeadFarthestFromTheBeam) {
    struct Case {
        int stemDirection;
        std::vector<int> stems;
    };
    // With the stem up the beam is above, and the lower C carries the stem through the E. With the
    // stem down it is the other way round. One stem is enough, since both rows share the same beam
    // position.
    for (const Case& c : {Case{1, {1, 0}}, Case{0, {0, 1}}}) {
        SCOPED_TRACE(c.stemDirection);
        CFreeStaffNoteCtrl& chord = Place({Row("C", 1), Row("E", 1, 3, 1)}, c.stemDirection);
        const StaffNoteGroup& group = chord.GetGroups().front();
        ASSERT_EQ(group.rows.size(), 2u);
        EXPECT_EQ(group.rows[0].x, group.rows[1].x);
        EXPECT_EQ((std::vector{group.rows[0].stem, group.rows[1].stem}), c.stems);
        EXPECT_EQ(group.rows[0].beamPosition, group.rows[1].beamPosition);
        ASSERT_EQ(group.beamPoints.size(), 1u) << "a chord counts once";
        EXPECT_EQ(group.beamPoints.front().single, 1);
        // Empties the track so that the next case lays out and draws its own group and not this
        // one as well.
        Track().Symbols().Clear();
    }
}

TEST_F(FreeStaffNotes, HeadsStemsLedgerLinesAndBeamAreDrawnWhereTheLayoutPutThem) {
    CFreeStaffNoteCtrl& symbol = Place({Row("C", 1), Row("E", 1)});
    gdi::CDcState dc;
    Draw(symbol, dc);
    const int x0 = X0(symbol);
    const int middle = MiddleY(symbol);
    const std::vector<DrawCommand> heads = Glyphs(dc, kFilledHead);
    ASSERT_EQ(heads.size(), 2u);
    // The glyph's own offset moves where it is drawn and differs from the note's x. Stems and
    // ledger lines are measured from the note's x without it.
    const int shift = CNotationPainter::GetNoteheadOffset(kFilledHead, true).x();
    EXPECT_EQ(heads[0].pos.x(), x0 + shift);
    EXPECT_EQ(heads[1].pos.x(), x0 + 12 + shift);
    EXPECT_EQ(heads[1].pos.y() - heads[0].pos.y(), -8) << "E two staff steps above C";

    const StaffNoteGroup& group = symbol.GetGroups().front();
    const std::vector<DrawCommand> stems = Lines(dc, true);
    ASSERT_EQ(stems.size(), 2u);
    // The stem runs from the head's height to the beam position. For the C it starts at position
    // -6, 24 pixels below the middle line, and the second stem is one cell of 12 further on.
    for (std::size_t i = 0; i < 2; ++i) {
        const StaffNoteRow& row = group.rows[i];
        EXPECT_EQ(stems[i].pos.x(), x0 + static_cast<int>(row.x) + kHeadWidth) << "stems up on the right";
        EXPECT_EQ(stems[i].pos.y(), middle - 4 * static_cast<int>(row.staffPosition));
        EXPECT_EQ(stems[i].end.y(), static_cast<int>(static_cast<float>(middle) - 4.0f * row.beamPosition));
    }
    const std::vector<DrawCommand> ledgers = Lines(dc, false);
    ASSERT_EQ(ledgers.size(), 1u) << "middle C has one ledger line";
    // C4 at position -6 needs a line of its own at 6 * 4 = 24 pixels below the middle. E4 at -4
    // sits on the bottom line of the staff and needs none.
    EXPECT_EQ(ledgers[0].pos, QPoint(x0 - 3, middle + 24));
    EXPECT_EQ(ledgers[0].end, QPoint(x0 + kHeadWidth + 3, middle + 24));

    const std::vector<DrawCommand> bars = Bars(dc);
    ASSERT_EQ(bars.size(), 1u) << "one level of beam";
    const QRectF bar = bars[0].path.boundingRect();
    // The beam runs from stem to stem, x0 + 10 to x0 + 22, and not from head to head.
    EXPECT_NEAR(bar.left(), x0 + kHeadWidth, 0.5);
    EXPECT_NEAR(bar.right(), x0 + 12 + kHeadWidth, 0.5);
    // Beamed notes must not have a flag as well.
    EXPECT_TRUE(Glyphs(dc, kEighthFlagUp).empty());
}

TEST_F(FreeStaffNotes, ShortNotesBetweenLongerOnesGetHooks) {
    struct Case {
        const char* name;
        std::vector<int> durations;
        int bars;
        // The x of the last hook's point and whether it points left.
        int hookX;
        bool left;
    };
    // The bar count is the full beam plus the pieces of the second level. In the last case that is
    // one beam, a short beam over the first two sixteenths, and hooks at 36 and 60, which makes 4.
    const Case cases[] = {
        {"eighth, sixteenth: the last hooks back", {1, 2}, 2, 12, true},
        {"sixteenth, eighth: the first hooks forward", {2, 1}, 2, 0, false},
        {"sixteenths around an eighth", {2, 1, 2}, 3, 24, true},
        {"a hook inside the group does not end its level", {2, 2, 1, 2, 1, 2}, 4, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StaffNoteRow> rows;
        // The rows share one pitch, so the cases differ in nothing but their durations.
        for (int duration : c.durations)
            rows.push_back(Row("B", duration));
        CFreeStaffNoteCtrl& symbol = Place(rows);
        gdi::CDcState dc;
        Draw(symbol, dc);
        const std::vector<DrawCommand> bars = Bars(dc);
        ASSERT_EQ(static_cast<int>(bars.size()), c.bars);
        // Bars are drawn level by level and from left to right, so the last one is the hook
        // furthest to the right.
        const QRectF hook = bars.back().path.boundingRect();
        const double pointX = X0(symbol) + c.hookX + kHeadWidth;
        // A hook touches its own stem and reaches towards a neighbour in the group: backwards if
        // it has one before it, forwards if it is the first note.
        if (c.left) {
            EXPECT_NEAR(hook.right(), pointX, 0.5);
            EXPECT_LT(hook.left(), pointX - 1);
        } else {
            EXPECT_NEAR(hook.left(), pointX, 0.5);
            EXPECT_GT(hook.right(), pointX + 1);
        }
        Track().Symbols().Clear();
    }
}

TEST_F(FreeStaffNotes, ALoneShortNoteGetsAFlagAndALongerStem) {
    CFreeStaffNoteCtrl& eighth = Place({Row("B", 1)});
    gdi::CDcState dc;
    Draw(eighth, dc);
    EXPECT_EQ(Glyphs(dc, kEighthFlagUp).size(), 1u);
    EXPECT_TRUE(Bars(dc).empty());
    const std::vector<DrawCommand> stem = Lines(dc, true);
    ASSERT_EQ(stem.size(), 1u);
    // The beam position turned into a y. The sum stays a float until it is compared, because
    // cutting the parts to whole pixels first could shift it by one.
    const float beamY = static_cast<float>(MiddleY(eighth)) - 4.0f * eighth.GetGroups()[0].rows[0].beamPosition;
    EXPECT_EQ(stem[0].end.y(), static_cast<int>(beamY)) << "an eighth's stem is no longer";
    Track().Symbols().Clear();

    CFreeStaffNoteCtrl& sixteenth = Place({Row("B", 2)});
    gdi::CDcState longer;
    Draw(sixteenth, longer);
    const float sixteenthBeamY =
        static_cast<float>(MiddleY(sixteenth)) - 4.0f * sixteenth.GetGroups()[0].rows[0].beamPosition;
    ASSERT_EQ(Lines(longer, true).size(), 1u);
    // The second flag needs room, so the drawn stem passes the laid-out beam position by 2 pixels.
    // The layout itself is not changed.
    EXPECT_EQ(Lines(longer, true)[0].end.y(), static_cast<int>(sixteenthBeamY - 2.0f)) << "2 pixels longer";
}

TEST_F(FreeStaffNotes, AccidentalsDotsAndRestsStandBesideTheirNotes) {
    StaffNoteRow sharpDotted = Row("F", 0, 2);
    sharpDotted.accidental = 3;
    sharpDotted.dots = 1;
    // The sharp is drawn to the left of its cell and the dot to the right of the head, and neither
    // moves the rests, which stay at one, two and three cells of 12.
    CFreeStaffNoteCtrl& symbol = Place({sharpDotted, Row("0", 6), Row("0", 7), Row("0", 4)});
    gdi::CDcState dc;
    Draw(symbol, dc);
    const int x0 = X0(symbol);
    const std::vector<DrawCommand> heads = Glyphs(dc, kFilledHead);
    ASSERT_EQ(heads.size(), 1u);
    const std::vector<DrawCommand> sharps = Glyphs(dc, kSharp);
    ASSERT_EQ(sharps.size(), 1u);
    EXPECT_EQ(sharps[0].pos.x(), x0 - 10) << "the sharp before the head";
    const std::vector<DrawCommand> dots = Glyphs(dc, '.');
    ASSERT_EQ(dots.size(), 1u);
    // The head is 10 wide, so this leaves 5 pixels between it and the dot.
    EXPECT_EQ(dots[0].pos.x(), x0 + 15);
    // F5 lies on a line: the dot goes up into the space above it.
    EXPECT_EQ(dots[0].pos.y(), heads[0].pos.y() - 4);
    const std::vector<DrawCommand> whole = Glyphs(dc, kWholeRest);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].pos.x(), x0 + 12);
    const std::vector<DrawCommand> half = Glyphs(dc, kHalfRest);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].pos.x(), x0 + 24);
    const std::vector<DrawCommand> sixtyFourth = Glyphs(dc, kSixtyFourthRest);
    ASSERT_EQ(sixtyFourth.size(), 1u);
    EXPECT_EQ(sixtyFourth[0].pos.x(), x0 + 36);
}

TEST_F(FreeStaffNotes, NothingIsDrawnWithoutATrack) {
    CFreeStaffNoteCtrl& symbol = Place({Row("C", 1)});
    // The track is taken away after the layout, so the group still has its rows and positions.
    // With no staff to stand on, drawing has to give up without a head.
    symbol.SetTrackIndex(-1);
    gdi::CDcState dc;
    Draw(symbol, dc);
    EXPECT_TRUE(Glyphs(dc, kFilledHead).empty());
}

TEST_F(FreeStaffNotes, NotesSoundFromTheTickEndingThereAsTupletsOrNotAtAll) {
    struct Case {
        const char* name;
        std::vector<StaffNoteRow> rows;
        int tick;
        int sounds;
        int tuplet;
        int before;
        std::vector<PlayedNote> played;
    };
    // A played note is its tick, key and length, with 96 ticks to a quarter. In the second case
    // the rows last 96 + 48 + 48 = 192 and should end at 96, so the C would start at -96. It is
    // moved to 0 and keeps its full length, while the D at 0 and the E at 48 are where they
    // belong. In the third, three tuplet eighths take the time of two, 96 ticks, or 32 each. In
    // the fourth the rest takes 48 ticks and the separator none, so the E starts at 96.
    const Case cases[] = {
        {"a quarter C at its tick", {Row("C", 0)}, 96, 1, 0, 0, {{96, 60, 96}}},
        {"ending at the tick, clamped at 0",
         {Row("C", 0), Row("D", 1), Row("E", 1)},
         96,
         1,
         0,
         1,
         {{0, 60, 96}, {0, 62, 48}, {48, 64, 48}}},
        {"three tuplet eighths", {Row("C", 1), Row("D", 1), Row("E", 1)}, 0, 1, 1, 0,
         {{0, 60, 32}, {32, 62, 32}, {64, 64, 32}}},
        {"a separator takes no time, a rest its own",
         {Row("C", 1), Row("分隔符", 1), Row("0", 1), Row("E", 1)},
         0,
         1,
         0,
         0,
         {{0, 60, 48}, {96, 64, 48}}},
        {"sounds off", {Row("C", 0)}, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFreeStaffNoteCtrl& symbol = Place(c.rows, 1, c.tick);
        // These settings change the sound and not the layout, so they can follow Place; they must
        // come before the play list is built, which reads them.
        symbol.SetSounds(c.sounds);
        symbol.SetTuplet(c.tuplet);
        symbol.SetPlayBefore(c.before);
        // Notes that start together may lie in either order.
        std::vector<PlayedNote> played = nvtest::PlayListNotes(*midi::CTrackPlayList::Build(Track(), &m_scene));
        // Sorted by tick and then key, so the two notes at tick 0 in the second case come out as
        // 60 and 62 whichever was added first.
        std::ranges::sort(played, {}, [](const PlayedNote& note) { return std::pair(note.tick, note.key); });
        EXPECT_EQ(played, c.played);
        Track().Symbols().Clear();
    }
}

} // namespace
