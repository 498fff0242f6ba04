// The note-input palette's preview, read back from its recorded drawing: the
// digit, the accidental, underlines or dashes, dots, octave dots and the
// velocity follow the note input's state.
#include "views/NotePreviewCtrl.h"

#include "platform/gdi/DcState.h"
#include "shell/Global.h"
#include "shell/NoteInput.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Kind = gdi::DrawCommand::Kind;

// The digit stands with its cell's top here; its dots row is at this y.
constexpr int kDigitX = 26;
// The digit is matched by this exact corner, while the dots are told apart by height alone,
// against kDotsTop.
constexpr int kDigitTop = 16;
constexpr int kDotsTop = 22;

// Both the bounds and the predicate work on the recorded commands, so a check says how many times
// something was drawn, and a zero proves it was left out.
int Count(const gdi::CDcState& dc, const std::function<bool(const gdi::DrawCommand&)>& match) {
    return static_cast<int>(std::count_if(dc.Commands().begin(), dc.Commands().end(), match));
}

TEST(NotePreview, DrawsTheNoteAboutToBeEntered) {
    struct Case {
        const char* name;
        int digit;
        int accidental;
        int duration;
        int octave;
        int dots;
        int velocity;
        // What shows.
        int accidentals;
        int underlines;
        int dashes;
        int durationDots;
        int dotsAbove;
        int dotsBelow;
    };
    // Duration 3 is plain: each step below it adds an underline (0 gives three), and each step
    // above it adds a dash (6 gives three). Octave 5 has no octave dots; 7 puts two above, and 3
    // puts two below.
    const Case cases[] = {
        {"a plain quarter", 1, CNoteInput::kInputNatural, 3, 5, 0, 100, 0, 0, 0, 0, 0, 0},
        {"an eighth with a flat an octave up", 3, CNoteInput::kInputFlat, 2, 6, 0, 80, 1, 1, 0, 0, 1, 0},
        {"a sixteenth with a sharp two octaves down", 5, CNoteInput::kInputSharp, 1, 3, 0, 64, 1, 2, 0, 0, 0, 2},
        {"a thirty-second three octaves down", 4, CNoteInput::kInputNatural, 0, 2, 0, 1, 0, 3, 0, 0, 0, 3},
        {"a dotted half", 2, CNoteInput::kInputNatural, 4, 5, 1, 127, 0, 0, 1, 1, 0, 0},
        {"a double-dotted longest note two octaves up", 6, CNoteInput::kInputNatural, 6, 7, 2, 90, 0, 0, 3, 2, 2, 0},
    };
    nvtest::CGlobalStateGuard guard;
    CNoteInput& input = Global::Instance().NoteInput();
    CNotePreviewCtrl preview(input, nvtest::SharedPainter());
    // The size fixes where the velocity text goes: an 80 high rectangle has its bottom at 79, so
    // the text is expected at y 61.
    preview.resize(60, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current values are read, six of them changed and the set written back, so the other
        // values stay as they were.
        CNoteInput::Values values = input.GetValues();
        values.paletteDigit = c.digit;
        values.inputAccidental = c.accidental;
        values.inputDuration = c.duration;
        values.inputOctaveShift = c.octave;
        values.inputDurationModifier = c.dots;
        values.paletteVelocity = c.velocity;
        input.SetValues(values);
        // A new recording for each case keeps the counts free of the case before.
        gdi::CDcState dc;
        preview.DrawNote(dc);

        // This has to stop the test, since front() of an empty list is undefined.
        ASSERT_FALSE(dc.Commands().empty());
        EXPECT_EQ(dc.Commands().front().kind, Kind::FillRect) << "the background first";
        EXPECT_EQ(dc.Commands().front().colour, 0x00FAFAFAU);
        EXPECT_EQ(Count(dc, [&](const gdi::DrawCommand& d) {
                      return d.kind == Kind::Text && d.text == QString::number(c.digit) &&
                             d.pos == QPoint(kDigitX, kDigitTop);
                  }),
                  1);
        // An accidental is recognised by its code lying within 210 to 214, whichever sign it is;
        // the natural cases expect none.
        EXPECT_EQ(Count(dc, [](const gdi::DrawCommand& d) { return d.code >= 210 && d.code <= 214; }), c.accidentals);
        const auto lines = [&dc](int length) {
            // Underlines and dashes are both horizontal lines and differ here only in length, 8
            // against 6. The line must run from left to right for its length to match.
            return Count(dc, [length](const gdi::DrawCommand& d) {
                return d.kind == Kind::Line && d.pos.y() == d.end.y() && d.end.x() - d.pos.x() == length;
            });
        };
        EXPECT_EQ(lines(8), c.underlines);
        EXPECT_EQ(lines(6), c.dashes);
        const auto dots = [&dc](const std::function<bool(int)>& top) {
            return Count(dc, [&top](const gdi::DrawCommand& d) { return d.kind == Kind::FillEllipse && top(d.pos.y()); });
        };
        EXPECT_EQ(dots([](int top) { return top == kDotsTop; }), c.durationDots);
        EXPECT_EQ(dots([](int top) { return top < kDotsTop; }), c.dotsAbove);
        // Dots below start lower than y 30, eight pixels past the duration dots' row, and dots
        // above end before 22.
        EXPECT_EQ(dots([](int top) { return top > kDotsTop + 8; }), c.dotsBelow);
        EXPECT_EQ(Count(dc, [&](const gdi::DrawCommand& d) {
                      return d.text == QStringLiteral("力度=%1").arg(c.velocity) && d.pos.x() == 8 &&
                             d.pos.y() == preview.rect().bottom() - 18;
                  }),
                  1);
    }
}

} // namespace
