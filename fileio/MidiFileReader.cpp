#include "fileio/MidiFileReader.h"

#include "fileio/SongHeader.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SysExMessage.h"
#include "platform/RegularFile.h"
#include "platform/TextError.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace midi {
namespace {

constexpr std::size_t kHeaderEnd = 14;
constexpr std::size_t kChunkHead = 8;
constexpr int kProgressRange = 500;
constexpr std::array<std::uint8_t, 4> kTrackTag = {'M', 'T', 'r', 'k'};

constexpr int kWrongTypeRow = 1283;
constexpr int kReadInPartRow = 1350;
constexpr int kTrackCountRow = 1351;
constexpr const char* kBadEvent = "MIDI事件数据无效!";

std::uint32_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::string AsString(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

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

// The channel message of a status and what follows it; null when the data ends
// first. A byte of 0x80 or above where a data byte belongs is no valid MIDI and
// is refused as an unknown status is.
std::unique_ptr<CMidiMessage> ReadChannelMessage(std::istream& is, int status, int firstData) {
    const int command = status & 0xF0;
    const int channel = status & 0x0F;
    const int data1 = firstData >= 0 ? firstData : CFileOperater::ReadByte(is);
    const bool oneDataByte = command == 0xC0 || command == 0xD0;
    const int data2 = oneDataByte ? 0 : CFileOperater::ReadByte(is);
    if (!is)
        return nullptr;
    CChannelMessage::CheckRecordBytes(command, channel, data1, data2);
    if (oneDataByte)
        return std::make_unique<CChannelMessage>(command, channel, data1);
    if (command == 0x90)
        return std::make_unique<CNoteOnMessage>(command, channel, data1, data2, -1);
    return std::make_unique<CChannelMessage>(command, channel, data1, data2);
}

} // namespace

CMidiFileReader::CMidiFileReader(CMusicScore& song) : CThread(1), m_song(song) {}

CMidiFileReader::~CMidiFileReader() = default;

int CMidiFileReader::Run() {
    m_result = ReadFile();
    return 1;
}

fileio::ReadResult CMidiFileReader::ReadFile() {
    using fileio::ReadStatus;
    std::string bytes;
    if (const auto fault = platform::ReadRegularFile(m_path, bytes); fault != platform::FileReadFault::kNone)
        return {ReadStatus::kFailed, {fileio::RefusedFileBox(m_path, fault, fileio::NumberedErrorCaption(390))}};
    // The bytes as read, not copied: a song's file may take megabytes.
    const Bytes file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    m_warnings.clear();
    // Until the tracks are read, a failure leaves nothing worth keeping.
    if (!HasHeader(file)) {
        return {ReadStatus::kFailed,
                {fileio::OpenFailureBox(g_LangTexts().Row(kWrongTypeRow), fileio::NumberedErrorCaption(390))}};
    }
    ReadStatus status = ReadStatus::kFailed;
    try {
        ReadFormat(file);
        const int count = ReadTrackCount(file);
        ReadDivision(file);
        status = ReadStatus::kPartial;
        ReadTracks(file, count);
        ReadCasmChunk(file);
        status = ReadStatus::kRead;
    } catch (const std::exception&) {
        m_warnings.push_back(FailureMessage());
        if (status == ReadStatus::kFailed)
            return {status, std::move(m_warnings)};
        status = ReadStatus::kPartial;
    }
    // A song cut short is kept too, so it must come in the resolution the editor works with.
    const int ticks = RescaledTicksPerQuarter(m_song.GetPPQ());
    if (ticks != m_song.GetPPQ())
        m_song.RescaleTicks(ticks);
    return {status, std::move(m_warnings)};
}

platform::MessageBoxRequest CMidiFileReader::FailureMessage() {
    return {g_LangTexts().Row(kReadInPartRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow),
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

void CMidiFileReader::ReadTracks(Bytes file, int count) {
    const int step = kProgressRange / count;
    int found = 0;
    // Reads the next track from the data and reports the progress; returns the bytes used.
    const auto readTrack = [&](Bytes data) {
        const std::size_t used = ReadTrackChunk(found++, data);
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
                readTrack(file.subspan(at + kChunkHead, length));
            at += kChunkHead + length;
            continue;
        }
        if (IsTrackTag(file, at) && at + kChunkHead <= file.size()) {
            at += kChunkHead + readTrack(file.subspan(at + kChunkHead));
            continue;
        }
        const auto next = std::search(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, file.end(),
                                      kTrackTag.begin(), kTrackTag.end());
        at = static_cast<std::size_t>(next - file.begin());
    }
    if (found < count)
        m_warnings.push_back(
            {g_LangTexts().Row(kTrackCountRow), QString(), platform::MsgButtons::Ok, platform::MsgIcon::Warning});
}

std::size_t CMidiFileReader::ReadTrackChunk(int index, Bytes data) {
    CMidiTrack& track = *m_song.GetTrack(index);
    // An event takes three bytes or more but for the one-byte messages under a
    // running status: the events are allocated at once.
    track.Events().Reserve(static_cast<std::size_t>(track.GetEventCount()) + data.size() / 3);
    std::istringstream is(AsString(data));
    const auto used = [&is, &data] {
        is.clear();
        const auto position = is.tellg();
        return position < 0 ? data.size() : static_cast<std::size_t>(position);
    };
    int running = 0;
    // The ticks since the last event kept: an event skipped passes its delta on.
    std::int64_t delta = 0;
    while (is.peek() != std::istream::traits_type::eof()) {
        delta += ReadVarLen(is);
        if (is.eof())
            break; // the chunk ends inside the delta
        // More than four bytes of a quantity, or a track longer than a song's ticks.
        if (!is || delta > kMaxTick)
            throw platform::CTextError(kBadEvent);
        const int status = ReadByte(is);
        if (!is)
            break;
        std::unique_ptr<CMidiMessage> message;
        if (status == 0xFF) {
            const int type = ReadByte(is);
            if (type == CMetaMessage::kEndOfTrack) {
                if (!track.Events().SetEndOfTrackDelta(static_cast<int>(delta)))
                    throw platform::CTextError(kBadEvent);
                return used();
            }
            const std::uint32_t length = ReadVarLen(is);
            const std::vector<std::uint8_t> bytes = ReadNewBlock(is, length);
            if (!is)
                break;
            // A meta event of a length its type does not take (a tempo, a time or
            // key signature, an SMPTE offset) is skipped; the rest of the track stands.
            if (!CMetaMessage::HasValidLength(type, static_cast<int>(bytes.size())))
                continue;
            message = std::make_unique<CMetaMessage>(type, bytes.data(), static_cast<int>(bytes.size()));
        } else if (status == 0xF0 || status == 0xF7) {
            const std::uint32_t length = ReadVarLen(is);
            const std::vector<std::uint8_t> bytes = ReadNewBlock(is, length);
            if (!is)
                break;
            message = std::make_unique<CSysExMessage>(status, bytes.data(), static_cast<int>(bytes.size()));
        } else if (status >= 0x80 && status < 0xF0) {
            running = status;
            message = ReadChannelMessage(is, status, -1);
        } else if (status < 0x80 && running != 0) {
            message = ReadChannelMessage(is, running, status);
        } else {
            // System common and real-time bytes, or data without a running status.
            throw platform::CTextError(kBadEvent);
        }
        if (message == nullptr)
            break;
        if (!track.Events().AppendEvent(CMidiEvent(std::move(message), static_cast<int>(delta), 0)))
            throw platform::CTextError(kBadEvent);
        delta = 0;
    }
    return used();
}

void CMidiFileReader::ReadCasmChunk(Bytes file) {
    if (m_styleReader == nullptr)
        return;
    std::istringstream is(AsString(file));
    m_styleReader->ReadCasm(is, m_song);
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
