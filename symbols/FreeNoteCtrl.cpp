/*
 * Measures, draws and plays a hand-built group of numbered notes. The rows in m_group are the
 * shared state: measuring fills in their widths and heights, and the underlines, the symbol's size
 * and the played notes are then worked out from them. Drawing is handed to the scene's painter
 * when it is a CFreeNotePainter. For playing, the rows become note items, a tuplet's lengths are
 * shared out, and the items go into the track's play list.
 */
#include "symbols/FreeNoteCtrl.h"

#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteCodeItem.h"
#include "model/NoteRecord.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/NoteCodeRows.h"
#include "symbols/NotePlay.h"

#include <algorithm>
#include <optional>

namespace {

// Tuplet flags this large come from damaged records.
constexpr std::int32_t kTupletLimit = 100000;

std::int32_t ValidTuplet(std::int32_t flag) { return flag >= kTupletLimit || flag <= -kTupletLimit ? 0 : flag; }

} // namespace

CFreeNoteCtrl::CFreeNoteCtrl(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolFreeNote);
    SetColor(new_symbol::kTextColour);
    // Of the style only the catalogue code is taken; the colour set above is the fixed text
    // colour, not the style's.
    m_group.words.catalogueCode = style.catalogueCode;
    m_group.rows.resize(1);
    SizeLimits().SetMinSize(12, 12);
}

void CFreeNoteCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_group.textFont.SetTextColor(colour);
}

void CFreeNoteCtrl::TakeNewStyle(const CSymbolScene& scene) {
    // The assignment replaces the whole font, its colour word included, while the symbol's own
    // colour stays. Call SetColor afterwards if the two must agree.
    if (const CScoreFont* font = scene.GetNewFreeNoteFont())
        m_group.textFont = *font;
}

std::int32_t CFreeNoteCtrl::GetTuplet() const { return ValidTuplet(m_group.words.tuplet); }

void CFreeNoteCtrl::SetTuplet(std::int32_t tuplet) { m_group.words.tuplet = ValidTuplet(tuplet); }

void CFreeNoteCtrl::CopyClassFrom(const CFreeNoteCtrl& source) {
    m_group = source.m_group;
    // The group copy brings the raw flag along; this replaces it with the checked one, so a
    // damaged value does not spread to copies.
    m_group.words.tuplet = source.GetTuplet();
    // Measured again when the copy is drawn.
    for (FreeNoteRow& row : m_group.rows)
        row.textHeight = 0;
}

int FreeNoteAccidentalGlyph(std::int32_t accidental) {
    static constexpr std::array<int, 5> kGlyphs = {214, 211, -1, 210, 213};
    if (accidental < 0 || accidental >= static_cast<std::int32_t>(kGlyphs.size()))
        return -1;
    return kGlyphs[static_cast<std::size_t>(accidental)];
}

QSize CFreeNoteCtrl::MeasureAccidental(gdi::CDcState* dc, std::int32_t accidental) {
    const int glyph = FreeNoteAccidentalGlyph(accidental);
    if (glyph < 0)
        return {0, 0};
    return MeasureScoreText(dc, m_group.accidentalFont, CharCodeToString(glyph), 0).size();
}

std::vector<FreeNoteRow> CFreeNoteCtrl::MeasuredRows(gdi::CDcState* dc, bool reset) {
    std::vector<FreeNoteRow> rows = m_group.rows;
    CScoreFont& font = m_group.textFont;
    for (FreeNoteRow& row : rows) {
        row.accidentalWidth = MeasureAccidental(dc, row.accidental).width();
        QSize text = MeasureTextExtent(dc, font.Font(), row.text);
        // A vertical font's text is measured as if it ran across, so width and height change
        // places before they are stored.
        if (font.IsVertical() != 0)
            text.transpose();
        row.textWidth = text.width() + 2;
        row.textHeight = text.height();
        // The dots are sized from the bare text width, without the 2 added to textWidth.
        row.dotsWidth = static_cast<std::int32_t>(AugmentationDotsWidth(row.dots, static_cast<float>(text.width())));
        const std::int32_t content = row.accidentalWidth + row.textWidth + row.dotsWidth;
        // Without reset a cell may grow but not shrink, which keeps a width that was set wider.
        // With a stored width of 40, content of 25 leaves 40 and content of 45 gives 45; with
        // reset, content of 25 gives 25.
        row.cellWidth = reset ? content : std::max(row.cellWidth, content);
    }
    return rows;
}

QSize CFreeNoteCtrl::RowsExtent(const std::vector<FreeNoteRow>& rows) {
    // Even an empty symbol stays wide enough to be seen and picked.
    constexpr int kMinWidth = 16;
    int width = 0;
    int height = 0;
    for (const FreeNoteRow& row : rows) {
        width += row.cellWidth;
        height = std::max(height, static_cast<int>(row.textHeight));
    }
    return {std::max(width, kMinWidth), height};
}

QSize CFreeNoteCtrl::MeasureRows(gdi::CDcState* dc, bool reset) {
    // The measured cell widths are stored, so they become the lower limit for the next call
    // without reset.
    m_group.rows = MeasuredRows(dc, reset);
    return RowsExtent(m_group.rows);
}

QSize CFreeNoteCtrl::MeasureRowsWithMargin(gdi::CDcState* dc, bool reset) {
    constexpr int kMargin = 30;
    // The margin is added to the answer only; the rows keep their widths without it.
    return MeasureRows(dc, reset) + QSize(kMargin, 0);
}

int CFreeNoteCtrl::CollectUnderlines(int x0, int y0, int spacing, std::vector<platform::Rect>& lines) const {
    CollectUnderlines(m_group.rows, x0, y0, spacing, lines);
    return 1;
}

void CFreeNoteCtrl::CollectUnderlines(const std::vector<FreeNoteRow>& rows, int x0, int y0, int spacing,
                                      std::vector<platform::Rect>& lines) {
    // A line under a run ends with the last note's content, not its cell.
    const auto contentEnd = [](int x, const FreeNoteRow& row) {
        return x + row.accidentalWidth + row.textWidth + row.dotsWidth;
    };
    constexpr int kLevels = 5;
    for (int level = 0; level < kLevels; ++level) {
        const int y = y0 + level * spacing;
        std::optional<int> open;
        int x = x0;
        int previousEnd = x0;
        for (const FreeNoteRow& row : rows) {
            if (row.duration > level) {
                if (!open)
                    open = x;
            } else if (open) {
                lines.push_back({*open, y, previousEnd, y});
                open.reset();
            }
            // Updated only after the run test above, so that a note without a line closes the run
            // at the end of the note before it, not at its own.
            previousEnd = contentEnd(x, row);
            x += row.cellWidth;
        }
        // A run that reaches the last row has no following note to close it.
        if (open)
            lines.push_back({*open, y, previousEnd, y});
    }
}

void CFreeNoteCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double, double,
                              const CSymbolRow* row) {
    // With no DC the text is measured on the display. Placing the symbol therefore also rewrites
    // the measured fields of its rows.
    SetMeasuredBounds(scene, left, top, MeasureRows(nullptr, false), row);
}

int CFreeNoteCtrl::HitTest(QPoint point, const platform::Rect& bounds) const {
    return bounds.Contains(point.x(), point.y()) ? kHitBody : kHitNone;
}

void CFreeNoteCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    if (IsShownInPreview(scene) == 0)
        return;
    // The cast gives null both when the scene has no painter and when its painter does not draw
    // free notes; either way nothing is drawn.
    if (auto* painter = dynamic_cast<CFreeNotePainter*>(scene.GetPainter()))
        painter->DrawFreeNote(dc, scene, *this, row);
}

void CFreeNoteCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect&) {
    // IsShownInPreview is not asked here, unlike in Draw, so the printable setting does not hide
    // the symbol in a rectangle.
    if (auto* painter = dynamic_cast<CFreeNotePainter*>(scene.GetPainter()))
        painter->DrawFreeNote(dc, scene, *this, nullptr);
}

std::vector<NoteCodeItem> CFreeNoteCtrl::PlayedNotes(const CSymbolScene& scene) const {
    std::vector<NoteCodeItem> items;
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return items;
    const int ticksPerQuarter = song->GetPPQ();
    FreeNoteRowsToNoteCodeItems(m_group.rows, items, ticksPerQuarter);
    // Only a flag of exactly 1 shares the lengths; other values that GetTuplet lets through leave
    // them as converted. The items are tested first because front() must not be called on an empty
    // list.
    if (GetTuplet() == 1 && !items.empty())
        note_play::ShareTupletTicks(items, m_group.rows.front().duration, ticksPerQuarter);
    return items;
}

int CFreeNoteCtrl::AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                                const CSymbolScene* scene) const {
    if (GetSounds() == 0 || scene == nullptr)
        return 0;
    const std::vector<NoteCodeItem> items = PlayedNotes(*scene);
    if (items.empty())
        return 0;
    note_play::InsertItems(*scene, track, list, items, GetTick(), GetSoundBefore() == 1, 0);
    return 1;
}

int CFreeNoteCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}
