/*
 * Checks where and in which colour the row painter puts one numbered note or rest: its digit,
 * augmentation dots, octave dots, substitute text and tie. The fixture builds a single note by
 * hand, Draw sends it to the painter at a fixed point, and the tests read the recorded drawing
 * commands back. Expected places are mostly worked out from the row metrics and the ink box of a
 * dot, with y growing downwards. Each new drawing clears the commands first, so what is read
 * belongs to the latest one alone.
 */
#include "tests/render/RowPainterHost.h"

#include "model/NoteOnMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace nvtest {
namespace {

constexpr float kX = 200.0f;
constexpr float kY = 370.0f;

// One note glyph drawn at (kX, kY) by the painter of a melody track.
class NumberedGlyphs : public RowPainterTest {
protected:
    // The note is made after the analysis and isn't inserted into the track, so its step and
    // octave are set by hand. Step 5 is written as the digit 5, and octave 5 is the one without
    // octave dots.
    void SetUp() override {
        RowPainterTest::SetUp();
        Analyze();
        m_track->Settings().SetNoteColor(0x123456);
        m_note = std::make_unique<midi::CNoteOnMessage>(0x90, 0, 60, 100, 96);
        m_note->SetStep(5);
        m_note->SetOctave(5);
    }
    // Main: the note is the lowest of its chord, or alone.
    void Draw(midi::CNoteOnMessage* note, int kind, int lines = 0, bool main = true) {
        // Without this the dots and texts of an earlier Draw in the same test would be counted
        // again.
        m_dc.ClearCommands();
        int textWidth = 0;
        m_painter.DrawNumberedDigit(m_dc, kX, kY, EventNote{note}, kind, lines, main, textWidth,
                                    m_track->GetNotation().noteFont, nullptr);
    }
    // The note's rectangle, read back from the frame the painter draws
    // around it while note frames are on.
    platform::Rect FramedRect() const {
        // Starts inside out so that the first frame line replaces all four sides. If no frame was
        // drawn, this inverted rectangle is what comes back.
        platform::Rect rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const gdi::DrawCommand& c : m_dc.Commands()) {
            if (c.kind != gdi::DrawCommand::Kind::Line || c.colour != CNotationPainter::kNoteFrameColour)
                continue;
            // The braces read the old sides before the assignment, so the rectangle grows to hold
            // both ends of each line.
            rect = {std::min({rect.left, c.pos.x(), c.end.x()}), std::min({rect.top, c.pos.y(), c.end.y()}),
                    std::max({rect.right, c.pos.x(), c.end.x()}), std::max({rect.bottom, c.pos.y(), c.end.y()})};
        }
        return rect;
    }

    std::unique_ptr<midi::CNoteOnMessage> m_note;
};

TEST_F(NumberedGlyphs, RestWithTwoDotsStartsItsDotsWhereOneDotStands) {
    // A null note stands for a rest, which is written as the digit 0.
    Draw(nullptr, 2);
    ASSERT_EQ(NoteCount(QStringLiteral("0")), 1);
    const auto restDots = Dots();
    ASSERT_EQ(restDots.size(), 2u);
    const int one = CStaffElements(Context()).GetDotOffset(static_cast<int>(kX), 0, nullptr);
    EXPECT_EQ(restDots[0].pos.x(), static_cast<int>(kX) + one);
    // The sum is cut to whole pixels once, at the end; cutting the offset and the spacing apart
    // could land a pixel short.
    EXPECT_EQ(restDots[1].pos.x(), static_cast<int>(kX + one + Metrics().DoubleDotSpace));
    Draw(m_note.get(), 2);
    const auto noteDots = Dots();
    ASSERT_EQ(noteDots.size(), 2u);
    EXPECT_EQ(restDots[0].pos.x() - noteDots[0].pos.x(), 2) << "a note's two dots start 2 pixels nearer";
}

// An augmentation dot stands level with the lower half of the digit, above
// the first duration line under it, for notes and rests alike.
TEST_F(NumberedGlyphs, AugmentationDotsStandClearOfTheDurationLines) {
    const RowMetrics& m = Metrics();
    const QRectF ink = Painter().OctaveDotInk(m_track->GetNotation().noteFont);
    // kY is the foot of the digit's cell, so kY - DigitHeight is its top. The ink edges are
    // measured down from there, and their mean gives the middle of the visible digit.
    const double digitMiddle = kY - m.DigitHeight + (m.DigitInkTop + m.DigitInkBottom) / 2;
    const double digitBottom = kY - m.DigitHeight + m.DigitInkBottom;
    for (const bool rest : {false, true})
        for (const int kind : {1, 2})
            for (const int lines : {0, 1, 2}) {
                Draw(rest ? nullptr : m_note.get(), kind, lines);
                const auto dots = Dots();
                ASSERT_EQ(dots.size(), static_cast<std::size_t>(kind));
                for (const gdi::DrawCommand& dot : dots) {
                    // The ink box is relative to the point a dot is drawn at, so moving it by the
                    // recorded position gives the pixels the dot covers.
                    const QRectF box = ink.translated(dot.pos);
                    EXPECT_GE(box.center().y(), digitMiddle) << rest << " " << kind << " " << lines;
                    EXPECT_LE(box.center().y(), digitBottom) << rest << " " << kind << " " << lines;
                    // The first duration line is centred on kY, so this is its upper edge. The
                    // bound is also held with no lines, which keeps the dots' height independent
                    // of the line count.
                    EXPECT_LT(box.bottom(), kY - m.NoteLineWidth / 2) << rest << " " << kind << " " << lines;
                }
            }
}

// Dots are placed by their ink: the first clear of the digit's ink (of the
// duration lines, for the chord's lowest note), the next clear of the first.
TEST_F(NumberedGlyphs, OctaveDotsStandAboveOrBelowTheDigit) {
    enum class Place { kAbove, kUnderLines, kUnderDigit, kNone };
    // Dots holds the expected count. Any case with dots must have two of them, since the checks
    // read both the first and the second.
    struct OctaveCase {
        int octave;
        bool main;
        int lines;
        int dots;
        Place place;
    };
    const RowMetrics& m = Metrics();
    const QRectF ink = Painter().OctaveDotInk(m_track->GetNotation().noteFont);
    const double digitTop = kY - m.DigitHeight + m.DigitInkTop;
    const double digitBottom = kY - m.DigitHeight + m.DigitInkBottom;
    // Lower edge of the second duration line, whose centre is one NoteLineSpace below kY. It fits
    // only cases drawn with two lines.
    const double linesBottom = kY + m.NoteLineSpace + m.NoteLineWidth / 2;
    // Near: no further than the least gap and a pixel of rounding.
    const double near = 0.15 * m.DigitHeight + 1.0;
    // FramedRect finds nothing unless note frames are on, so they stay on for the whole loop.
    const CFramesScope frames(1, 0);
    // Octave 7 is two above the plain octave 5 and octave 3 two below, hence two dots each. The
    // two cases in octave 3 differ only in main, which decides whether the dots clear the lines or
    // just the digit.
    for (const OctaveCase& c :
         {OctaveCase{7, true, 0, 2, Place::kAbove}, OctaveCase{3, true, 2, 2, Place::kUnderLines},
          OctaveCase{3, false, 2, 2, Place::kUnderDigit}, OctaveCase{5, true, 2, 0, Place::kNone}}) {
        m_note->SetOctave(c.octave);
        Draw(m_note.get(), 0, c.lines, c.main);
        const auto dots = Dots();
        ASSERT_EQ(dots.size(), static_cast<std::size_t>(c.dots)) << "octave " << c.octave;
        if (c.dots == 0)
            continue;
        const QRectF first = ink.translated(dots[0].pos);
        const QRectF second = ink.translated(dots[1].pos);
        const platform::Rect rect = FramedRect();
        switch (c.place) {
        case Place::kAbove:
            EXPECT_LT(first.bottom(), digitTop) << "clear above the digit";
            EXPECT_GT(first.bottom(), digitTop - near);
            EXPECT_LT(second.bottom(), first.top()) << "the second dot over the first";
            EXPECT_LE(rect.top, second.top()) << "the note's rectangle reaches the top dot";
            // Together with the check before it, this lets the rectangle pass the dot by less than
            // a pixel, enough for rounding outwards to whole pixels.
            EXPECT_GT(rect.top, second.top() - 1.0);
            break;
        case Place::kUnderLines:
        case Place::kUnderDigit: {
            const double from = c.place == Place::kUnderLines ? linesBottom : digitBottom;
            EXPECT_GT(first.top(), from) << (c.main ? "lowest" : "upper") << " chord note";
            EXPECT_LT(first.top(), from + near) << (c.main ? "lowest" : "upper") << " chord note";
            EXPECT_GT(second.top(), first.bottom()) << "the second dot under the first";
            EXPECT_GE(rect.bottom, second.bottom()) << "the note's rectangle reaches the lowest dot";
            EXPECT_LT(rect.bottom, second.bottom() + 1.0);
            break;
        }
        case Place::kNone: break;
        }
        EXPECT_NEAR(first.center().x(), kX + m.DigitWidth / 2.0, 1.0) << "centred over the digit";
    }
}

TEST_F(NumberedGlyphs, NoteTextsReplaceTheDigit) {
    struct TextCase {
        QString text;
        bool drawn;
        bool inNoteFont;
    };
    m_note->SetSubstitute(1);
    // Octave 7 would give a digit two dots above, so finding a single dot later shows that a text
    // drops its octave dots but keeps the augmentation dot.
    m_note->SetOctave(7);
    CScoreFont& noteFont = m_track->GetNotation().noteFont;
    CScoreFont& otherFont = m_track->GetNotation().substituteFont;
    for (const TextCase& c : {TextCase{QStringLiteral("x"), true, true}, TextCase{QStringLiteral("Ah"), true, false},
                              TextCase{QStringLiteral(" "), false, false}}) {
        m_note->SetSubstituteText(c.text);
        Draw(m_note.get(), 1);
        if (!c.drawn) {
            EXPECT_TRUE(m_dc.Commands().empty()) << "a blank text draws nothing, not even dots";
            continue;
        }
        const auto texts = Texts(c.text);
        ASSERT_EQ(texts.size(), 1u) << c.text.toStdString();
        EXPECT_TRUE(Dots().size() == 1u) << "the augmentation dot and no octave dots";
        QSize size;
        CScoreFont& font = c.inNoteFont ? noteFont : otherFont;
        Painter().GetTextExtent(size, &m_dc, font.Font(), c.text);
        EXPECT_EQ(texts[0].face, font.Font().family()) << c.text.toStdString();
        // The text's foot rests on kY. A text in the substitute font is raised by 2 more pixels.
        EXPECT_EQ(texts[0].pos.y(), static_cast<int>(kY - size.height()) - (c.inNoteFont ? 0 : 2));
    }
}

TEST_F(NumberedGlyphs, ColoursFollowSelectionPrintabilityAndPreview) {
    struct ColourCase {
        bool selected;
        bool printable;
        bool preview;
        // No value means that the note isn't drawn at all, as for an unprintable note in the
        // preview.
        std::optional<std::uint32_t> digit;
        std::optional<std::uint32_t> text;
    };
    const std::uint32_t normal = 0x123456;
    for (const ColourCase& c : {ColourCase{false, true, false, normal, normal},
                                ColourCase{true, true, false, 0xE83824, 0xFF8000},
                                ColourCase{true, false, false, 0xF38D79, 0xB4A0A0},
                                ColourCase{false, false, false, 0x989898, 0xB4A0A0},
                                ColourCase{true, true, true, normal, 0x000000},
                                ColourCase{false, true, true, normal, normal},
                                ColourCase{false, false, true, std::nullopt, std::nullopt}}) {
        // All three states are set afresh for each case, because the note, the selection and the
        // preview flag outlive the loop's turn.
        m_song.Selection().Select(*m_track, *m_note, c.selected);
        m_note->SetShowNote(c.printable ? 1 : 0);
        m_state.preview = c.preview;
        EXPECT_EQ(m_painter.GetNumberedNoteColour(m_note.get(), false), c.digit);
        EXPECT_EQ(m_painter.GetNumberedNoteColour(m_note.get(), true), c.text);
        Draw(m_note.get(), 0);
        const auto digits = Texts(QStringLiteral("5"));
        ASSERT_EQ(digits.size(), c.digit ? 1u : 0u);
        if (c.digit) {
            EXPECT_EQ(digits[0].colour, *c.digit);
        }
    }
    // The last case leaves the preview on, and a rest still gets the plain note colour.
    EXPECT_EQ(m_painter.GetNumberedNoteColour(nullptr, false), normal) << "a rest takes the note colour";
}

TEST_F(NumberedGlyphs, TenSplitsAreTwoTiedDigitsInTheNotesColour) {
    m_song.Selection().Select(*m_track, *m_note, true);
    m_dc.ClearCommands();
    int textWidth = 0;
    // Ten splits come out as a quarter and a sixteenth. A split is thus a thirty-second, and 10 =
    // 8 + 2.
    const int splitWidth = CGridQueries(Context()).GetSplitWidth(0, 0, 0, nullptr);
    m_painter.DrawSplitNote(m_dc, 0, kX, kY, EventNote{m_note.get()}, 10, splitWidth, 0, true, textWidth);
    const auto digits = Texts(QStringLiteral("5"));
    ASSERT_EQ(digits.size(), 2u);
    const int quarter = CGridQueries(Context()).GetStepWidth(0, 0, nullptr);
    EXPECT_EQ(digits[1].pos.x() - digits[0].pos.x(), quarter) << "one quarter part further right";
    // Duration lines are stroked paths and ties filled ones, so the kind of command is enough to
    // tell them apart.
    const auto lines = Of(Kind::StrokePath);
    ASSERT_EQ(lines.size(), 2u) << "the sixteenth part carries two lines";
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 1u);
    // The lines start at the second digit: the quarter before it has none.
    EXPECT_EQ(lines[0].path.boundingRect().left(), digits[1].pos.x());
    EXPECT_EQ(ties[0].colour, 0xE83824u) << "the tie takes the selected note's colour, not black";
    EXPECT_EQ(lines[0].colour, 0xE83824u);
}

} // namespace
} // namespace nvtest
