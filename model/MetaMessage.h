#pragma once

#include "model/MidiMessage.h"

#include <vector>

namespace midi {

// A meta event (status 0xFF) with its own copy of its data bytes.
class CMetaMessage : public CMidiMessage {
public:
    // Raises "Meta数据长度出错!" when a type with a fixed length gets another one:
    // sequence number 0 or 2 bytes, End of Track 0, Set Tempo 3, SMPTE offset 5,
    // time signature 4, key signature 2.
    CMetaMessage(int type, const std::uint8_t* data, int length);

    void WriteMidi(std::ostream& os, MidiWriteState& state) const override;
    void WriteScore(std::ostream& os, const FileContext& context) const override;
    int SaveToBuffer(MutableBytes buffer, const FileContext& context) const override;
    std::unique_ptr<CMidiMessage> Clone() const override;
    // Sends nothing: returns the tempo of a Set Tempo event, 1 for a marker, else 0.
    int Send(CMidiOutSink& port, int track) const override;
    void Dump(std::ostream& os) const override;
    QString ToString() const override;
    std::uint8_t GetStatus() const override { return 0xFF; }

    // Score-file record after the status byte and the type byte, which the reader reads.
    static std::unique_ptr<CMetaMessage> CreateFromStream(std::istream& is, std::uint8_t status,
                                                          int type);
    static std::unique_ptr<CMetaMessage> LoadFromBuffer(ConstBytes buffer, int& used);

    // A text event whose text is stored in the ANSI code page with its terminating zero.
    static std::unique_ptr<CMetaMessage> CreateText(int type, const QString& text);
    void SetAnsiText(const QString& text);
    static bool IsMetaStatus(int status) { return status == 0xFF; }
    // Whether the type takes data of that length (see the constructor).
    static bool HasValidLength(int type, int length);

    int GetType() const { return m_type; }
    int GetLength() const { return static_cast<int>(m_data.size()); }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    // Replaces the data; the fixed lengths apply as in the constructor.
    void SetData(const std::uint8_t* data, int length);

    // Microseconds per quarter note of a Set Tempo event; 0 for others.
    std::uint32_t GetTempo() const;
    void SetTempo(std::uint32_t microseconds);
    // Numerator and denominator of a time signature, kept within 1..32; -1 for other types.
    void GetTimeSignature(int& numerator, int& denominator) const;
    void SetTimeSignature(int numerator, int denominator, int ticksPerQuarter);
    // Sharps (positive) or flats (negative) and mode; other types leave the outputs.
    void GetKeySignature(int& sharpsOrFlats, int& mode) const;
    void SetKeySignature(int sharpsOrFlats, int mode);

    // The data as text from the ANSI code page, for text and marker events.
    QString GetText() const;
    QString GetLyricText() const;
    QString GetTrackNameText() const;
    // The text of a copyright notice event (type 2).
    QString GetNoticeText() const;

    enum Type : int {
        kSequenceNumber = 0x00,
        kText = 0x01,
        kNotice = 0x02,
        kTrackName = 0x03,
        kLyric = 0x05,
        kMarker = 0x06,
        kChannelPrefix = 0x20,
        kEndOfTrack = 0x2F,
        kTempo = 0x51,
        kSmpteOffset = 0x54,
        kTimeSignature = 0x58,
        kKeySignature = 0x59,
        kProprietary = 0x7F,
    };

private:
    bool IsTextType() const { return m_type >= 1 && m_type <= 9; }
    QString TextOfType(int type) const;

    std::int32_t m_type;
    std::vector<std::uint8_t> m_data;
};

} // namespace midi
