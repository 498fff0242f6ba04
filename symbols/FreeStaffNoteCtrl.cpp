#include "symbols/FreeStaffNoteCtrl.h"

#include "symbols/NewSymbolDefaults.h"

CFreeStaffNoteCtrl::CFreeStaffNoteCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t grace,
                                       const NewSymbolStyle& style) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolFreeStaffNote);
    m_group.words.catalogueCode = style.catalogueCode;
    SetColor(new_symbol::kTextColour);
    StaffNoteRow quarterC;
    quarterC.text = QStringLiteral("C");
    m_group.rows.push_back(quarterC);
    m_flags.grace = grace;
    SizeLimits().SetMinSize(12, 12);
    SetSounds(1);
}

void CFreeStaffNoteCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_group.textFont.SetTextColor(colour);
    m_group.accidentalFont.SetTextColor(colour);
}

void CFreeStaffNoteCtrl::CopyClassFrom(const CFreeStaffNoteCtrl& source) {
    m_group = source.m_group;
    const StaffNoteRow blank;
    for (StaffNoteRow& row : m_group.rows) {
        row.reserved24 = blank.reserved24;
        row.reserved26 = blank.reserved26;
    }
    m_flags = source.m_flags;
    SetColor(source.GetColor());
}
