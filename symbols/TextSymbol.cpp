#include "symbols/TextSymbol.h"

#include "shell/Global.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

// Files older than this cannot hold a wide text: their readers take every text
// in the code-page form.
constexpr int kWideTextVersion = 950;

} // namespace

CTextSymbol::CTextSymbol(const Setup& setup, std::int32_t pageRole, std::int32_t placement, const QString& text,
                         const CScoreFont& font)
    : m_text(text), m_font(font) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(setup.kind);
    SetColor(new_symbol::kTextColour);
    SetMinSize(setup.minWidth, setup.minHeight);
    SetName(QString::fromUtf8(setup.name));
}

void CTextSymbol::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

bool CTextSymbol::IsTextWide(const CScoreFont&, Record) const { return false; }

void CTextSymbol::WriteClassWords(std::ostream&) const {}

void CTextSymbol::ReadClassWords(std::istream&) {}

void CTextSymbol::CopyTextFrom(const CTextSymbol& other) {
    m_text = other.m_text;
    m_font = other.m_font;
}

void CTextSymbol::WriteToFile(std::ostream& os) const {
    CSymbolBase::WriteToFile(os);
    WriteClassWords(os);
    m_font.Write(os);
    WriteString(os, LeadTextFollowsFont() ? m_font.GetDescription().FaceName() : m_leadText, false);
    const bool wide = IsTextWide(m_font, Record::kFile) && Global::Instance().WriteVersion() >= kWideTextVersion;
    WriteString(os, m_text, wide);
}

void CTextSymbol::ReadRecord(std::istream& is) {
    CSymbolBase::ReadFromFile(is);
    ReadClassWords(is);
    m_font.Read(is);
    m_leadText = ReadString(is, false);
    m_text = ReadString(is, IsTextWide(m_font, Record::kFile));
    if (LeadTextFollowsFont())
        m_leadText = m_font.GetDescription().FaceName();
}

int CTextSymbol::WriteToMemory(midi::MutableBytes buffer) const {
    int offset = 0;
    WriteBaseToMemory(buffer, offset);
    m_font.WriteToBuffer(buffer, offset);
    WriteStringToBuffer(buffer, offset, m_leadText, false);
    WriteStringToBuffer(buffer, offset, m_text, IsTextWide(m_font, Record::kMemory));
    return offset;
}

std::unique_ptr<CSymbolBase> CTextSymbol::ReadFromMemory(midi::ConstBytes buffer, int& bytesRead) {
    int offset = 0;
    ReadBaseFromMemory(buffer, offset);
    CScoreFont font(m_font);
    font.ReadFromBuffer(buffer, offset);
    QString leadText = ReadStringFromBuffer(buffer, offset, false);
    QString text = ReadStringFromBuffer(buffer, offset, IsTextWide(font, Record::kMemory));
    m_font = font;
    m_leadText = std::move(leadText);
    m_text = std::move(text);
    bytesRead = offset;
    return Clone();
}

int CTextSymbol::GetMemorySize() const {
    const int ansiLength = GetAnsiLength(m_text);
    // The wide text is counted as twice its code-page length, but never below
    // what the writer stores: a character outside the basic plane takes one
    // code-page byte and four wide ones.
    const int textSize = IsTextWide(m_font, Record::kMemory)
                             ? std::max(2 * ansiLength, 2 * (static_cast<int>(m_text.size()) + 1))
                             : ansiLength;
    return GetBaseMemorySize() + CScoreFont::GetBufferSize() + GetAnsiLength(m_leadText) + textSize + 8;
}
