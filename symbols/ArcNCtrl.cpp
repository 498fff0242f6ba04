#include "symbols/ArcNCtrl.h"

#include "shell/Global.h"
#include "symbols/NewSymbolDefaults.h"

#include <istream>
#include <ostream>

namespace {

// The version from which the record holds the bracket's right-end offset and
// orientation.
constexpr int kBracketVersion = 905;

} // namespace

CArcNCtrl::CArcNCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t shape, std::int32_t openUpward)
    : m_font(MakePlainFont(QStringLiteral("Notavera Num3"), 16, 1.0f, true)), m_openUpward(openUpward) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolArc);
    SetShape(shape);
    SetColor(Global::Instance().DefaultSymbolColor());
    m_catalogueCode = Global::Instance().CurrentSymbolCode();
    SetMinSize(10, 6);
    SetEndTick(GetTick());
}

void CArcNCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CArcNCtrl::CopyClassFrom(const CArcNCtrl& source) {
    m_reserved = source.m_reserved;
    CopySpanFrom(source);
    m_rightEndOffset = source.m_rightEndOffset;
    SetShape(source.GetShape());
    m_openUpward = source.m_openUpward;
    m_catalogueCode = source.m_catalogueCode;
    m_lineWidth = source.m_lineWidth;
    m_text = source.m_text;
    m_font = source.m_font;
}

void CArcNCtrl::WriteClassPart(std::ostream& os) const {
    for (std::int32_t word : m_reserved)
        WriteInt32(os, word);
    for (std::int32_t word : {m_catalogueCode, m_lineWidth, static_cast<std::int32_t>(GetEndTick())})
        WriteInt32(os, word);
    WriteDouble(os, GetEndXOffset());
    if (Global::Instance().WriteVersion() >= kBracketVersion) {
        WriteInt32(os, m_rightEndOffset);
        WriteInt32(os, m_openUpward);
    }
    m_font.Write(os);
    WriteString(os, m_text, false);
}

void CArcNCtrl::ReadClassPart(std::istream& is) {
    for (std::int32_t& word : m_reserved)
        ReadInt32(is, word);
    std::int32_t endTick = GetEndTick();
    double endXOffset = GetEndXOffset();
    for (std::int32_t* word : {&m_catalogueCode, &m_lineWidth, &endTick})
        ReadInt32(is, *word);
    ReadDouble(is, endXOffset);
    SetEndTick(endTick);
    SetEndXOffset(endXOffset);
    m_rightEndOffset = 0;
    m_openUpward = 0;
    if (Global::Instance().ReadVersion() >= kBracketVersion) {
        ReadInt32(is, m_rightEndOffset);
        ReadInt32(is, m_openUpward);
    }
    if (!is)
        return;
    m_font.Read(is);
    m_text = ReadString(is, false);
}

int CArcNCtrl::GetClassMemorySize() const {
    // Eight words, the end x offset and three more words before the font and the text.
    return 52 + CScoreFont::GetBufferSize() + GetAnsiRecordSize(m_text);
}

// The memory record also holds the shape, which the base's memory part leaves out.
void CArcNCtrl::WriteClassToMemory(midi::MutableBytes buffer, int& offset) const {
    for (std::int32_t word : m_reserved)
        midi::record::WriteLE32(buffer, offset, word);
    for (std::int32_t word : {m_catalogueCode, m_lineWidth, static_cast<std::int32_t>(GetEndTick())})
        midi::record::WriteLE32(buffer, offset, word);
    const double endXOffset = GetEndXOffset();
    WriteToBuffer(buffer, offset, &endXOffset, sizeof endXOffset);
    for (std::int32_t word : {GetShape(), m_rightEndOffset, m_openUpward})
        midi::record::WriteLE32(buffer, offset, word);
    m_font.WriteToBuffer(buffer, offset);
    WriteStringToBuffer(buffer, offset, m_text, false);
}

void CArcNCtrl::ReadClassFromMemory(midi::ConstBytes buffer, int& offset) {
    for (std::int32_t& word : m_reserved)
        word = midi::record::ReadLE32(buffer, offset);
    m_catalogueCode = midi::record::ReadLE32(buffer, offset);
    m_lineWidth = midi::record::ReadLE32(buffer, offset);
    SetEndTick(midi::record::ReadLE32(buffer, offset));
    double endXOffset = 0.0;
    ReadFromBuffer(buffer, offset, &endXOffset, sizeof endXOffset);
    SetEndXOffset(endXOffset);
    SetShape(midi::record::ReadLE32(buffer, offset));
    m_rightEndOffset = midi::record::ReadLE32(buffer, offset);
    m_openUpward = midi::record::ReadLE32(buffer, offset);
    m_font.ReadFromBuffer(buffer, offset);
    m_text = ReadStringFromBuffer(buffer, offset, false);
}
