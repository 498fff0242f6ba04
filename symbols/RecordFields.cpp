/*
 * Carries single record fields between symbols and two kinds of storage: a score-file stream, or a
 * clipboard buffer with a running offset. Writer and reader of each kind mirror each other call by
 * call, so a field list run through both meets the same layout. The size counter takes the same
 * list and only adds up bytes.
 */
#include "symbols/RecordFields.h"

#include "model/RecordIo.h"
#include "model/ScoreFont.h"

#include <algorithm>
#include <istream>

namespace symbol_record {

using midi::CFileOperater;

void CFileWriter::Int(std::int32_t value) { CFileOperater::WriteInt32(m_os, value); }
void CFileWriter::Float(float value) { CFileOperater::WriteFloat(m_os, value); }
void CFileWriter::Double(double value) { CFileOperater::WriteDouble(m_os, value); }
// The context has the last word on the wide form here, and the reader asks it the same question,
// so both agree on the layout for a given version.
void CFileWriter::Text(const QString& text, bool wide) {
    CFileOperater::WriteString(m_os, text, m_context.StoresWide(wide), m_context.codePage);
}
void CFileWriter::Font(const CScoreFont& font) { font.Write(m_os, m_context); }

void CFileReader::Int(std::int32_t& value) { CFileOperater::ReadInt32(m_is, value); }
void CFileReader::Float(float& value) { CFileOperater::ReadFloat(m_is, value); }
void CFileReader::Double(double& value) { CFileOperater::ReadDouble(m_is, value); }
void CFileReader::Text(QString& text, bool wide) {
    // A failed stream must not replace the text already held, so the read is skipped altogether.
    if (m_is)
        text = CFileOperater::ReadString(m_is, m_context.StoresWide(wide), m_context.codePage);
}
void CFileReader::Font(CScoreFont& font) {
    if (m_is)
        font.Read(m_is, m_context);
}
// The cast turns a negative count into a huge one, -1 into 4294967295, so it is measured against
// the stream like any oversized count.
bool CFileReader::CanHold(std::int32_t count, int itemBytes) {
    return CFileOperater::CountFits(m_is, static_cast<std::uint32_t>(count), itemBytes);
}
bool CFileReader::Good() const { return !m_is.fail(); }

// The offset is the caller's own variable, so each call continues where the base part or the
// previous field ended.
void CMemoryWriter::Int(std::int32_t value) { midi::record::WriteLE32(m_buffer, m_offset, value); }
void CMemoryWriter::Float(float value) { CFileOperater::WriteToBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryWriter::Double(double value) { CFileOperater::WriteToBuffer(m_buffer, m_offset, &value, sizeof value); }
// Unlike the file writer, this passes the wide flag on unchanged, without asking the context.
void CMemoryWriter::Text(const QString& text, bool wide) {
    CFileOperater::WriteStringToBuffer(m_buffer, m_offset, text, wide, m_context.codePage);
}
void CMemoryWriter::Font(const CScoreFont& font) { font.WriteToBuffer(m_buffer, m_offset); }

void CMemoryReader::Int(std::int32_t& value) { value = midi::record::ReadLE32(m_buffer, m_offset); }
void CMemoryReader::Float(float& value) { CFileOperater::ReadFromBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryReader::Double(double& value) { CFileOperater::ReadFromBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryReader::Text(QString& text, bool wide) {
    text = CFileOperater::ReadStringFromBuffer(m_buffer, m_offset, wide, m_context.codePage);
}
void CMemoryReader::Font(CScoreFont& font) { font.ReadFromBuffer(m_buffer, m_offset); }

// Four bytes are added to the length of every text. A wide text of size 2 with a code-page length
// of 2 counts 4 + max(4, 6) = 10 bytes.
void CMemorySize::Text(const QString& text, bool wide) {
    const int ansiLength = CFileOperater::GetAnsiLength(text, m_context.codePage);
    // A wide text is counted as twice its code-page length, but never below what
    // the writer stores: a character outside the basic plane takes one code-page
    // byte and four wide ones.
    m_size += 4 + (wide ? std::max(2 * ansiLength, 2 * (static_cast<int>(text.size()) + 1)) : ansiLength);
}
// The font itself is ignored because its buffer size is the same for every font.
void CMemorySize::Font(const CScoreFont&) { m_size += CScoreFont::GetBufferSize(); }

} // namespace symbol_record
