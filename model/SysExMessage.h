#pragma once

#include "model/MidiMessage.h"

#include <vector>

namespace midi {

// A system-exclusive message. For status 0xF0 the buffer holds the 0xF0 followed
// by the data bytes; for 0xF7 the data bytes alone. The length counts the data
// bytes only. System-exclusive messages are stored and written, never played.
class CSysExMessage : public CMidiMessage {
public:
    CSysExMessage(int status, const std::uint8_t* data, int length);

    void WriteMidi(std::ostream& os, MidiWriteState& state) const override;
    void WriteScore(std::ostream& os, const FileContext& context) const override;
    int SaveToBuffer(MutableBytes buffer, const FileContext& context) const override;
    std::unique_ptr<CMidiMessage> Clone() const override;
    int Send(CMidiOutSink& port, int track) const override;
    void Dump(std::ostream& os) const override;
    QString ToString() const override;
    std::uint8_t GetStatus() const override { return static_cast<std::uint8_t>(m_status); }

    static std::unique_ptr<CSysExMessage> CreateFromStream(std::istream& is, std::uint8_t status);
    static std::unique_ptr<CSysExMessage> LoadFromBuffer(ConstBytes buffer, int& used);

    static bool IsSysExStatus(int status) { return status == 0xF0 || status == 0xF7; }

    int GetLength() const { return m_length; }
    // The data bytes, without the 0xF0 held in front of them.
    const std::uint8_t* GetData() const { return m_buffer.data() + DataOffset(); }

private:
    int DataOffset() const { return m_status == 0xF0 ? 1 : 0; }

    std::int32_t m_status;
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_length;
};

} // namespace midi
