/*
 * Carries a system-exclusive message between memory and byte forms that differ in their count:
 * variable-length in a MIDI file, big-endian in a score, little-endian in a record buffer. Each
 * writer puts out status, count and data in that order. The loaders and Clone all build through
 * the constructor, which alone lays out the buffer.
 */
#include "model/SysExMessage.h"

#include "model/MessageText.h"
#include "model/RecordIo.h"

#include <cstring>
#include <ostream>

namespace midi {

CSysExMessage::CSysExMessage(int status, const std::uint8_t* data, int length)
    : CMidiMessage(Kind::kSysEx), m_status(status), m_length(length > 0 ? length : 0) {
    // A length of 0 or less leaves data unread, so it may be null then. Status 0xF0 with three
    // data bytes gives a buffer of four and a length of 3; 0xF7 gives a buffer of three.
    m_buffer.resize(static_cast<std::size_t>(DataOffset() + m_length));
    if (DataOffset() == 1)
        m_buffer[0] = 0xF0;
    if (m_length > 0)
        std::memcpy(m_buffer.data() + DataOffset(), data, static_cast<std::size_t>(m_length));
}

void CSysExMessage::WriteMidi(std::ostream& os, MidiWriteState& state) const {
    WriteByte(os, GetStatus());
    WriteVarLen(os, m_length);
    WriteBytes(os, GetData(), static_cast<std::size_t>(m_length));
    // A system-exclusive event cancels running status in a MIDI file, so the status from before it
    // must not carry over to the next channel event.
    state.runningStatus = 0;
}

void CSysExMessage::WriteScore(std::ostream& os, const FileContext&) const {
    WriteByte(os, GetStatus());
    WriteBigEndian32(os, static_cast<std::uint32_t>(m_length));
    WriteBytes(os, GetData(), static_cast<std::size_t>(m_length));
}

int CSysExMessage::SaveToBuffer(MutableBytes buffer, const FileContext&) const {
    const std::uint8_t status = GetStatus();
    int offset = 0;
    WriteToBuffer(buffer, offset, &status, 1);
    record::WriteLE32(buffer, offset, m_length);
    WriteToBuffer(buffer, offset, GetData(), m_length);
    return offset;
}

std::unique_ptr<CMidiMessage> CSysExMessage::Clone() const {
    // GetData skips the stored 0xF0, which the constructor puts back; handing over the whole
    // buffer would double it.
    auto copy = std::make_unique<CSysExMessage>(m_status, GetData(), m_length);
    copy->m_bSymbol = m_bSymbol;
    return copy;
}

std::unique_ptr<CSysExMessage> CSysExMessage::CreateFromStream(std::istream& is,
                                                               std::uint8_t status) {
    const std::vector<std::uint8_t> data = record::ReadCountedBlock(is);
    return std::make_unique<CSysExMessage>(status, data.data(), static_cast<int>(data.size()));
}

std::unique_ptr<CSysExMessage> CSysExMessage::LoadFromBuffer(ConstBytes buffer, int& used) {
    std::uint8_t status = 0;
    int offset = 0;
    ReadFromBuffer(buffer, offset, &status, 1);
    const std::int32_t length = record::ReadLE32(buffer, offset);
    const std::vector<std::uint8_t> data = record::ReadBlock(buffer, offset, length);
    used = offset;
    return std::make_unique<CSysExMessage>(status, data.data(), length);
}

int CSysExMessage::Send(CMidiOutSink&, int) const { return 0; }

void CSysExMessage::Dump(std::ostream& os) const {
    os << FormatNarrow("cmd=0x%2X   length=%2d  val=", m_status, m_length);
    for (int i = 0; i < m_length; ++i)
        os << FormatNarrow("%02X ", GetData()[i]);
    if (m_status == 0xF0)
        os << "\tSysExMessage: Start ";
    else if (m_status == 0xF7)
        os << "\tSysExMessage: Special ";
    else
        os << "\tSysExMessage: Undefined ?? ";
}

QString CSysExMessage::ToString() const {
    QString text = QStringLiteral("CSysExMessage") + QString::asprintf("  cmd=0X%X  ", m_status) +
                   QString::asprintf("length=%d  ", m_length) + QStringLiteral("val=");
    // Runs over the whole buffer, so for 0xF0 the status byte leads the values and isn't counted
    // in the length shown; Dump lists the data bytes alone.
    for (std::uint8_t byte : m_buffer)
        text += QString::asprintf("%02X  ", byte);
    return text;
}

} // namespace midi
