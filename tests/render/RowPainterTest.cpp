/*
 * Checks how numbered notation is painted by reading back the drawing commands left in a recording
 * device. Typically notes go onto a track, the analysis turns them into bars, beats and entries,
 * and a row of bars is drawn. The commands are then sorted by kind: texts are digits and signs,
 * straight lines are dashes or the fraction line, filled paths are ties and triplet arcs, stroked
 * paths are duration lines. Drawing reads the analysed structure, so notes must be in before the
 * analysis, and an edited track has to be bound to the painter again. A few tests query the
 * painter without drawing.
 */
#include "tests/render/RowPainterHost.h"
#include "model/SongBuilder.h"
#include "tests/support/SongTicks.h"

#include "model/MeasureAnalyzer.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "tests/support/SharedPainter.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace nvtest {
namespace {

// Three of these fill exactly one eighth, so a triplet built from them ends on the next eighth of
// the beat. The division is whole-number, which needs kEighth to be a multiple of 3.
constexpr int kSixteenthTriplet = kEighth / 3;

// A track of one bar and what its numbered row shows of it.
struct RowCase {
    // Becomes the last part of the generated test name, so it has to be unique within the suite
    // and hold only letters, digits or underscores.
    std::string name;
    int numerator = 4;
    int denominator = 4;
    std::vector<TimedNote> notes;
    int digits = 0;   // "1" digits of the notes
    int dashes = 0;   // extension dashes (a half-note beat is a digit and a dash)
    int ties = 0;     // tie arcs
    int lines = 0;    // runs of duration lines
    int arcs = 0;     // triplet arcs (their "3")
};

// Runs one table of bars through two drawing paths, the page row and the scroll row. Both end in
// the same ExpectDrawn, so a case has to give equal counts in either view.
class RowCases : public RowPainterTest, public ::testing::WithParamInterface<RowCase> {
protected:
    // Puts the case's notes in before analysing, since the analysis only sees what the track holds
    // when it runs. The notes take the default key, which is the one drawn as "1"; ExpectDrawn
    // depends on that when it counts digits.
    void AnalyzeCase(const RowCase& c) {
        for (const TimedNote& note : c.notes)
            Note(note.tick, note.length);
        Analyze(c.numerator, c.denominator);
    }
    void ExpectDrawn(const RowCase& c) const;
};

TEST_P(RowCases, DrawsTheBarsNotes) {
    const RowCase& c = GetParam();
    AnalyzeCase(c);
    DrawRow(0, 1);
    ExpectDrawn(c);
}

// The scroll view walks the same bar at its own base line.
TEST_P(RowCases, ScrollRowDrawsTheSameBar) {
    const RowCase& c = GetParam();
    AnalyzeCase(c);
    DrawScrollRow(0, 0);
    ExpectDrawn(c);
}

// Compares counts by command kind, never positions. For the sixteenth triplet after an eighth that
// means four "1" digits, no straight line, 0 + 2 * 1 = 2 filled paths, two stroked paths and a
// single "3". The "3" can only be the arc's label, because the cases hold no note of that degree.
void RowCases::ExpectDrawn(const RowCase& c) const {
    EXPECT_EQ(NoteCount(QStringLiteral("1")), c.digits);
    EXPECT_EQ(Of(Kind::Line).size(), static_cast<std::size_t>(c.dashes));
    // Tie arcs and the triplet arc's two halves are filled paths.
    EXPECT_EQ(Of(Kind::FillPath).size(), static_cast<std::size_t>(c.ties + 2 * c.arcs));
    EXPECT_EQ(Of(Kind::StrokePath).size(), static_cast<std::size_t>(c.lines));
    EXPECT_EQ(Texts(QStringLiteral("3")).size(), static_cast<std::size_t>(c.arcs));
}

// The beat unit decides how a long note is split. In 4/4 a half note covers two beats and becomes
// a digit and a dash. In 2/2 the beat is itself a half note, so a whole note covers two beats,
// each a digit and a dash, joined by a tie: two digits, two dashes, one tie. In the cases with
// sixteenths, one line runs under the beat and a second under the shorter notes.
INSTANTIATE_TEST_SUITE_P(
    Bars, RowCases,
    ::testing::Values(RowCase{"HalfNoteIsDigitAndDash", 4, 4, {{0, 2 * kQuarter}}, 1, 1, 0, 0, 0},
                      RowCase{"DottedHalfIsDigitAndTwoDashes", 4, 4, {{0, 3 * kQuarter}}, 1, 2, 0, 0, 0},
                      RowCase{"WholeInTwoTwoIsTwoTiedDigits", 2, 2, {{0, 4 * kQuarter}}, 2, 2, 1, 0, 0},
                      RowCase{"FourSixteenthsShareTwoLines",
                              4,
                              4,
                              {{0, kSixteenth}, {kSixteenth, kSixteenth}, {2 * kSixteenth, kSixteenth},
                               {3 * kSixteenth, kSixteenth}},
                              4,
                              0,
                              0,
                              2,
                              0},
                      RowCase{"EighthAndTwoSixteenths",
                              4,
                              4,
                              {{0, kEighth}, {kEighth, kSixteenth}, {kEighth + kSixteenth, kSixteenth}},
                              3,
                              0,
                              0,
                              2,
                              0},
                      RowCase{"SixteenthTripletAfterAnEighth",
                              4,
                              4,
                              {{0, kEighth},
                               {kEighth, kSixteenthTriplet},
                               {kEighth + kSixteenthTriplet, kSixteenthTriplet},
                               {kEighth + 2 * kSixteenthTriplet, kSixteenthTriplet}},
                              4,
                              0,
                              0,
                              2,
                              1}),
    [](const ::testing::TestParamInfo<RowCase>& test) { return test.param.name; });

// A song other than the open one (a preview, a second document) is drawn
// through a context of its own: its notes are drawn, and the open song, a G
// drawn "5", is neither asked for nor drawn.
TEST_F(RowPainterTest, ASecondSongIsDrawnThroughItsOwnContextWithoutTheOpenOne) {
    Note(0, 4 * kQuarter, 67);
    Analyze();
    CMusicScore second;
    // Fills index 0, so that the melody added next is track 1, the index later handed to SetTrack.
    AddTrack(second);
    midi::CMidiTrack& melody = AddTrack(second);
    melody.AssignChannel(0);
    // Three quarter notes E on beats 0 to 2 leave beat 3 empty. The rest that fills it is what
    // brings DigitCount to four, while the text "3" is found only three times.
    for (int beat = 0; beat < 3; ++beat)
        melody.InsertNote(beat * kQuarter, NoteOnEvent(0, 64, 100, kQuarter));
    MakeGridOf(CSongBuilder(second).MeasureInfo(), 4, 4, 8);
    ASSERT_NO_FATAL_FAILURE(AnalyzeMelody(second));
    // The context takes the second song but shares the fixture's state object, and that sharing is
    // what lets songReads reveal a request for the open song made during this drawing.
    const CDrawContext context(nvtest::SharedPainter(), second, m_state, m_views);
    // Zeroed after the setup and before the track is bound, so the final check covers binding,
    // measuring and drawing but not the analysis of the open song above.
    m_state.songReads = 0;
    ASSERT_EQ(m_painter.SetTrack(context, 1), 1);
    m_painter.SetupRowMetrics(m_dc);
    m_row.firstBar = 0;
    m_row.barCount = 1;
    m_dc.ClearCommands();
    m_painter.DrawNumberedRow(context, m_dc, m_row);

    EXPECT_EQ(Texts(QStringLiteral("3")).size(), 3u) << "the second song's three E's";
    EXPECT_TRUE(Texts(QStringLiteral("5")).empty()) << "nothing of the open song";
    EXPECT_EQ(DigitCount(), 4) << "the three notes and the rest after them";
    EXPECT_EQ(m_state.songReads, 0) << "the open song is not even asked for";
}

// Grid steps here are eight to a quarter-note beat: the eighth starts at step 0, the first
// sixteenth at step 4 and the second at step 6. Those are the steps passed to X below, and the
// right end adds one digit width because a line runs to the far edge of its last digit.
TEST_F(RowPainterTest, DurationLinesJoinTheBeatAndBreakForShorterNotes) {
    Note(0, kEighth);
    Note(kEighth, kSixteenth);
    Note(kEighth + kSixteenth, kSixteenth);
    Analyze();
    DrawRow(0, 1);
    const auto lines = Of(Kind::StrokePath);
    ASSERT_EQ(lines.size(), 2u);
    const QRectF first = lines[0].path.boundingRect();
    const QRectF second = lines[1].path.boundingRect();
    const int w = Metrics().DigitWidth;
    EXPECT_EQ(first.left(), X(0, 0, 0)) << "the first line starts under the eighth";
    EXPECT_EQ(first.right(), X(0, 0, 6) + w) << "and ends under the last sixteenth";
    EXPECT_EQ(second.left(), X(0, 0, 4)) << "the second line carries only the sixteenths";
    EXPECT_EQ(second.right(), first.right());
    // The second line lies one line space further down, since y grows downwards. The stroked paths
    // therefore have to arrive in top-to-bottom order for lines[0] and lines[1] to mean what the
    // checks assume.
    EXPECT_EQ(second.top() - first.top(), Metrics().NoteLineSpace);
    EXPECT_EQ(static_cast<int>(first.top()), 370) << "on the row's base line";
}

TEST_F(RowPainterTest, HalfNoteDashStandsOnTheSecondBeat) {
    Note(0, 2 * kQuarter);
    Analyze();
    DrawRow(0, 1);
    const auto dashes = Of(Kind::Line);
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_EQ(dashes[0].pos.x(), X(0, 1, 0));
    EXPECT_EQ(dashes[0].end.x() - dashes[0].pos.x(), Metrics().DigitWidth);
    // The two comparisons bracket the dash between the base line at 370 and the top of a digit
    // standing on it, leaving the exact height open.
    EXPECT_LT(dashes[0].pos.y(), 370) << "half way up the digit";
    EXPECT_GT(dashes[0].pos.y(), 370 - Metrics().DigitHeight);
}

// A half note from the last beat of bar 0 over the bar line, drawn in a row of
// two bars from the first; the filled paths drawn.
class TiedOverTheBarLine : public RowPainterTest {
protected:
    // The note begins on beat 3 of bar 0 and is two beats long, so the bar line splits it into one
    // beat on either side. The argument is the row's first bar: 0 keeps both halves in the row, 1
    // leaves the first half outside it.
    std::vector<gdi::DrawCommand> DrawTies(int first) {
        Note(3 * kQuarter, 2 * kQuarter);
        Analyze();
        DrawRow(first, 2);
        return Of(Kind::FillPath);
    }
};

TEST_F(TiedOverTheBarLine, InsideTheRowTheTieIsWhole) {
    const auto ties = DrawTies(0);
    ASSERT_EQ(ties.size(), 1u);
    // A missing clip means the path is shown in full; the tests with a cut tie expect a clip
    // rectangle instead. The tie then runs between the middles of the two digits, which is why
    // half a digit width is added at both ends.
    EXPECT_FALSE(ties[0].pathClip.has_value());
    const QRectF box = ties[0].path.boundingRect();
    const float half = Metrics().DigitWidth * 0.5f;
    EXPECT_NEAR(box.left(), X(0, 3, 0) + half, 1.0);
    EXPECT_NEAR(box.right(), X(1, 0, 0) + half, 1.0);
    // The level is kept for bar 1, where the tie arrives, in the song's separate arc-level table.
    // The matching word in the bar record has to stay 0 after drawing.
    EXPECT_EQ(m_song.ArcLevels().Level(*m_track, 1), 1) << "the bar's arc level";
    EXPECT_EQ(m_track->Settings().GetBarRecord(1).values[midi::TrackBarRecord::kArcLevelWord], 0)
        << "drawing writes the level beside the bar records, never into them";
}

TEST_F(TiedOverTheBarLine, FromThePreviousRowTheTieIsOpenAtTheRowStart) {
    const auto ties = DrawTies(1);
    ASSERT_EQ(ties.size(), 1u);
    ASSERT_TRUE(ties[0].pathClip.has_value()) << "only the tie's end shows";
    // Bar 1 opens the row, so the tie's start lies off to the left. The path is still built over
    // its whole length and the clip cuts it, ending at the middle of the digit the tie leads to.
    const float end = X(1, 0, 0) + Metrics().DigitWidth * 0.5f;
    EXPECT_NEAR(ties[0].pathClip->right(), end, 1.0);
    EXPECT_LT(ties[0].path.boundingRect().left(), 0.0) << "the tie starts off the row's left";
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1);
}

TEST_F(RowPainterTest, BarAfterTheRowDrawsOnlyTheTieLeavingTheRow) {
    // Tied into the bar after the row, and a 2-beat note held inside that bar.
    Note(3 * kQuarter, 2 * kQuarter);
    // Six quarters from the start is beat 2 of bar 1. Drawn, this D would give a "2" and a dash,
    // so the absence of both shows that the bar after the row is consulted for the tie alone.
    Note(4 * kQuarter + 2 * kQuarter, 2 * kQuarter, 62);
    Analyze();
    DrawRow(0, 1);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1) << "the bar after the row shows no digit";
    EXPECT_EQ(NoteCount(QStringLiteral("2")), 0);
    EXPECT_TRUE(Of(Kind::Line).empty());
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 1u);
    ASSERT_TRUE(ties[0].pathClip.has_value());
    const float start = X(0, 3, 0) + Metrics().DigitWidth * 0.5f;
    EXPECT_NEAR(ties[0].pathClip->left(), start, 1.0) << "the tie shows from the row's last note";
    EXPECT_LT(ties[0].pathClip->right(), X(1, 0, 0)) << "up to before the next bar";
}

TEST_F(RowPainterTest, ShowNotesOffDrawsNoNotes) {
    Note(0, kQuarter);
    Note(kQuarter, 2 * kQuarter);
    Analyze();
    // Changed after the analysis, so the notes are still in the analysed structure and only the
    // drawing leaves them out. DigitCount also counts rests, which means the empty beats have to
    // stay blank as well.
    m_track->GetNotation().dialogSettings[0] = 0;
    DrawRow(0, 2);
    EXPECT_EQ(DigitCount(), 0);
    EXPECT_TRUE(Of(Kind::Line).empty());
    EXPECT_TRUE(Of(Kind::FillPath).empty());
}

TEST_F(RowPainterTest, AccompanimentShowsNotesOnlyOutsideNamesOnlyMode) {
    Note(0, kQuarter);
    Analyze();
    // Giving the track an accompaniment kind is what makes the display mode in dialogSettings[2]
    // matter. Mode 0 is names only and hides the note, while modes 3 and 1 show it.
    m_track->Accompaniment().SetKind(0);
    struct ModeCase {
        int mode;
        int digits;
    };
    // Each pass draws the same row again. The expected counts 0, 1, 1 hold because DrawRow starts
    // with an empty record; with leftovers from the pass before, the last would find two digits.
    for (const ModeCase& c : {ModeCase{0, 0}, ModeCase{3, 1}, ModeCase{1, 1}}) {
        m_track->GetNotation().dialogSettings[2] = c.mode;
        DrawRow(0, 1);
        EXPECT_EQ(NoteCount(QStringLiteral("1")), c.digits) << "display mode " << c.mode;
    }
}

TEST_F(RowPainterTest, HiddenBarsAndBarsPastTheLastMeasureAreLeftOut) {
    Note(0, kQuarter);
    Note(4 * kQuarter, kQuarter);
    Note(8 * kQuarter, kQuarter);
    Analyze();
    // Marks bar 1 as hidden. Bar 2 drops out for another reason: lastMeasure works as an exclusive
    // end, so with the value 2 the bar of index 2 is already past it and only the digit of bar 0
    // remains.
    m_track->Settings().SetBarWord(1, 0, 1);
    m_state.lastMeasure = 2;
    DrawRow(0, 3);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1);
}

TEST_F(RowPainterTest, BarOutsideTheAnalysisIsSkippedAndTheRestDrawn) {
    Note(0, kQuarter);
    Note(4 * kQuarter, kQuarter);
    Note(8 * kQuarter, kQuarter);
    Analyze();
    // The analysis names an event the track does not hold.
    m_track->GetNotationStructure()[1].beats[0].entries[0].EvIndex = 9999;
    DrawRow(0, 3);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 2);
}

TEST_F(RowPainterTest, TripletArcRisesOverHighOctaveDots) {
    // An eighth triplet in beat 0 of bar 0 in the middle octave, and one in bar
    // 1 an octave higher.
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 3; ++i)
            Note(bar * 4 * kQuarter + i * (kQuarter / 3), kQuarter / 3, bar == 0 ? 60 : 72);
    Analyze();
    DrawRow(0, 2);
    // The notes are C in both octaves and print as "1", so the two texts "3" are the labels of the
    // triplet arcs, in bar order. A smaller y is higher on the page.
    const auto threes = Texts(QStringLiteral("3"));
    ASSERT_EQ(threes.size(), 2u);
    EXPECT_LT(threes[1].pos.y(), threes[0].pos.y()) << "the octave dots lift the arc";
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 6);
    EXPECT_EQ(Dots().size(), 3u) << "one high dot over each note of the upper triplet";
    EXPECT_EQ(m_song.ArcLevels().Level(*m_track, 0), 2) << "arc level: one note a slot, plus one";
}

TEST_F(RowPainterTest, ChordNotesStackAndTieWithTheLowest) {
    Note(3 * kQuarter, 2 * kQuarter, 60);
    Note(3 * kQuarter, 2 * kQuarter, 64);
    Analyze();
    DrawRow(0, 2);
    const auto lows = Texts(QStringLiteral("1"));
    const auto highs = Texts(QStringLiteral("3"));
    // Both chord notes cross the bar line and are therefore written twice, once in each bar. Index
    // 0 is the digit before the bar line.
    ASSERT_EQ(lows.size(), 2u);
    ASSERT_EQ(highs.size(), 2u);
    const RowMetrics& m = Metrics();
    const float step = m.DigitHeight + m.ChordUpSpace + m.ChordDownSpace;
    EXPECT_EQ(highs[0].pos.x(), lows[0].pos.x());
    // The two heights are cut to whole pixels before they are subtracted, because the digits'
    // positions are whole numbers. With a digit height of 15 and a step of 20.6, this gives 355 -
    // 334 = 21, whereas cutting the step itself would give 20.
    EXPECT_EQ(lows[0].pos.y() - highs[0].pos.y(), static_cast<int>(370 - m.DigitHeight) -
                                                      static_cast<int>(370 - step - m.DigitHeight));
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 2u) << "one tie per chord note";
    EXPECT_LT(ties[1].path.boundingRect().bottom(), ties[0].path.boundingRect().top())
        << "the upper note's tie stands above the lower's";
    EXPECT_EQ(m_song.ArcLevels().Level(*m_track, 1), 2) << "the bar's arc level counts the chord";
}

// A chord's low octave dots go under the duration lines for its lowest note
// alone, by the ranks the analysis gave its notes. An edit of a later bar
// copies the track and analyses only the bars around it: the copy keeps those
// ranks, so the chord is drawn as before.
TEST_F(RowPainterTest, AChordDrawsAsBeforeAfterAnEditOfALaterBar) {
    // Keys 36 and 43 are C and G two octaves below the middle one, so each digit carries two low
    // dots and the chord has four. Being eighths, they also need a duration line for the dots to
    // go under.
    for (const int key : {36, 43})
        Note(0, kEighth, key);
    // The edit's ticks reach back to the note before the one put in.
    Note(4 * kBar, kQuarter);
    Analyze();
    // The digits and dots of the first bar, each text where it is drawn.
    const auto firstBar = [this] {
        DrawRow(0, 1);
        std::vector<std::tuple<std::string, int, int>> texts;
        for (const gdi::DrawCommand& text : Of(Kind::Text))
            texts.emplace_back(text.text.toStdString(), text.pos.x(), text.pos.y());
        return texts;
    };
    const auto before = firstBar();
    ASSERT_EQ(Dots().size(), 4u) << "two low dots under each digit";

    CUndoRecorder history;
    {
        // The inner block ends the edit's lifetime before the recorder is read. The single
        // recorded scope then carries the tick range that the partial analysis works from.
        CSongEdit edit(m_song, history);
        edit.Track(1, false)->InsertNote(6 * kBar, NoteOnEvent(0, 60, 100, kQuarter));
        edit.Commit();
    }
    ASSERT_EQ(history.scopes.size(), 1u);
    ASSERT_TRUE(history.scopes[0].ticks.has_value());
    CMeasureAnalyzer analyzer(m_song);
    ASSERT_EQ(analyzer.AnalyzeTrackWithin(1, *history.scopes[0].ticks), 1);
    // Without this the comparison would prove little: had bar 0 been analysed again, its ranks
    // would be fresh and not carried over by the copy.
    ASSERT_GT(analyzer.AnalysedMeasures().first, 0) << "the chord's bar kept from before the edit";
    // The edit works on a copy of the track, so the fixture's pointer is fetched again and the
    // painter bound again before the second drawing.
    m_track = m_song.DerivedTrack(1);
    ASSERT_EQ(m_painter.SetTrack(m_context, 1), 1);
    EXPECT_EQ(firstBar(), before);
}

TEST_F(RowPainterTest, SplitNotePartsStandAtTheRowsOwnScale) {
    Note(0, 4 * kQuarter);
    Analyze(2, 2);
    // A system twice as wide as the scroll view's grid.
    CTestPageRow system({50, 0, 1050, 400}, 1, 1, 0, 2, 500.0f);
    // The row only points at the local system object, which has to stay alive through DrawRow and
    // the queries after it.
    m_row.system = &system;
    DrawRow(0, 1);
    const auto digits = Texts(QStringLiteral("1"));
    const auto dashes = Of(Kind::Line);
    ASSERT_EQ(digits.size(), 2u);
    ASSERT_EQ(dashes.size(), 2u);
    // In 2/2 a beat is a half note, so half of the beat's width is a quarter. Passing the system
    // gives the page row's scale and nullptr the scroll view's; the check that the two differ
    // keeps the last expectation from passing with the wrong one.
    const int rowQuarter = CGridQueries(Context()).GetStepWidth(0, 0, &system) / 2;
    ASSERT_NE(rowQuarter, CGridQueries(Context()).GetStepWidth(0, 0, nullptr) / 2) << "the two scales must differ";
    EXPECT_EQ(digits[0].pos.x(),
              CGridQueries(Context()).GetNoteX(0, 0, m_track->GetNotationStructure()[0].beats[0].entries[0], &system));
    EXPECT_EQ(dashes[0].pos.x() - digits[0].pos.x(), rowQuarter) << "the dash stands a quarter further in the row";
}

TEST_F(RowPainterTest, KeyAndTimeSignatureStandWhereTheGridShowsThem) {
    Note(0, kQuarter);
    Analyze(3, 4);
    // A key of -2 is two flats, B flat major, which is printed as "1=" with a raised "b" before
    // the letter "B". The step widths and positions are recomputed afterwards, as the X positions
    // are read from them.
    Grid().ResetMeterKey(-2, 3, 4);
    Grid().UpdateMeasureCount(1, 8);
    Grid().ResetStepWidths(0);
    Grid().UpdatePositions();
    Grid().GetMeasure(0).keyDisplayMode = 1;
    Grid().GetMeasure(0).meterDisplayMode = 1;
    for (int m = 1; m < Grid().GetMeasureCount(); ++m) {
        // Mode 2 suppresses the key here and in the next line the meter, while mode 1 on bar 0
        // shows them. That leaves one of each sign in a row of two bars.
        Grid().GetMeasure(m).keyDisplayMode = 2;
        Grid().GetMeasure(m).meterDisplayMode = 2;
    }
    m_track->Settings().SetNoteColor(0x204060);
    DrawRow(0, 2);
    const auto head = Texts(QStringLiteral("1="));
    ASSERT_EQ(head.size(), 1u) << "only the first bar shows a key";
    EXPECT_EQ(head[0].colour, 0x204060u) << "in the track's note colour";
    const auto flat = Texts(QStringLiteral("b"));
    const auto letter = Texts(QStringLiteral("B"));
    ASSERT_EQ(flat.size(), 1u);
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_LT(flat[0].pos.y(), letter[0].pos.y()) << "the flat stands raised before the letter";
    EXPECT_LT(flat[0].pos.x(), letter[0].pos.x());
    const auto numerator = Texts(QStringLiteral("3"));
    const auto denominator = Texts(QStringLiteral("4"));
    ASSERT_EQ(numerator.size(), 1u);
    ASSERT_EQ(denominator.size(), 1u);
    EXPECT_LT(numerator[0].pos.y(), denominator[0].pos.y());
    const auto lines = Of(Kind::Line);
    // A quarter note has no extension dash, so the one straight line in the row can only be the
    // fraction line. It lies 12 pixels under the mark's y, and numerator and denominator are 18
    // pixels apart.
    ASSERT_EQ(lines.size(), 1u) << "the fraction line";
    const int markY = static_cast<int>(370 - Metrics().DigitHeight * 1.3f);
    EXPECT_EQ(lines[0].pos.y(), markY + 12) << "the fraction stands 1.3 digits above the base line";
    EXPECT_EQ(denominator[0].pos.y() - numerator[0].pos.y(), 18);
    EXPECT_LT(head[0].pos.x(), numerator[0].pos.x()) << "the key stands before the time signature";

    m_state.preview = true;
    // With the exclusive end at 0, bar 0 is left out too, and its key sign goes with it.
    m_state.lastMeasure = 0;
    DrawRow(0, 2);
    EXPECT_TRUE(Texts(QStringLiteral("1=")).empty()) << "previewing leaves out bars from the last measure on";
}

TEST_F(RowPainterTest, TieMemoryIsSeededFromTheBarBeforeTheRow) {
    Note(0, kQuarter);
    Note(3 * kQuarter, kQuarter, 62);
    Analyze();
    m_painter.InitTieMemory(0, true);
    const TieMemory& memory = m_painter.GetTieMemory();
    EXPECT_EQ(memory.lastEvent, EventAt(3 * kQuarter));
    EXPECT_EQ(memory.lastBeat, 3);
    // The x of the seed is stored negated, which places the remembered note to the left of the row
    // about to be drawn. The D on beat 3 is remembered because it is the last note of the bar.
    EXPECT_EQ(memory.lastX, -X(0, 3, 0));
    // Bars before the first and past the last leave lastEvent at -1. The call also has to wipe the
    // seed from bar 0, since the painter keeps one memory across calls.
    m_painter.InitTieMemory(-1, true);
    EXPECT_EQ(m_painter.GetTieMemory().lastEvent, -1);
    m_painter.InitTieMemory(Grid().GetMeasureCount(), false);
    EXPECT_EQ(m_painter.GetTieMemory().lastEvent, -1);
}

// The arguments are measure, beat and entry within the beat. The result is a track event index, or
// -1 when a rest or the end of the analysis follows; Analyze is limited to two measures so that
// bar 1 is the last. The two half-beat queries return an entry position instead, here 1 for the
// second eighth.
TEST_F(RowPainterTest, NextEventRunsOnIntoTheNextBeatAndMeasure) {
    Note(0, kEighth);
    Note(kEighth, kEighth, 62);
    Note(4 * kQuarter, kQuarter, 64);
    Analyze(4, 4, 2);
    EXPECT_EQ(m_painter.GetNextEventIndex(0, 0, 0), EventAt(kEighth));
    EXPECT_EQ(m_painter.GetNextEventIndex(0, 0, 1), -1) << "the next beat begins with a rest";
    EXPECT_EQ(m_painter.GetNextEventIndex(0, 3, 0), EventAt(4 * kQuarter));
    EXPECT_EQ(m_painter.GetNextEventIndex(1, 3, 0), -1) << "after the last analysed measure";
    EXPECT_EQ(m_painter.GetFirstNoteInSecondHalf(0, 0), 1);
    EXPECT_EQ(m_painter.GetLastNoteAtHalf(0, 0), 1);
}

TEST(RowPainterRules, TupletSpansLinesAndOpenTieWidths) {
    struct Span {
        int kind, unit, beats;
    };
    // In unit 8, kind 0 spans 1 beat and kind 3 spans 8; unit 16 doubles both to 2 and 16. A span
    // of 0 is also a valid answer, as for kind 0 in unit 4.
    for (const Span& s : {Span{0, 4, 0}, Span{1, 4, 1}, Span{2, 4, 2}, Span{3, 2, 4}, Span{0, 8, 1}, Span{3, 8, 8},
                          Span{0, 16, 2}, Span{3, 16, 16}, Span{1, 1, 0}})
        EXPECT_EQ(CRowPainter::GetTupletBeatSpan(s.kind, s.unit), s.beats) << s.kind << " in " << s.unit;
    EXPECT_EQ(CRowPainter::GetTupletLineCount(0), 2);
    EXPECT_EQ(CRowPainter::GetTupletLineCount(1), 1);
    EXPECT_EQ(CRowPainter::GetTupletLineCount(3), 0);
    // The numbers fit a gap of 4 pixels at the open end: 130 - 100 - 4 = 26 on one side and 100 -
    // 50 - 4 = 46 on the other. In the last case 100 - 98 - 4 is negative, so the minimum width of
    // 4 applies.
    EXPECT_EQ(CRowPainter::GetOpenTieWidth(-50, 130, 100, true), 26);
    EXPECT_EQ(CRowPainter::GetOpenTieWidth(50, 300, 100, false), 46);
    EXPECT_EQ(CRowPainter::GetOpenTieWidth(98, 300, 100, false), 4) << "at least 4 pixels";
}

TEST_F(RowPainterTest, SetTrackBindsAndUnbinds) {
    EXPECT_EQ(m_painter.SetTrack(m_context, 1), 1);
    EXPECT_EQ(m_painter.GetTrack(), m_track);
    m_state.view.selectionTrack = 1;
    // Bound a second time after the selection was moved to track 1, before IsSelectionTrack is
    // asked.
    m_painter.SetTrack(m_context, 1);
    EXPECT_EQ(m_painter.IsSelectionTrack(), 1);
    EXPECT_EQ(m_painter.SetTrack(m_context, -1), 0);
    EXPECT_EQ(m_painter.GetTrack(), nullptr);
    // Only -1 unbinds. Index 2 is past the song's two tracks and raises an exception instead of
    // leaving the painter without a track.
    EXPECT_THROW(m_painter.SetTrack(m_context, 2), std::out_of_range);
}

} // namespace
} // namespace nvtest
