/*
 * Takes message memory from the shared pool and implements channel messages: packing, reading,
 * writing, cloning and sending them. Bytes from a stream or buffer pass CheckRecordBytes and then
 * MakeChannelMessage, which picks the class; Clone goes through the same choice. A message holds
 * its status twice, in m_command and m_channel as given and in m_packed for the port and MIDI
 * files, while the data bytes live in m_packed alone. A change of channel therefore has to reach
 * both forms.
 */
#include "model/MidiMessage.h"

#include "model/BlockPool.h"
#include "model/MessageText.h"
#include "model/NoteOnMessage.h"
#include "platform/TextError.h"

#include <ostream>

namespace midi {

void* CMidiMessage::operator new(std::size_t bytes) {
#ifdef NV_SANITIZED
    return ::operator new(bytes);
#else
    return CMessagePool::Shared().Allocate(bytes);
#endif
}

// The virtual destructor makes delete pass the size of the object's real class, the same that
// operator new got; Free needs it to find the right list.
void CMidiMessage::operator delete(void* message, std::size_t bytes) {
#ifdef NV_SANITIZED
    static_cast<void>(bytes);
    ::operator delete(message);
#else
    CMessagePool::Shared().Free(message, bytes);
#endif
}

QString CMidiMessage::ToString() const { return QStringLiteral("CMidiMessage"); }

std::uint32_t CShortMessage::PackMessage(int status, int channel, int data1, int data2) {
    // Each part is cut to a byte before shifting, so no value spills into its neighbour. Note-on
    // 0x90, channel 1, key 60, velocity 100 gives 0x643C91.
    return static_cast<std::uint8_t>(status | channel) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(data1)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(data2)) << 16;
}

CChannelMessage::CChannelMessage(std::uint32_t packed) : CChannelMessage(Kind::kChannel, packed) {}

CChannelMessage::CChannelMessage(Kind kind, std::uint32_t packed) : CShortMessage(kind) {
    m_command = static_cast<std::uint8_t>(packed & 0xF0);
    m_channel = static_cast<std::uint8_t>(packed & 0x0F);
    m_packed = packed;
}

CChannelMessage::CChannelMessage(int command, int channel, int data1) : CShortMessage(Kind::kChannel) {
    m_command = static_cast<std::uint8_t>(command);
    m_channel = static_cast<std::uint8_t>(channel);
    m_packed = PackMessage(command, channel, data1);
}

CChannelMessage::CChannelMessage(int command, int channel, int data1, int data2)
    : CChannelMessage(Kind::kChannel, command, channel, data1, data2) {}

CChannelMessage::CChannelMessage(Kind kind, int command, int channel, int data1, int data2)
    : CShortMessage(kind) {
    m_command = static_cast<std::uint8_t>(command);
    m_channel = static_cast<std::uint8_t>(channel);
    m_packed = PackMessage(command, channel, data1, data2);
}

CChannelMessage& CChannelMessage::operator=(const CChannelMessage& other) {
    // The base operators are not called, so the target keeps the kind of its own class; a field
    // added later must be copied here by hand.
    m_packed = other.m_packed;
    m_command = other.m_command;
    m_channel = other.m_channel;
    m_link = other.m_link;
    return *this;
}

void CChannelMessage::WriteMidi(std::ostream& os, MidiWriteState& state) const {
    const std::uint8_t status = GetStatus();
    // Two note-ons on channel 0 go out as 90 3C 64 3E 64: the second finds its status in the state
    // and leaves it out.
    if (status != state.runningStatus) {
        state.runningStatus = status;
        WriteByte(os, status);
    }
    WriteByte(os, static_cast<std::uint8_t>(GetData1()));
    if (!HasOneDataByte())
        WriteByte(os, static_cast<std::uint8_t>(GetData2()));
}

void CChannelMessage::WriteScore(std::ostream& os, const FileContext&) const {
    // The record has four bytes for every command, so that CreateFromStream can read three after
    // the command whatever it is; program change stores a second data byte too.
    const std::uint8_t record[4] = {m_command, m_channel, static_cast<std::uint8_t>(GetData1()),
                                    static_cast<std::uint8_t>(GetData2())};
    WriteBytes(os, record, sizeof record);
}

int CChannelMessage::SaveToBuffer(MutableBytes buffer, const FileContext&) const {
    const std::uint8_t record[4] = {m_command, m_channel, static_cast<std::uint8_t>(GetData1()),
                                    static_cast<std::uint8_t>(GetData2())};
    int offset = 0;
    WriteToBuffer(buffer, offset, record, sizeof record);
    return offset;
}

int CChannelMessage::GetBufferSize(const FileContext&) const { return 4; }

namespace {

// A sounding note-on is always a note, whatever record it came from, so that
// pairing gives it its note-off and length.
std::unique_ptr<CChannelMessage> MakeChannelMessage(int command, int channel, int data1,
                                                    int data2) {
    // The three-argument constructor leaves the unused second byte 0 in the packed form, whatever
    // the record held there.
    if (command == 0xC0 || command == 0xD0)
        return std::make_unique<CChannelMessage>(command, channel, data1);
    if (command == 0x90 && data2 > 0)
        return std::make_unique<CNoteOnMessage>(command, channel, data1, data2, -1);
    return std::make_unique<CChannelMessage>(command, channel, data1, data2);
}

} // namespace

std::unique_ptr<CMidiMessage> CChannelMessage::Clone() const {
    auto copy = MakeChannelMessage(m_command, m_channel, GetData1(), GetData2());
    // Beyond the record bytes only the symbol flag is carried over; the link of a plain copy
    // starts at -1.
    copy->m_bSymbol = m_bSymbol;
    return copy;
}

void CChannelMessage::CheckRecordBytes(int command, int channel, int data1, int data2) {
    const bool secondByte = command != 0xC0 && command != 0xD0;
    if (channel < 0 || channel > 0x0F || !IsDataByte(data1) || (secondByte && !IsDataByte(data2)))
        throw platform::CTextError("短消息数据出错!");
}

std::unique_ptr<CChannelMessage> CChannelMessage::CreateFromStream(std::istream& is,
                                                                   std::uint8_t command) {
    // Separate statements fix the order of the reads; as arguments of one call they could run in
    // any order.
    const std::uint8_t channel = ReadByte(is);
    const std::uint8_t data1 = ReadByte(is);
    const std::uint8_t data2 = ReadByte(is);
    CheckRecordBytes(command, channel, data1, data2);
    return MakeChannelMessage(command, channel, data1, data2);
}

std::unique_ptr<CChannelMessage> CChannelMessage::LoadFromBuffer(ConstBytes buffer, int& used) {
    std::uint8_t record[4];
    int offset = 0;
    ReadFromBuffer(buffer, offset, record, sizeof record);
    CheckRecordBytes(record[0] & 0xF0, record[1], record[2], record[3]);
    used = offset;
    return MakeChannelMessage(record[0], record[1], record[2], record[3]);
}

int CChannelMessage::Send(CMidiOutSink& port, int track) const {
    if (track == -1)
        return 0;
    // A note-on with velocity 0 is a note-off in MIDI, and the port is told so through the last
    // argument.
    const bool noteOff = m_command == 0x80 || (m_command == 0x90 && GetData2() == 0);
    port.SendShortMsg(m_packed, track, noteOff ? 1 : 0);
    return 0;
}

void CChannelMessage::Dump(std::ostream& os) const {
    os << FormatNarrow("cmd=0x%5Xch=%8dData1=%6dData2=%6dbSymbol=%6d", m_command, m_channel,
                       GetData1(), GetData2(), m_bSymbol);
}

QString CChannelMessage::ToString() const {
    return QStringLiteral("CChannelMessage") + QString::asprintf("  cmd=0X%X  ", m_command) +
           QString::asprintf("Data1=%d  ", GetData1()) + QString::asprintf("Data2=%03d   ", GetData2()) +
           QString::asprintf("bSymbol=%d  ", m_bSymbol);
}

int CChannelMessage::SetChannel(int channel) {
    m_channel = static_cast<std::uint8_t>(channel);
    // The packed form takes the low four bits only: channel 20 stores 20 in m_channel and 4 in the
    // status byte. SetChannelFromStatus would then bring m_channel back to 4.
    m_packed = (m_packed & ~0x0Fu) | (static_cast<std::uint32_t>(channel) & 0x0F);
    return 1;
}

void CChannelMessage::SetChannelFromStatus() { m_channel = static_cast<std::uint8_t>(m_packed & 0x0F); }

void CChannelMessage::SetData1(int value) {
    if (value < 0 || value > 127)
        throw platform::CTextError("设置短消息数据1时范围出错!");
    SetDataBytes(value, GetData2());
}

void CChannelMessage::SetDataBytes(int data1, int data2) {
    // The status bits come from the packed form, not from m_command and m_channel, as a channel
    // past 15 could alter the command: 0x90 | 0x20 is 0xB0.
    m_packed = PackMessage(static_cast<int>(m_packed & 0xF0), static_cast<int>(m_packed & 0x0F),
                           data1, data2);
}

} // namespace midi
