#include "fileio/MidiFileReader.h"

#include "fileio/SongHeader.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/NoteOnMessage.h"
#include "model/SysExMessage.h"
#include "platform/RegularFile.h"
#include "platform/SpanStream.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace midi {
namespace {

constexpr std::size_t kHeaderEnd = 14;
constexpr std::size_t kChunkHead = 8;
// The most events a track is given room for before its chunk is read.
constexpr std::size_t kMaxReservedEvents = std::size_t{1} << 16;
constexpr std::array<std::uint8_t, 4> kTrackTag = {'M', 'T', 'r', 'k'};

constexpr int kWrongTypeRow = 1283;
constexpr int kMidiReadInPartRow = 1350;
constexpr int kTrackCountRow = 1351;
constexpr const char* kBadEvent = "MIDI事件数据无效!";

std::uint32_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// A chunk whose tag is four letters and whose length stays inside the file.
bool IsSoundChunk(std::span<const std::uint8_t> file, std::size_t at) {
    if (at + kChunkHead > file.size())
        return false;
    const bool lettersOnly = std::all_of(file.begin() + static_cast<std::ptrdiff_t>(at),
                                         file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                         [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
    return lettersOnly && BigEndianAt(file, at + 4, 4) <= file.size() - at - kChunkHead;
}

bool IsTrackTag(std::span<const std::uint8_t> file, std::size_t at) {
    return at + 4 <= file.size() && std::equal(kTrackTag.begin(), kTrackTag.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Damage found in a file, which ends the read: the byte it was found at.
class CDamagedBytes : public std::runtime_error {
public:
    explicit CDamagedBytes(std::size_t byte) : std::runtime_error(kBadEvent), m_byte(byte) {}
    std::size_t Byte() const { return m_byte; }

private:
    std::size_t m_byte;
};

// Damage that ends only its track, as a file cut short does: the chunk's data
// ends inside an item (a number, an event's bytes, a meta or system-exclusive
// block), or a block's length cannot be read. The item's first byte is named.
class CBrokenTrack : public CDamagedBytes {
public:
    using CDamagedBytes::CDamagedBytes;
};

// Reads the events of one track chunk into its track, byte by byte from the
// chunk's data (an open reads hundreds of thousands of events: a stream's checks
// on every byte would cost more than the events). Every item read is known by
// its first byte in the file, so that damage can be named there.
class CTrackChunkReader {
public:
    CTrackChunkReader(midi::CMidiTrack& track, std::span<const std::uint8_t> data, std::size_t offset)
        : m_track(track), m_data(data), m_offset(offset) {}

    // Reads up to the End of Track or the end of the data; returns the bytes used.
    std::size_t Read() {
        while (m_at < m_data.size()) {
            if (!ReadEvent())
                break;
        }
        return m_at;
    }

private:
    // Where an event lies in the file: an event cut short is named by its
    // delta, one that is no valid MIDI by its status.
    struct EventPlace {
        std::size_t delta;
        std::size_t status;
    };
    // The most bytes of a variable-length quantity.
    static constexpr int kMaxQuantityBytes = 4;

    // Reads one event; false after the End of Track.
    bool ReadEvent() {
        EventPlace at{Here(), 0};
        const std::optional<std::uint32_t> delta = Quantity(at.delta);
        if (!delta)
            throw CDamagedBytes(at.delta);
        m_delta += *delta;
        if (m_delta > kMaxTick)
            throw CDamagedBytes(at.delta);
        at.status = Here();
        const int status = Next(at.delta);
        std::unique_ptr<CMidiMessage> message;
        if (status == 0xFF) {
            const int type = Next(at.delta);
            if (type == CMetaMessage::kEndOfTrack) {
                if (!m_track.Events().SetEndOfTrackDelta(static_cast<int>(m_delta)))
                    throw CDamagedBytes(at.delta);
                return false;
            }
            const std::span<const std::uint8_t> bytes = Block();
            // A meta event of a length its type does not take (a tempo, a time or
            // key signature, an SMPTE offset) is skipped; the rest of the track stands.
            if (!CMetaMessage::HasValidLength(type, static_cast<int>(bytes.size())))
                return true;
            message = std::make_unique<CMetaMessage>(type, bytes.data(), static_cast<int>(bytes.size()));
        } else if (status == 0xF0 || status == 0xF7) {
            const std::span<const std::uint8_t> bytes = Block();
            message = std::make_unique<CSysExMessage>(status, bytes.data(), static_cast<int>(bytes.size()));
        } else if (status >= 0x80 && status < 0xF0) {
            m_running = status;
            message = ReadChannelMessage(status, -1, at);
        } else if (status < 0x80 && m_running != 0) {
            message = ReadChannelMessage(m_running, status, at);
        } else {
            // System common and real-time bytes, or data without a running status.
            throw CDamagedBytes(at.status);
        }
        if (!m_track.Events().AppendEvent(CMidiEvent(std::move(message), static_cast<int>(m_delta), 0)))
            throw CDamagedBytes(at.delta);
        m_delta = 0;
        return true;
    }

    // The byte of the file read next.
    std::size_t Here() const { return m_offset + m_at; }

    // The next byte, of the item at the file's byte `itemAt`, which the data
    // holds only in part without it.
    std::uint8_t Next(std::size_t itemAt) {
        if (m_at >= m_data.size())
            throw CBrokenTrack(itemAt);
        return m_data[m_at++];
    }

    // A variable-length quantity of the item at the file's byte `itemAt`; none
    // when it runs on past four bytes.
    std::optional<std::uint32_t> Quantity(std::size_t itemAt) {
        std::uint32_t value = 0;
        for (int i = 0; i < kMaxQuantityBytes; ++i) {
            const std::uint8_t byte = Next(itemAt);
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80) == 0)
                return value;
        }
        return std::nullopt;
    }

    // A block's bytes after its length. A length past the data's end, or of
    // more than four bytes, is named.
    std::span<const std::uint8_t> Block() {
        const std::size_t lengthAt = Here();
        const std::optional<std::uint32_t> length = Quantity(lengthAt);
        if (!length || *length > m_data.size() - m_at)
            throw CBrokenTrack(lengthAt);
        const std::span<const std::uint8_t> bytes = m_data.subspan(m_at, *length);
        m_at += *length;
        return bytes;
    }

    // The channel message of a status and what follows it. A byte of 0x80 or
    // above where a data byte belongs is no valid MIDI and is refused as an
    // unknown status is.
    std::unique_ptr<CMidiMessage> ReadChannelMessage(int status, int firstData, const EventPlace& at) {
        const int command = status & 0xF0;
        const int channel = status & 0x0F;
        const int data1 = firstData >= 0 ? firstData : Next(at.delta);
        const bool oneDataByte = command == 0xC0 || command == 0xD0;
        const int data2 = oneDataByte ? 0 : Next(at.delta);
        if (!CChannelMessage::IsDataByte(data1) || !CChannelMessage::IsDataByte(data2))
            throw CDamagedBytes(at.status);
        if (oneDataByte)
            return std::make_unique<CChannelMessage>(command, channel, data1);
        if (command == 0x90)
            return std::make_unique<CNoteOnMessage>(command, channel, data1, data2, -1);
        return std::make_unique<CChannelMessage>(command, channel, data1, data2);
    }

    midi::CMidiTrack& m_track;
    // A track whose chunk length is damaged reads on to the end of the file.
    std::span<const std::uint8_t> m_data;
    std::size_t m_offset;
    std::size_t m_at = 0;
    int m_running = 0;
    // The ticks since the last event kept: an event skipped passes its delta on.
    std::int64_t m_delta = 0;
};

} // namespace

CMidiFileReader::CMidiFileReader(CMusicScore& song) : CThread(1), m_song(song) {}

CMidiFileReader::~CMidiFileReader() = default;

int CMidiFileReader::Run() {
    m_result = ReadFile();
    return 1;
}

fileio::ReadResult CMidiFileReader::ReadFile() {
    using fileio::ReadStatus;
    platform::CFileBytes bytes;
    if (const auto fault = platform::ReadRegularFile(m_path, bytes, fileio::kMaxSongFileBytes); fault != platform::FileReadFault::kNone)
        return {ReadStatus::kFailed, {fileio::RefusedFileBox(m_path, fault, texts::LoggedErrorCaption(390, m_path.string()))}};
    // The bytes as read, not copied: a song's file may take megabytes.
    const Bytes file = bytes.Bytes();
    m_warnings.clear();
    m_damagedAt.reset();
    // Until the tracks are read, a failure leaves nothing worth keeping.
    if (!HasHeader(file)) {
        return {ReadStatus::kFailed,
                {fileio::OpenFailureBox(g_LangTexts().Row(kWrongTypeRow), texts::LoggedErrorCaption(390, m_path.string()))}};
    }
    ReadStatus status = ReadStatus::kFailed;
    bool failed = false;
    try {
        ReadFormat(file);
        const int count = ReadTrackCount(file);
        ReadDivision(file);
        status = ReadStatus::kPartial;
        const std::size_t tracksEnd = ReadTracks(file, count);
        ReadCasmChunk(file.subspan(std::min(tracksEnd, file.size())));
        status = ReadStatus::kRead;
    } catch (const fileio::CTooManyTracks& refusal) {
        return {ReadStatus::kFailed, {fileio::TooManyTracksBox(refusal.Count(), texts::LoggedErrorCaption(390, m_path.string()))}};
    } catch (const CDamagedBytes& damage) {
        m_damagedAt = m_damagedAt.value_or(damage.Byte());
    } catch (const std::exception&) {
        if (status == ReadStatus::kFailed)
            return {status, {FailureMessage()}};
        failed = true;
    }
    // One warning tells of a read that did not go well, naming the first damage found.
    if (m_damagedAt || failed) {
        m_warnings.push_back(m_damagedAt ? fileio::WithDamageReason(FailureMessage(), *m_damagedAt)
                                         : FailureMessage());
        status = ReadStatus::kPartial;
    }
    // A song cut short is kept too, so it must come in the resolution the editor works with.
    const int ticks = RescaledTicksPerQuarter(m_song.GetPPQ());
    if (ticks != m_song.GetPPQ())
        CSongBuilder(m_song).RescaleTicks(ticks);
    return {status, std::move(m_warnings)};
}

platform::MessageBoxRequest CMidiFileReader::FailureMessage() {
    return {g_LangTexts().Row(kMidiReadInPartRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow),
            platform::MsgButtons::Ok, platform::MsgIcon::Warning};
}

bool CMidiFileReader::HasHeader(Bytes file) {
    static constexpr std::array<std::uint8_t, 8> kHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    return file.size() >= kHeaderEnd && std::equal(kHeader.begin(), kHeader.end(), file.begin());
}

void CMidiFileReader::ReadFormat(Bytes file) { fileio::ApplyFormat(m_song, static_cast<int>(BigEndianAt(file, 8, 2))); }

int CMidiFileReader::ReadTrackCount(Bytes file) {
    return fileio::ApplyTrackCount(m_song, static_cast<int>(BigEndianAt(file, 10, 2)), file.size() - kHeaderEnd);
}

void CMidiFileReader::ReadDivision(Bytes file) { fileio::ApplyDivision(m_song, static_cast<int>(BigEndianAt(file, 12, 2))); }

std::size_t CMidiFileReader::ReadTracks(Bytes file, int count) {
    const int step = fileio::kReadProgressRange / count;
    int found = 0;
    // Reads the next track from the data and reports the progress; returns the bytes used.
    const auto readTrack = [&](Bytes data, std::size_t offset, bool wholeChunk) {
        const std::size_t used = ReadTrackChunk(found++, data, offset, wholeChunk);
        if (m_progress)
            m_progress(found * step);
        return used;
    };
    std::size_t at = kHeaderEnd;
    while (found < count && at < file.size()) {
        // Chunks are walked by their lengths while these are sound; only past a
        // damaged length is the data scanned for the next track tag.
        if (IsSoundChunk(file, at)) {
            const std::size_t length = BigEndianAt(file, at + 4, 4);
            if (IsTrackTag(file, at))
                readTrack(file.subspan(at + kChunkHead, length), at + kChunkHead, true);
            at += kChunkHead + length;
            continue;
        }
        if (IsTrackTag(file, at) && at + kChunkHead <= file.size()) {
            at += kChunkHead + readTrack(file.subspan(at + kChunkHead), at + kChunkHead, false);
            continue;
        }
        const auto next = std::search(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, file.end(),
                                      kTrackTag.begin(), kTrackTag.end());
        at = static_cast<std::size_t>(next - file.begin());
    }
    if (found < count)
        m_warnings.push_back(
            {g_LangTexts().Row(kTrackCountRow), QString(), platform::MsgButtons::Ok, platform::MsgIcon::Warning});
    return at;
}

std::size_t CMidiFileReader::ReadTrackChunk(int index, Bytes data, std::size_t offset, bool wholeChunk) {
    CMidiTrack& track = *CSongBuilder(m_song).Track(index);
    // An event takes three bytes or more but for the one-byte messages under a
    // running status: the events of a chunk are allocated at once. Data that
    // runs on to the end of the file says nothing of the track's events, and a
    // chunk of long blocks holds far fewer than its bytes would allow.
    if (wholeChunk)
        track.Events().Reserve(static_cast<std::size_t>(track.GetEventCount()) +
                               std::min(data.size() / 3, kMaxReservedEvents));
    try {
        return CTrackChunkReader(track, data, offset).Read();
    } catch (const CBrokenTrack& broken) {
        // The track keeps the events before the damage and the read goes on:
        // the next track may still be whole.
        m_damagedAt = m_damagedAt.value_or(broken.Byte());
        return data.size();
    }
}

void CMidiFileReader::ReadCasmChunk(Bytes rest) {
    if (m_styleReader == nullptr)
        return;
    platform::CSpanStream is(rest);
    // The song stands whatever its style data holds: a failure there is told, not a damaged song.
    if (auto read = m_styleReader->ReadCasm(is, m_song); read.box)
        m_warnings.push_back(std::move(*read.box));
}

int CMidiFileReader::RescaledTicksPerQuarter(int ticksPerQuarter) {
    switch (ticksPerQuarter) {
    case 480:
    case 960:
        return 240;
    case 600:
        return 300;
    case 720:
        return 360;
    case 1920:
        return 192;
    default:
        return ticksPerQuarter > 384 ? 360 : ticksPerQuarter;
    }
}

} // namespace midi
