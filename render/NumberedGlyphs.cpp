// The row painter's numbered note glyphs: digits and rests with their dots,
// note texts, triplet digits and notes drawn as chains of tied digits.
#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/gdi/ColorRef.h"
#include "render/NotationPainter.h"
#include "render/StaffElements.h"

#include <algorithm>
#include <cmath>

namespace {

// The colours down to kTextBlack are COLORREF values with blue in the high byte: 0xE83824 is red
// 0x24, green 0x38, blue 0xE8. Argb turns them round for the line drawing.
constexpr std::uint32_t kSelectedDigit = 0xE83824;
constexpr std::uint32_t kSelectedUnprintableDigit = 0xF38D79;
constexpr std::uint32_t kUnprintableDigit = 0x989898;
constexpr std::uint32_t kSelectedText = 0xFF8000;
constexpr std::uint32_t kUnprintableText = 0xB4A0A0;
constexpr std::uint32_t kTextBlack = 0x000000;
// Already in ARGB order with full alpha, so it goes to the line drawing without passing through
// Argb.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
// A text other than these is drawn in the alternative note font, lifted.
constexpr int kAlternativeTextLift = 2;

std::uint32_t Argb(std::uint32_t colour) { return ColorFromColorRef(colour).rgba(); }

} // namespace

// An empty result means that the note is not to be drawn at all, and callers must test it before
// they use the colour. A null note is a rest and takes the normal colour.
std::optional<std::uint32_t> CRowPainter::GetNumberedNoteColour(const midi::CNoteOnMessage* note, bool text) const {
    const std::uint32_t normal = NoteColour();
    if (note == nullptr)
        return normal;
    const bool printable = note->GetShowNote() != 0;
    const CMusicScore* song = Context().Song();
    const bool selected = song != nullptr && song->Selection().IsSelected(*note);
    // The preview shows what will be printed: notes marked as not shown vanish, and a selected
    // digit looks like any other.
    if (Context().State().IsPrintPreview()) {
        if (!printable)
            return std::nullopt;
        return text && selected ? kTextBlack : normal;
    }
    // On screen a hidden note stays visible in a paler colour, so that it can still be found and
    // selected.
    if (selected) {
        if (printable)
            return text ? kSelectedText : kSelectedDigit;
        return text ? kUnprintableText : kSelectedUnprintableDigit;
    }
    if (!printable)
        return text ? kUnprintableText : kUnprintableDigit;
    return normal;
}

// Chooses the drawing for one place in the numbered row. A substitute text goes to DrawNoteText, a
// null message is a rest, kDashKind a lengthening dash, and anything else a digit whose kind of 1
// or 2 is its number of dots. The duration lines are not drawn here; their count only moves the
// dots.
void CRowPainter::DrawNumberedDigit(gdi::CDcState& dc, float x, float y, const EventNote& drawn, int kind,
                                    int lines, bool main, int& textWidth, const CScoreFont& mainFont,
                                    const CScoreRowGeometry* system) {
    midi::CNoteOnMessage* note = drawn.message;
    // Tested before the kind, because DrawNoteText handles the kinds -1 and kDashKind in its own
    // way and is the only path that raises textWidth.
    if (note != nullptr && note->GetSubstitute() != 0) {
        DrawNoteText(dc, x, y, drawn, kind, lines, textWidth, system);
        return;
    }
    if (kind == -1)
        return;
    const std::optional<std::uint32_t> colour = GetNumberedNoteColour(note, false);
    if (!colour)
        return;
    // A rest has no message, so this must come before the code below that reads the note.
    if (note == nullptr) {
        DrawRestDigit(dc, x, y, *colour, mainFont);
        DrawAugmentationDots(dc, x, y, kind, lines, true, system, mainFont);
        return;
    }
    const RowMetrics& metrics = Painter().Metrics();
    if (kind == kDashKind) {
        DrawDash(dc, x, y, static_cast<float>(metrics.DigitWidth), *colour);
        return;
    }
    DrawDigitBody(dc, x, y, drawn, lines, *colour, main, mainFont);
    DrawAugmentationDots(dc, x, y, kind, lines, false, system, mainFont);
    // The grey of a hidden note is taken off the dc again, so that later text does not inherit it.
    if (note->GetShowNote() == 0)
        dc.SetTextColor(kTextBlack);
}

void CRowPainter::DrawRestDigit(gdi::CDcState& dc, float x, float y, std::uint32_t colour, const CScoreFont& mainFont) {
    // The y given is the foot of the digit, while text is placed by its top, hence the subtraction
    // of the height.
    const auto h = static_cast<float>(Painter().Metrics().DigitHeight);
    Painter().DrawColoredText(&dc, static_cast<int>(x), static_cast<int>(y - h), QStringLiteral("0"), &mainFont,
                              colour);
}

void CRowPainter::DrawDash(gdi::CDcState& dc, float x, float y, float width, std::uint32_t colour) {
    const RowMetrics& metrics = Painter().Metrics();
    const float lift = Context().State().GetNotationLayout().lengtheningLineOffsetY;
    // The dash lies at half the digit's height, raised by the layout's offset: with a foot at 100,
    // a height of 20 and an offset of 2 it is drawn at 88.
    Painter().DrawHorizontalLine(dc, x, y - static_cast<float>(metrics.DigitHeight) * 0.5f - lift, width,
                                 metrics.NoteLineWidth, Argb(colour));
    Painter().BeginDraw(dc);
    Painter().EndDraw(dc);
}

// Draws accidental, digit and octave dots and then records the area they cover. The message must
// not be null; the callers sort out rests first.
void CRowPainter::DrawDigitBody(gdi::CDcState& dc, float x, float y, const EventNote& drawn, int lines,
                                std::uint32_t colour, bool lowDotsUnderLines, const CScoreFont& mainFont) {
    const midi::CNoteOnMessage& note = *drawn.message;
    const RowMetrics& metrics = Painter().Metrics();
    const NotationLayout& layout = Context().State().GetNotationLayout();
    const auto h = static_cast<float>(metrics.DigitHeight);
    const auto w = static_cast<float>(metrics.DigitWidth);
    const int top = static_cast<int>(y - h);
    Painter().DrawAccidental(&dc, static_cast<int>(x), top, m_track->FontMeasures().symbolMetric, note.GetAccidental(),
                             m_track->GetNotation().symbolFont, colour, note.GetAccidentalDisplay());
    Painter().DrawColoredText(&dc, static_cast<int>(x), top, note.GetLabel(), &mainFont, colour);
    // Starts as the digit's cell and grows up or down to the outermost octave dot, so that the
    // recorded area and the frame take in the dots as well.
    platform::Rect rect{static_cast<int>(x), top, static_cast<int>(x + w), static_cast<int>(y)};
    // Dots are placed by their ink, centred over the digit, a gap off the
    // digit's ink (the low ones off the last duration line when asked).
    const QRectF dot = Painter().OctaveDotInk(mainFont);
    // A dot is drawn from its text origin, so the centre of its ink within the glyph is taken off
    // to bring the ink itself over the middle of the digit.
    const int dotX = static_cast<int>(std::lround(x + w * 0.5f + layout.octaveDotOffsetX - dot.center().x()));
    const midi::CChordLayerSpacing spacing = ChordSpacing();
    const float step = spacing.DotStep();
    // Octave 5 has no dots; octave 7 gets two above the digit and octave 3 two below it.
    const int above = note.GetOctave() - 5;
    if (above > 0) {
        const float bottom = y - h + metrics.DigitInkTop - spacing.HighDotGap();
        int dotY = 0;
        for (int i = 0; i < above; ++i) {
            // Every dot is reckoned from the same base and rounded alone, so rounding does not add
            // up along the stack. Rounding down moves a high dot away from the digit; the low dots
            // below are rounded up for the same reason.
            dotY = static_cast<int>(std::floor(bottom - static_cast<float>(i) * step - dot.bottom()));
            Painter().DrawOctaveDot(&dc, dotX, dotY, mainFont);
        }
        // After the loop dotY belongs to the last dot, which is the one farthest from the digit.
        rect.top = static_cast<int>(std::floor(dotY + dot.top()));
    } else if (above < 0) {
        float from = y - h + metrics.DigitInkBottom;
        // Levels count from 0, so the last line is lines - 1, and half its thickness leads to its
        // lower edge. The larger value wins, so a line that lies high cannot pull the dots into
        // the digit.
        if (lowDotsUnderLines && lines > 0)
            from = std::max(from, UnderlineY(y, lines - 1) + metrics.NoteLineWidth * 0.5f);
        const float firstDotTop = from + spacing.LowDotGap();
        int dotY = 0;
        for (int i = 0; i < -above; ++i) {
            dotY = static_cast<int>(std::ceil(firstDotTop + static_cast<float>(i) * step - dot.top()));
            Painter().DrawOctaveDot(&dc, dotX, dotY, mainFont);
        }
        rect.bottom = static_cast<int>(std::ceil(dotY + dot.bottom()));
    }
    RecordDrawn(CDrawnNotes::Kind::kNumbered, drawn, rect);
    Painter().FrameNote(dc, rect);
}

float CRowPainter::UnderlineY(float y, int level) const {
    const float offset = Context().State().GetNotationLayout().shorteningLineOffsetY;
    // The start is cut to a pixel before whole spacings are added, which keeps the lines evenly
    // apart. With y 100.6, an offset of 2 and a spacing of 3, level 2 lies at 98 + 6 = 104.
    return static_cast<float>(static_cast<int>(y - offset) + level * Painter().Metrics().NoteLineSpace);
}

void CRowPainter::DrawAugmentationDots(gdi::CDcState& dc, float x, float y, int kind, int lines, bool rest,
                                       const CScoreRowGeometry* system, const CScoreFont& mainFont) {
    // Only the kinds 1 and 2 carry dots, so callers may pass any kind without testing it first.
    if (kind != 1 && kind != 2)
        return;
    const RowMetrics& metrics = Painter().Metrics();
    // The dot's ink is centred the dot height above the digit's foot, inside
    // the digit's lower half and clear of the duration lines under it.
    const QRectF ink = Painter().OctaveDotInk(mainFont);
    const auto dotY = static_cast<int>(std::lround(y - metrics.DotYOffset - ink.center().y()));
    // Two dots of a note start nearer than one; a rest's start where one does.
    const int offset = kind == 2 && !rest
                           ? CStaffElements(Context()).GetSecondDotOffset(static_cast<int>(x), lines, system)
                           : CStaffElements(Context()).GetDotOffset(static_cast<int>(x), lines, system);
    // The second dot is set off from the uncut position of the first, and each is cut to a pixel
    // when drawn.
    const float first = x + static_cast<float>(offset);
    Painter().DrawOctaveDot(&dc, static_cast<int>(first), dotY, mainFont);
    if (kind == 2)
        Painter().DrawOctaveDot(&dc, static_cast<int>(first + metrics.DoubleDotSpace), dotY, mainFont);
}

// Draws the label of a note that has a substitute text. An empty label or a single space draws
// nothing and is not recorded either.
void CRowPainter::DrawNoteText(gdi::CDcState& dc, float x, float y, const EventNote& drawn, int kind, int lines,
                               int& textWidth, const CScoreRowGeometry* system) {
    const midi::CNoteOnMessage* note = drawn.message;
    if (note == nullptr || kind == -1)
        return;
    const QString text = note->GetLabel();
    if (text.isEmpty() || text == QStringLiteral(" "))
        return;
    const std::optional<std::uint32_t> colour = GetNumberedNoteColour(note, true);
    if (!colour)
        return;
    const midi::NotationSettings& notation = m_track->GetNotation();
    QSize size;
    if (kind == kDashKind) {
        // The dash is as wide as the digit 7 in the note font, and the size of that digit also
        // gives its height above the foot.
        Painter().GetTextExtent(size, &dc, notation.noteFont.Font(), QStringLiteral("7"));
        const float lift = Context().State().GetNotationLayout().lengtheningLineOffsetY;
        Painter().DrawHorizontalLine(dc, x, y - static_cast<float>(size.height()) * 0.5f - lift,
                                     static_cast<float>(size.width()), 1.0f, kOpaqueBlack);
        return;
    }
    const bool inNoteFont = text == QStringLiteral("x") || text == QStringLiteral("0");
    const CScoreFont& font = inNoteFont ? notation.noteFont : notation.substituteFont;
    const int lift = inNoteFont ? 0 : kAlternativeTextLift;
    Painter().GetTextExtent(size, &dc, font.Font(), text);
    // The caller's width only grows, so after several texts it holds the widest one.
    textWidth = std::max(textWidth, size.width());
    Painter().DrawColoredText(&dc, static_cast<int>(x), static_cast<int>(y - static_cast<float>(size.height()) - lift),
                              text, &font, *colour);
    // The lift of the alternative font is left out here: the recorded area stands on the foot even
    // when the text is drawn 2 pixels higher.
    const platform::Rect rect{static_cast<int>(x), static_cast<int>(y - static_cast<float>(size.height())),
                              static_cast<int>(x + static_cast<float>(size.width())), static_cast<int>(y)};
    RecordDrawn(CDrawnNotes::Kind::kNumbered, drawn, rect);
    Painter().FrameNote(dc, rect);
    // The dots come from the note font even when the text does not, so they look like those of the
    // digits.
    DrawAugmentationDots(dc, x, y, kind, lines, false, system, notation.noteFont);
}

// Draws one member of a tuplet without augmentation dots. Low octave dots are placed under the
// duration lines.
void CRowPainter::DrawTupletDigit(gdi::CDcState& dc, float x, float y, const EventNote& note, int lines,
                                  bool dash) {
    const std::optional<std::uint32_t> colour = GetNumberedNoteColour(note.message, false);
    if (!colour)
        return;
    const RowMetrics& metrics = Painter().Metrics();
    const CScoreFont& mainFont = m_track->GetNotation().noteFont;
    // Tested before the message, so a dash is drawn for a rest too.
    if (dash) {
        Painter().DrawHorizontalLine(dc, x, y - static_cast<float>(metrics.DigitHeight / 2),
                                     static_cast<float>(metrics.DigitWidth), metrics.NoteLineWidth, Argb(*colour));
        return;
    }
    if (note.message == nullptr) {
        DrawRestDigit(dc, x, y, *colour, mainFont);
        return;
    }
    DrawDigitBody(dc, x, y, note, lines, *colour, true, mainFont);
}

// Draws a long note as a first digit and up to three further parts. A part is 8 units: a whole one
// becomes a dash, or another 0 for a rest, and a shorter one a digit with lines, tied to the
// first. A duration of 21 gives the digit, a dash for units 8 to 15, and the 5 units left as two
// tied digits. The context must have a song.
void CRowPainter::DrawSplitNote(gdi::CDcState& dc, int measure, float x, float y, const EventNote& note,
                                int durSplit, int splitWidth, int followingLines, bool main, int& textWidth) {
    const int spb = Context().Song()->GetMeasureInfo().GetMeasure(measure).nSplitsPerBeat;
    // The distance between the quarter parts, at the row's own scale.
    const float q = static_cast<float>(Queries().GetStepWidth(measure, 0, System())) * 8.0f / static_cast<float>(spb);
    const int step = static_cast<int>(q);
    const CScoreFont& mainFont = m_track->GetNotation().noteFont;
    // The first digit stands for a whole part, so it has neither dots nor lines.
    DrawNumberedDigit(dc, x, y, note, 0, 0, main, textWidth, mainFont, System());
    // The lines and ties take the note's colour; a note left out of the preview
    // leaves them out too.
    const std::optional<std::uint32_t> colour = GetNumberedNoteColour(note.message, false);
    const RowMetrics& metrics = Painter().Metrics();
    const auto w = static_cast<float>(metrics.DigitWidth);
    // Both helpers read the colour unchecked; they may be called only after the test for an empty
    // colour in the loop.
    const auto line = [&](float from, float to, int level) {
        const float lineY = y + static_cast<float>(level * metrics.NoteLineSpace);
        Painter().FillBeamLine(dc, from, lineY, to, lineY, metrics.NoteLineWidth, Argb(*colour));
    };
    // Runs from the middle of one digit to the middle of another, 3 pixels above their tops.
    const auto tie = [&](float from, float to) {
        Painter().FillSlur(dc, static_cast<int>(from + w * 0.5f),
                           static_cast<int>(y - static_cast<float>(metrics.DigitHeight) - 3.0f),
                           static_cast<int>(to + w * 0.5f), 0, 0.0f, false, 0, Argb(*colour));
    };
    for (int k = 1; k <= 3; ++k) {
        // What is left after k whole parts, at most one part. With 12 units, k = 1 leaves 4 and k
        // = 2 leaves -4, which ends the chain.
        const int part = std::min(durSplit - 8 * k, 8);
        if (part < 1)
            break;
        const float xk = x + static_cast<float>(k * step);
        if (part == 8) {
            // A rest cannot be lengthened by a dash, so it repeats its 0 instead.
            DrawNumberedDigit(dc, xk, y, note, note.message != nullptr ? kDashKind : 0, 0, main, textWidth, mainFont,
                              System());
            continue;
        }
        const auto [dots, lines] = CMusicScore::DecodeBeatSplit(part);
        DrawNumberedDigit(dc, xk, y, note, dots, lines, main, textWidth, mainFont, System());
        // Five units cannot be written as one digit, so the digit at xk is followed 4 units later
        // by one of a single unit, which has three lines.
        const float x5 = xk + static_cast<float>(4 * splitWidth);
        if (part == 5)
            DrawNumberedDigit(dc, x5, y, note, 0, 3, main, textWidth, mainFont, System());
        // The digit calls above draw nothing for such a note by themselves; the lines and ties
        // have to be skipped here.
        if (!colour)
            continue;
        if (main) {
            const int shared = std::min(lines, followingLines);
            // The x where the note's time ends, up to which shared lines are carried: from x 100,
            // 12 units of width 3 end at 137.
            const auto end = static_cast<float>(static_cast<int>(static_cast<float>(durSplit * splitWidth) + x + 1));
            for (int level = 0; level < lines; ++level)
                line(xk, level <= shared && shared != 0 ? end : xk + w, level);
            if (part == 5) {
                // The first line runs through under both digits, while the two finer lines belong
                // to the closing digit alone.
                line(xk, end, 0);
                for (int level = 1; level <= 2; ++level)
                    line(x5, level <= std::min(followingLines, 3) ? end : x5 + w, level);
            }
        }
        // Rests are never tied. The tie starts at the first digit and so spans any dashes in
        // between.
        if (note.message != nullptr) {
            tie(x, x + static_cast<float>(k) * q);
            if (part == 5)
                tie(xk, x5);
        }
    }
}
