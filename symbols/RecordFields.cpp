#include "symbols/RecordFields.h"

#include "model/RecordIo.h"
#include "model/ScoreFont.h"
#include "shell/Global.h"

namespace symbol_record {

using midi::CFileOperater;

bool CFileWriter::Holds(int version) const { return Global::Instance().WriteVersion() >= version; }
void CFileWriter::Int(std::int32_t value) { CFileOperater::WriteInt32(m_os, value); }
void CFileWriter::Float(float value) { CFileOperater::WriteFloat(m_os, value); }
void CFileWriter::Double(double value) { CFileOperater::WriteDouble(m_os, value); }
void CFileWriter::Text(const QString& text) { CFileOperater::WriteString(m_os, text, false); }
void CFileWriter::Font(const CScoreFont& font) { font.Write(m_os); }

bool CFileReader::Holds(int version) const { return Global::Instance().ReadVersion() >= version; }
void CFileReader::Int(std::int32_t& value) { CFileOperater::ReadInt32(m_is, value); }
void CFileReader::Float(float& value) { CFileOperater::ReadFloat(m_is, value); }
void CFileReader::Double(double& value) { CFileOperater::ReadDouble(m_is, value); }
void CFileReader::Text(QString& text) { text = CFileOperater::ReadString(m_is, false); }
void CFileReader::Font(CScoreFont& font) { font.Read(m_is); }

bool CMemoryWriter::Holds(int version) const { return Global::Instance().WriteVersion() >= version; }
void CMemoryWriter::Int(std::int32_t value) { midi::record::WriteLE32(m_buffer, m_offset, value); }
void CMemoryWriter::Float(float value) { CFileOperater::WriteToBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryWriter::Double(double value) { CFileOperater::WriteToBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryWriter::Text(const QString& text) { CFileOperater::WriteStringToBuffer(m_buffer, m_offset, text, false); }
void CMemoryWriter::Font(const CScoreFont& font) { font.WriteToBuffer(m_buffer, m_offset); }

bool CMemoryReader::Holds(int version) const { return Global::Instance().WriteVersion() >= version; }
void CMemoryReader::Int(std::int32_t& value) { value = midi::record::ReadLE32(m_buffer, m_offset); }
void CMemoryReader::Float(float& value) { CFileOperater::ReadFromBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryReader::Double(double& value) { CFileOperater::ReadFromBuffer(m_buffer, m_offset, &value, sizeof value); }
void CMemoryReader::Text(QString& text) { text = CFileOperater::ReadStringFromBuffer(m_buffer, m_offset, false); }
void CMemoryReader::Font(CScoreFont& font) { font.ReadFromBuffer(m_buffer, m_offset); }

bool CMemorySize::Holds(int version) const { return Global::Instance().WriteVersion() >= version; }
void CMemorySize::Text(const QString& text) { m_size += CFileOperater::GetAnsiRecordSize(text); }
void CMemorySize::Font(const CScoreFont&) { m_size += CScoreFont::GetBufferSize(); }

} // namespace symbol_record
