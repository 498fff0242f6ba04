#include "symbols/FreeNoteCtrl.h"

#include "shell/Global.h"
#include "symbols/NewSymbolDefaults.h"

#include <istream>
#include <ostream>

namespace {

// From this version on the fonts come before the rows and the row texts may be
// stored as UTF-16.
constexpr int kFontsFirstVersion = 961;
// Tuplet flags this large come from damaged records.
constexpr std::int32_t kTupletLimit = 100000;

std::int32_t ValidTuplet(std::int32_t flag) { return flag >= kTupletLimit || flag <= -kTupletLimit ? 0 : flag; }

} // namespace

CFreeNoteCtrl::CFreeNoteCtrl(std::int32_t pageRole, std::int32_t placement) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolFreeNote);
    SetColor(new_symbol::kTextColour);
    m_group.words.catalogueCode = Global::Instance().CurrentSymbolCode();
    m_group.rows.resize(1);
    SetMinSize(12, 12);
}

void CFreeNoteCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_group.textFont.SetTextColor(colour);
}

std::int32_t CFreeNoteCtrl::GetTuplet() const { return ValidTuplet(m_group.words.tuplet); }

void CFreeNoteCtrl::SetTuplet(std::int32_t tuplet) { m_group.words.tuplet = ValidTuplet(tuplet); }

void CFreeNoteCtrl::CopyClassFrom(const CFreeNoteCtrl& source) {
    m_group = source.m_group;
    m_group.words.tuplet = source.GetTuplet();
    // Measured again when the copy is drawn.
    for (FreeNoteRow& row : m_group.rows)
        row.textHeight = 0;
}

void CFreeNoteCtrl::WriteClassPart(std::ostream& os) const {
    // A save in an older format version keeps the layout its readers expect.
    if (Global::Instance().WriteVersion() < kFontsFirstVersion) {
        m_group.WriteRowsFirst(os);
        return;
    }
    symrecord::WriteWords(os, symrecord::NoteGroupWords::Words(m_group.words));
    m_group.textFont.Write(os);
    m_group.accidentalFont.Write(os);
    symrecord::WriteRows(os, m_group.rows, m_group.textFont.IsKoreanFont());
}

void CFreeNoteCtrl::ReadClassPart(std::istream& is) {
    if (Global::Instance().ReadVersion() < kFontsFirstVersion) {
        m_group.ReadRowsFirst(is);
        return;
    }
    symrecord::ReadWords(is, symrecord::NoteGroupWords::Words(m_group.words));
    m_group.textFont.Read(is);
    m_group.accidentalFont.Read(is);
    m_group.rows = symrecord::ReadRows<FreeNoteRow>(is, m_group.textFont.IsKoreanFont());
}
