#include "symbols/FreeNoteCtrl.h"

#include "model/SymbolScene.h"
#include "symbols/NewSymbolDefaults.h"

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
    m_group.words.catalogueCode = style.catalogueCode;
    m_group.rows.resize(1);
    SizeLimits().SetMinSize(12, 12);
}

void CFreeNoteCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_group.textFont.SetTextColor(colour);
}

int CFreeNoteCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

std::int32_t CFreeNoteCtrl::GetTuplet() const { return ValidTuplet(m_group.words.tuplet); }

void CFreeNoteCtrl::SetTuplet(std::int32_t tuplet) { m_group.words.tuplet = ValidTuplet(tuplet); }

void CFreeNoteCtrl::SetFonts(const CScoreFont& text, const CScoreFont& accidental) {
    m_group.textFont = text;
    m_group.accidentalFont = accidental;
}

void CFreeNoteCtrl::CopyClassFrom(const CFreeNoteCtrl& source) {
    m_group = source.m_group;
    m_group.words.tuplet = source.GetTuplet();
    // Measured again when the copy is drawn.
    for (FreeNoteRow& row : m_group.rows)
        row.textHeight = 0;
}
