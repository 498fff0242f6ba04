/*
 * Paints rows of rhythm candidates by going back and forth between the engine and the parser's
 * preview note. The engine lays out a row, calling back here to measure each code, and its
 * rectangles are then read back to place labels and figures. Measuring and drawing both parse into
 * the same preview note, so it only ever holds the code handled last. The variant row is built
 * from the engine's selected candidate.
 */
#include "app/toolwindows/CandidateRowPainter.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/NoteCodeParser.h"
#include "symbols/FreeNoteCtrl.h"

const std::uint32_t CCandidateRowPainter::kSelectedColour = MakeColorRef(255, 0, 0);
const std::uint32_t CCandidateRowPainter::kDictionaryColour = MakeColorRef(91, 113, 153);
const std::uint32_t CCandidateRowPainter::kGeneratedColour = MakeColorRef(0, 131, 228);
const std::uint32_t CCandidateRowPainter::kVariantColour = MakeColorRef(45, 132, 81);
// The same value as the dictionary colour, but held apart, so changing one leaves the other as it
// is.
const std::uint32_t CCandidateRowPainter::kHintColour = MakeColorRef(91, 113, 153);

namespace {

// Labels are drawn this far below their record's top.
constexpr int kLabelDrop = 10;
constexpr int kHintDrop = 41;
constexpr int kVariantFigureOffset = 16;
// The separator runs across any screen's width.
constexpr float kSeparatorLength = 1920.0F;

} // namespace

CCandidateRowPainter::CCandidateRowPainter(const Services& services, gdi::CDcState& dc, int areaWidth)
    : m_services(services), m_dc(dc), m_areaWidth(areaWidth) {}

CRhythmCandidateEngine& CCandidateRowPainter::Engine() { return m_services.parser.Candidates(); }

// Overwrites the preview note, so nothing parsed into it earlier may be relied on after a layout.
int CCandidateRowPainter::MeasureCode(const QString& code) {
    CFreeNoteCtrl& preview = m_services.parser.PreviewNote();
    m_services.parser.ParseForPreview(code, preview);
    return preview.MeasureRowsWithMargin(&m_dc, true).width();
}

// Parses the code again although the layout has measured it, because the preview note by then
// holds another code.
void CCandidateRowPainter::DrawFigure(const QString& code, std::uint32_t colour, int left, int top) {
    CFreeNoteCtrl& preview = m_services.parser.PreviewNote();
    m_services.parser.ParseForPreview(code, preview);
    preview.SetColor(colour);
    m_services.painter.DrawFreeNoteAt(m_dc, preview, QPoint(left, top));
}

// The colour and the font stay set in the device context afterwards; each call sets both anew.
void CCandidateRowPainter::DrawLabel(const QString& label, std::uint32_t colour, int x, int y) {
    m_dc.SetTextColor(colour);
    m_dc.SelectFont(m_services.font);
    m_dc.TextOut(x, y, label);
}

// The steps follow the index: after a space, candidate 9 starts at 24, 10 at 32, 19 at 39 and 22
// at 22; otherwise 8 starts at 30, 9 at 40 and 12 at 22.
int CCandidateRowPainter::FigureOffset(int index, bool afterSpace) {
    if (afterSpace) {
        if (index <= 9)
            return 24;
        if (index <= 18)
            return 32;
        return index <= 21 ? 39 : 22;
    }
    if (index <= 8)
        return 30;
    return index <= 11 ? 40 : 22;
}

void CCandidateRowPainter::DrawCandidates() {
    CRhythmCandidateEngine& engine = Engine();
    // Must come before the rectangles are read below, since they are this layout's result.
    engine.LayoutCandidates([this](const QString& code) { return MeasureCode(code); }, m_areaWidth);
    // When candidates are picked after a space, the labels appear only while that space is
    // pending. The figure offset ignores the pending state, so it does not change as labels come
    // and go.
    const bool labelled = !engine.SelectAfterSpace() || engine.SpacePending();
    const std::vector<RhythmCandidate>& row = engine.Candidates();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int index = static_cast<int>(i);
        // Selection outranks origin: a selected dictionary candidate is drawn in the selected
        // colour. Only the value 1 counts as from the dictionary.
        const std::uint32_t colour = index == engine.SelectedCandidate() ? kSelectedColour
            : row[i].fromDictionary == 1                                ? kDictionaryColour
                                                                        : kGeneratedColour;
        const platform::Rect& rect = row[i].rect;
        // Candidates past the labels have no key and are drawn unlabelled.
        const QString label = engine.KeyLabelAt(index);
        if (labelled && !label.isEmpty())
            DrawLabel(label + u':', colour, rect.left + 2, rect.top + kLabelDrop);
        DrawFigure(row[i].code, colour, rect.left + FigureOffset(index, engine.SelectAfterSpace()), rect.top);
    }
    // Drawn at a fixed height, even when there are no candidates.
    m_services.painter.DrawHorizontalLine(m_dc, 0.0F, static_cast<float>(kSeparatorY), kSeparatorLength, 1.0F,
                                          kSeparatorArgb);
}

void CCandidateRowPainter::DrawChoiceHint(int x, int y, int choiceMode) {
    DrawLabel(Engine().ChoiceHintText(choiceMode), kHintColour, x, y + kHintDrop);
}

void CCandidateRowPainter::DrawVariants() { DrawVariantRow(false); }

void CCandidateRowPainter::DrawVariantsNumbered() { DrawVariantRow(true); }

// Rebuilds the variants on each call, then lays them out, then reads their rectangles; the order
// matters because each step uses the one before.
void CCandidateRowPainter::DrawVariantRow(bool numbered) {
    CRhythmCandidateEngine& engine = Engine();
    engine.BuildVariantsFor(engine.SelectedCandidateCode());
    engine.LayoutVariants([this](const QString& variant) { return MeasureCode(variant); });
    const std::vector<RhythmCandidate>& row = engine.Variants();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::uint32_t colour = index == engine.SelectedVariant() ? kSelectedColour : kVariantColour;
        const platform::Rect& rect = row[i].rect;
        // Index 0 becomes "1: " when numbered; a key label is drawn without an added colon.
        const QString label = numbered ? QStringLiteral("%1: ").arg(index + 1) : engine.KeyLabelAt(index);
        DrawLabel(label, colour, rect.left, rect.top + kLabelDrop);
        DrawFigure(row[i].code, colour, rect.left + kVariantFigureOffset, rect.top);
    }
}
