/*
 * Holds a meta event as a type and a byte vector, and converts it to and from MIDI file, score
 * file and memory buffer records. The constructor, both readers and the text setters go through
 * SetData, which checks the byte count of types with a fixed length. The tempo, time signature and
 * key signature setters write exactly their type's count straight into the vector. The matching
 * getters rely on those counts when they index the bytes, and test the type first.
 */
#include "model/MetaMessage.h"

#include "model/MessageText.h"
#include "model/RecordIo.h"
#include "platform/TextCodec.h"
#include "platform/TextError.h"

#include <ostream>
#include <string>

namespace midi {
namespace {

constexpr const char* kLengthError = "Meta数据长度出错!";
// MIDI files name no code page: their texts are in the default one.
constexpr int kTextCodePage = platform::kDefaultAnsiCodePage;

} // namespace

// The getters read fixed positions such as m_data[1] without a bounds check, so the counts here
// must cover what they read. Types not listed, texts among them, take any length.
bool CMetaMessage::HasValidLength(int type, int length) {
    switch (type) {
    case CMetaMessage::kSequenceNumber:
        return length == 0 || length == 2;
    case CMetaMessage::kEndOfTrack:
        return length == 0;
    case CMetaMessage::kTempo:
        return length == 3;
    case CMetaMessage::kSmpteOffset:
        return length == 5;
    case CMetaMessage::kTimeSignature:
        return length == 4;
    case CMetaMessage::kKeySignature:
        return length == 2;
    default:
        return true;
    }
}

namespace {

// The label that the developer dump puts after a meta event's data.
std::string DumpLabel(int type, std::uint32_t tempo) {
    switch (type) {
    case CMetaMessage::kSequenceNumber:
        return "\tMeta:SequenceNumber ";
    case CMetaMessage::kChannelPrefix:
        return "\tMeta:ChannelPre ";
    case CMetaMessage::kEndOfTrack:
        return "\t  Meta:EndOfTrack ";
    case CMetaMessage::kTempo:
        return FormatNarrow("=%-9u  Meta:Tempo ", tempo);
    case CMetaMessage::kSmpteOffset:
        return "         Meta:SmpteOffset ";
    case CMetaMessage::kTimeSignature:
        return "         Meta:TimeSignature ";
    case CMetaMessage::kKeySignature:
        return "               Meta:KeySignature  ";
    case CMetaMessage::kProprietary:
        return "            Meta:ProprietaryEvent ";
    default:
        // Text types 1 to 9 get an empty label because Dump has already written "Meta:TextType"
        // for them.
        return (type >= 1 && type <= 9) ? std::string() : std::string("Other message ");
    }
}

QString TextLabel(int type, std::uint32_t tempo) {
    switch (type) {
    case CMetaMessage::kSequenceNumber:
        return QStringLiteral("Meta:SequenceNumber");
    case CMetaMessage::kChannelPrefix:
        return QStringLiteral("Meta:ChannelPre");
    case CMetaMessage::kEndOfTrack:
        return QStringLiteral("Meta:EndOfTrack");
    case CMetaMessage::kTempo:
        return QString::asprintf("  cmd=0X%u  ", tempo) + QStringLiteral("Meta:Tempo");
    case CMetaMessage::kSmpteOffset:
        return QStringLiteral("Meta:SmpteOffset");
    case CMetaMessage::kTimeSignature:
        return QStringLiteral("Meta:TimeSignature");
    case CMetaMessage::kKeySignature:
        return QStringLiteral("Meta:KeySignature");
    case CMetaMessage::kProprietary:
        return QStringLiteral("Meta:ProprietaryEvent");
    default:
        return (type >= 1 && type <= 9) ? QString() : QStringLiteral("Other message");
    }
}

} // namespace

CMetaMessage::CMetaMessage(int type, const std::uint8_t* data, int length) : CMidiMessage(Kind::kMeta), m_type(type) {
    SetData(data, length);
}

void CMetaMessage::SetData(const std::uint8_t* data, int length) {
    // The check comes before the first change, so a refused call leaves the old data in place.
    if (!HasValidLength(m_type, length))
        throw platform::CTextError(kLengthError);
    // With no bytes the pointer is not touched, which lets CreateText pass null and Clone pass the
    // pointer of an empty vector.
    if (length > 0)
        m_data.assign(data, data + length);
    else
        m_data.clear();
}

void CMetaMessage::WriteMidi(std::ostream& os, MidiWriteState& state) const {
    // The song keeps its texts NUL-terminated, as score files hold them; a MIDI
    // file's text event holds the characters alone, without NULs after them.
    std::size_t length = m_data.size();
    // Only text types are trimmed: in other types a trailing zero is part of the value, as in the
    // key signature 00 00. The lyric bytes 44 6F 00 go out as FF 05 02 44 6F.
    while (IsTextType() && length > 0 && m_data[length - 1] == 0)
        --length;
    WriteByte(os, 0xFF);
    WriteByte(os, static_cast<std::uint8_t>(m_type));
    WriteVarLen(os, static_cast<int>(length));
    WriteBytes(os, m_data.data(), length);
    // A meta event ends running status, so the next channel message has to write its status byte
    // again even if it equals the last one.
    state.runningStatus = 0;
}

void CMetaMessage::WriteScore(std::ostream& os, const FileContext&) const {
    WriteByte(os, 0xFF);
    WriteByte(os, static_cast<std::uint8_t>(m_type));
    WriteBigEndian32(os, static_cast<std::uint32_t>(GetLength()));
    WriteBytes(os, m_data.data(), m_data.size());
}

int CMetaMessage::SaveToBuffer(MutableBytes buffer, const FileContext&) const {
    const std::uint8_t head[2] = {0xFF, static_cast<std::uint8_t>(m_type)};
    int offset = 0;
    WriteToBuffer(buffer, offset, head, sizeof head);
    // This count is little-endian, unlike the one in the score record, and LoadFromBuffer reads it
    // back with ReadLE32; the two must change together.
    record::WriteLE32(buffer, offset, GetLength());
    WriteToBuffer(buffer, offset, m_data.data(), GetLength());
    return offset;
}

std::unique_ptr<CMidiMessage> CMetaMessage::Clone() const {
    auto copy = std::make_unique<CMetaMessage>(m_type, m_data.data(), GetLength());
    copy->m_bSymbol = m_bSymbol;
    return copy;
}

std::unique_ptr<CMetaMessage> CMetaMessage::CreateFromStream(std::istream& is, std::uint8_t,
                                                             int type) {
    const std::vector<std::uint8_t> data = record::ReadCountedBlock(is);
    // The constructor checks the length again, so a record with, say, a four-byte tempo raises the
    // length error instead of making a message.
    return std::make_unique<CMetaMessage>(type, data.data(), static_cast<int>(data.size()));
}

std::unique_ptr<CMetaMessage> CMetaMessage::LoadFromBuffer(ConstBytes buffer, int& used) {
    std::uint8_t head[2];
    int offset = 0;
    ReadFromBuffer(buffer, offset, head, sizeof head);
    const std::int32_t length = record::ReadLE32(buffer, offset);
    const std::vector<std::uint8_t> data = record::ReadBlock(buffer, offset, length);
    used = offset;
    return std::make_unique<CMetaMessage>(head[1], data.data(), length);
}

int CMetaMessage::Send(CMidiOutSink&, int) const {
    if (m_type == kTempo)
        return static_cast<int>(GetTempo());
    return m_type == kMarker ? 1 : 0;
}

void CMetaMessage::Dump(std::ostream& os) const {
    os << FormatNarrow("cmd=0x%02X   Id=0x%02X    length=%-3d  ", GetStatus(), m_type,
                       GetLength());
    if (IsTextType()) {
        // Short texts are padded to 30 bytes so that what follows lines up; the count includes a
        // stored NUL.
        std::string text(m_data.begin(), m_data.end());
        if (text.size() < 30)
            text.append(30 - text.size(), ' ');
        os << text << " Meta:TextType ";
    } else {
        os << "val=";
        for (std::uint8_t byte : m_data)
            os << FormatNarrow("%02X ", byte);
    }
    os << DumpLabel(m_type, GetTempo());
}

QString CMetaMessage::ToString() const {
    QString text = QStringLiteral("CMetaMessage") + QString::asprintf("  cmd=0X%X  ", GetStatus()) +
                   QString::asprintf("Id=0x%02X    ", m_type) +
                   QString::asprintf("length=%d  ", GetLength()) +
                   QString::asprintf("bSymbol=%d  ", m_bSymbol);
    if (IsTextType()) {
        text += platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(m_data.data()), m_data.size()),
                                   kTextCodePage) +
                QStringLiteral("  Meta:TextType");
    } else {
        text += QStringLiteral("  val=");
        for (std::uint8_t byte : m_data)
            text += QString::asprintf("  %X  ", byte);
    }
    return text + TextLabel(m_type, GetTempo());
}

std::uint32_t CMetaMessage::GetTempo() const {
    if (m_type != kTempo)
        return 0;
    // The bytes are big-endian: 07 A1 20 gives 0x07A120, which is 500000 microseconds or 120
    // quarter notes a minute.
    std::uint32_t tempo = 0;
    for (std::uint8_t byte : m_data)
        tempo = tempo << 8 | byte;
    return tempo;
}

void CMetaMessage::SetTempo(std::uint32_t microseconds) {
    if (m_type != kTempo)
        return;
    m_data = {static_cast<std::uint8_t>(microseconds >> 16),
              static_cast<std::uint8_t>(microseconds >> 8), static_cast<std::uint8_t>(microseconds)};
}

void CMetaMessage::GetTimeSignature(int& numerator, int& denominator) const {
    if (m_type != kTimeSignature) {
        numerator = -1;
        denominator = -1;
        return;
    }
    // The second byte holds the denominator as a power of two: 6/8 is stored as 6 and 3, and 1 <<
    // 3 gives 8.
    numerator = m_data[0];
    // Denominators beyond 32 are not used by the bar grid; 4 stands in for them.
    denominator = m_data[1] <= 5 ? 1 << m_data[1] : 4;
    if (numerator < 1)
        numerator = 1;
    if (numerator > 32) {
        // The step is one quarter note counted in units of the denominator. It is at least 1 so
        // that the loop ends for denominators 1 and 2, whose quarter truncates to 0. For 35/16 the
        // step is 4 and the result 31.
        const int step = std::max(1, static_cast<int>(denominator * 0.25));
        while (numerator > 32)
            numerator -= step;
        if (numerator < 1)
            numerator = 1;
    }
}

void CMetaMessage::SetTimeSignature(int numerator, int denominator, int ticksPerQuarter) {
    if (m_type != kTimeSignature)
        return;
    // Counting halvings yields the exponent that GetTimeSignature shifts by: 8, 4, 2, 1 is three
    // halvings. A denominator that is no power of two rounds down, 6 giving 2 and reading back as
    // 4.
    int halvings = 0;
    for (int rest = denominator; rest > 1; rest /= 2)
        ++halvings;
    m_data = {static_cast<std::uint8_t>(numerator), static_cast<std::uint8_t>(halvings),
              static_cast<std::uint8_t>(ticksPerQuarter / denominator), 8};
}

void CMetaMessage::GetKeySignature(int& sharpsOrFlats, int& mode) const {
    if (m_type != kKeySignature)
        return;
    // The cast restores the sign: three flats are stored as 0xFD, which must read as -3 and not
    // 253.
    sharpsOrFlats = static_cast<std::int8_t>(m_data[0]);
    mode = m_data[1];
}

void CMetaMessage::SetKeySignature(int sharpsOrFlats, int mode) {
    if (m_type != kKeySignature)
        return;
    m_data = {static_cast<std::uint8_t>(sharpsOrFlats), static_cast<std::uint8_t>(mode)};
}

QString CMetaMessage::TextOfType(int type) const {
    if (m_type != type)
        return {};
    return AnsiUpToNul(m_data, kTextCodePage);
}

std::unique_ptr<CMetaMessage> CMetaMessage::CreateText(int type, const QString& text) {
    auto message = std::make_unique<CMetaMessage>(type, nullptr, 0);
    message->SetAnsiText(text);
    return message;
}

void CMetaMessage::SetAnsiText(const QString& text) {
    std::string bytes = platform::ToAnsi(text, kTextCodePage);
    // The NUL counts in the stored length, so even an empty text takes one byte; WriteMidi leaves
    // it out again.
    bytes += '\0';
    SetData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

QString CMetaMessage::GetText() const {
    // An event of a type other than marker and text gives an empty string, as TextOfType compares
    // the type.
    return m_type == kMarker ? TextOfType(kMarker) : TextOfType(kText);
}

QString CMetaMessage::GetLyricText() const { return TextOfType(kLyric); }

QString CMetaMessage::GetTrackNameText() const { return TextOfType(kTrackName); }

QString CMetaMessage::GetNoticeText() const { return TextOfType(kNotice); }

} // namespace midi
