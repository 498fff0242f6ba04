#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/MidiOutSink.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

namespace midi {

// What writing one track chunk of a standard MIDI file carries from message to
// message: the status byte last written, 0 when none. A channel message whose
// status repeats it leaves the status out (running status); meta and
// system-exclusive events clear it after themselves.
struct MidiWriteState {
    int runningStatus = 0;
};

// One MIDI message of a track event. Each message writes itself as a standard
// MIDI file record (with running status), as a score-file record and as a memory
// buffer record; the first byte of the latter two tells the class (0x90 note-on,
// other 0x80..0xEF channel message, 0xFF meta, 0xF0/0xF7 system exclusive).
class CMidiMessage : public CFileOperater {
public:
    virtual ~CMidiMessage() = default;

    // Messages come from the message pool (model/BlockPool.h); in sanitizer
    // builds each comes from the heap, where the checkers follow it.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* message, std::size_t bytes);

    virtual void WriteMidi(std::ostream& os, MidiWriteState& state) const = 0;
    virtual void WriteScore(std::ostream& os, const FileContext& context) const = 0;
    // Writes the memory record at the start of the buffer; returns its size.
    virtual int SaveToBuffer(MutableBytes buffer, const FileContext& context) const = 0;
    virtual std::unique_ptr<CMidiMessage> Clone() const = 0;
    // Plays the message through the port for the given track (-1: nowhere).
    virtual int Send(CMidiOutSink& port, int track) const = 0;
    // One fragment of a developer dump line.
    virtual void Dump(std::ostream& os) const = 0;
    virtual QString ToString() const;
    virtual std::uint8_t GetStatus() const = 0;

    // What the object is, fixed by the class that made it. The status byte cannot
    // tell it: a score file may give a channel message any status byte, 0xFF too.
    // Hot paths ask this instead of casting.
    enum class Kind : std::uint8_t { kChannel, kNoteOn, kMeta, kSysEx };
    Kind GetKind() const { return m_kind; }
    // A channel message, note-on or other.
    bool IsChannelKind() const { return m_kind == Kind::kChannel || m_kind == Kind::kNoteOn; }

    // Nonzero when a score symbol generated the message.
    std::int32_t GetSymbol() const { return m_bSymbol; }
    void SetSymbol(std::int32_t flag) { m_bSymbol = flag; }

protected:
    explicit CMidiMessage(Kind kind) : m_kind(kind) {}
    CMidiMessage(const CMidiMessage&) = default;
    CMidiMessage& operator=(const CMidiMessage&) = default;

    // A song holds hundreds of thousands of messages: the fields are as narrow as
    // their values and ordered so that the subclasses' fields fill the padding.
    std::int32_t m_bSymbol = 0;

private:
    Kind m_kind;
};

// A message that fits the packed 32-bit form of an output port's short message.
class CShortMessage : public CMidiMessage {
public:
    std::uint8_t GetStatus() const override { return static_cast<std::uint8_t>(m_packed); }
    std::uint32_t GetPacked() const { return m_packed; }

    static std::uint32_t PackMessage(int status, int channel, int data1, int data2 = 0);

protected:
    explicit CShortMessage(Kind kind) : CMidiMessage(kind) {}
    CShortMessage(const CShortMessage&) = default;
    CShortMessage& operator=(const CShortMessage&) = default;

    // The command and the channel as the record gave them: a record's command
    // byte may carry low bits and a channel may be set past 15, which the
    // packed form leaves out. They fill the room the base leaves before it.
    std::uint8_t m_command = 0;
    std::uint8_t m_channel = 0;
    std::uint32_t m_packed = 0;
};

// A channel voice message: note on/off, key pressure, controller, program,
// channel pressure or pitch bend. Its data bytes are those of its packed form.
class CChannelMessage : public CShortMessage {
public:
    enum Controller : int {
        kBankSelectMsb = 0,
        kModulation = 1,
        kVolume = 7,
        kPan = 10,
        kBankSelectLsb = 32,
    };

    explicit CChannelMessage(std::uint32_t packed);
    // The one-data-byte form of program change (0xC0) and channel pressure (0xD0).
    CChannelMessage(int command, int channel, int data1);
    CChannelMessage(int command, int channel, int data1, int data2);
    // Copies the message content and the link; the symbol flag stays.
    CChannelMessage& operator=(const CChannelMessage& other);

    void WriteMidi(std::ostream& os, MidiWriteState& state) const override;
    void WriteScore(std::ostream& os, const FileContext& context) const override;
    int SaveToBuffer(MutableBytes buffer, const FileContext& context) const override;
    std::unique_ptr<CMidiMessage> Clone() const override;
    int Send(CMidiOutSink& port, int track) const override;
    void Dump(std::ostream& os) const override;
    QString ToString() const override;
    // Bytes of the memory record.
    virtual int GetBufferSize(const FileContext& context) const;

    // Score-file record after its first byte (the command).
    static std::unique_ptr<CChannelMessage> CreateFromStream(std::istream& is, std::uint8_t command);
    // Memory record at the start of the buffer; `used` receives its size.
    static std::unique_ptr<CChannelMessage> LoadFromBuffer(ConstBytes buffer, int& used);

    static bool IsChannelStatus(int status) { return status >= 0x80 && status <= 0xEF; }
    // Keys, velocities, controllers, values and programs: 0..127.
    static bool IsDataByte(int value) { return value >= 0 && value <= 0x7F; }
    // A record from outside (a file, the clipboard) must hold a channel 0..15 and
    // data bytes, the second only where the command carries one; otherwise it is
    // damaged and raises "短消息数据出错!".
    static void CheckRecordBytes(int command, int channel, int data1, int data2);
    static int Make14Bit(int lsb, int msb) { return msb << 7 | lsb; }
    static void Split14Bit(int value, int& lsb, int& msb) {
        lsb = value & 0x7F;
        msb = (value >> 7) & 0x7F;
    }

    int GetCommand() const { return m_command; }
    int GetChannel() const { return m_channel; }
    int GetData1() const { return static_cast<std::uint8_t>(m_packed >> 8); }
    int GetData2() const { return static_cast<std::uint8_t>(m_packed >> 16); }
    std::uint32_t GetDataWord() const { return m_packed >> 8; }

    int SetChannel(int channel);
    void SetChannelFromStatus();
    // Raises "设置短消息数据1时范围出错!" outside 0..127.
    void SetData1(int value);
    void SetData2(int value) { SetDataBytes(GetData1(), value); }
    // Stores both data bytes and rebuilds the packed form.
    void SetDataBytes(int data1, int data2);

    // On a note-off: the tick distance from the note-on that claimed it; -1 when none.
    std::int32_t GetLink() const { return m_link; }
    void SetLink(std::int32_t link) { m_link = link; }

    bool IsProgramChange() const { return m_command == 0xC0; }
    bool IsBankSelectMsb() const { return IsController(kBankSelectMsb); }
    bool IsBankSelectLsb() const { return IsController(kBankSelectLsb); }
    bool IsVolume() const { return IsController(kVolume); }
    bool IsPan() const { return IsController(kPan); }

protected:
    // For the subclasses: the kind they are.
    CChannelMessage(Kind kind, std::uint32_t packed);
    CChannelMessage(Kind kind, int command, int channel, int data1, int data2);
    CChannelMessage(const CChannelMessage& other) = default;

    bool HasOneDataByte() const { return m_command == 0xC0 || m_command == 0xD0; }
    bool IsController(int number) const { return m_command == 0xB0 && GetData1() == number; }

    // The data bytes are those of the packed form.
    std::int32_t m_link = -1;
};

} // namespace midi
