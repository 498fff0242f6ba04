#include "symbols/FreeStaffNoteCtrl.h"

#include "shell/Global.h"
#include "symbols/NewSymbolDefaults.h"

#include <istream>
#include <ostream>

CFreeStaffNoteCtrl::CFreeStaffNoteCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t grace) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolFreeStaffNote);
    m_group.words.catalogueCode = Global::Instance().CurrentSymbolCode();
    SetColor(new_symbol::kTextColour);
    StaffNoteRow quarterC;
    quarterC.text = QStringLiteral("C");
    m_group.rows.push_back(quarterC);
    m_flags.grace = grace;
    SetMinSize(12, 12);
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

void CFreeStaffNoteCtrl::WriteClassPart(std::ostream& os) const {
    m_group.WriteRowsFirst(os);
    symrecord::WriteWords(os, Flags::Words(m_flags));
}

void CFreeStaffNoteCtrl::ReadClassPart(std::istream& is) {
    m_group.ReadRowsFirst(is);
    symrecord::ReadWords(is, Flags::Words(m_flags));
}

// The memory record holds every flag word, as the file record does, so that a
// pasted group sounds in the key its original did.
void CFreeStaffNoteCtrl::WriteClassToMemory(midi::MutableBytes buffer, int& offset) const {
    m_group.WriteToBuffer(buffer, offset);
    symrecord::WriteWordsToBuffer(buffer, offset, Flags::Words(m_flags));
}

void CFreeStaffNoteCtrl::ReadClassFromMemory(midi::ConstBytes buffer, int& offset) {
    m_group.ReadFromBuffer(buffer, offset);
    symrecord::ReadWordsFromBuffer(buffer, offset, Flags::Words(m_flags));
}
