/*
 * Loads a score file made of tagged chunks into a song. ReadFile keeps the whole file in memory
 * and walks the header, the MANA chunk, the track chunks and the song-wide sections in their
 * stored order. The header's version fills m_context, which the later reads consult, and
 * ReadManaChunk leaves the end of its chunk in m_manaEnd, where the search for tracks starts. Each
 * track is read from a stream of its own, so the others survive a damaged one, but the song-wide
 * sections are then skipped. Damage travels as exceptions, which ReadFile turns into a status and
 * a message.
 */
#include "fileio/JpFileReader.h"

#include "accomp/SongAccompaniment.h"
#include "fileio/ScoreFileFormat.h"
#include "fileio/SongHeader.h"
#include "layout/PageSize.h"
#include "layout/SongPages.h"
#include "model/InstrumentGroups.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/NoteOnMessage.h"
#include "model/PlayRange.h"
#include "model/SysExMessage.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/TextError.h"
#include "symbols/SymbolFactory.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace midi {
namespace {

constexpr int kNotAScoreFileRow = 1282;
constexpr int kSettingsFailedRow = 1348;
constexpr int kScoreReadInPartRow = 1349;
constexpr int kNewerVersionRow = 1352;
constexpr const char* kReadError = "文件读取时出错!";
constexpr const char* kTrackSettingsError = "音轨参数出错!";
constexpr const char* kTrackDataError = "音轨数据出错!";

// Deltas from this value on come from damaged files and count as one tick.
constexpr std::uint32_t kLargestDelta = 1500000000;
// The painter's zoom stays within these bounds.
constexpr float kMinZoom = 0.05f;
// A stored zoom of 25 becomes 10, one of 0.01 becomes 0.05, and one that is not finite becomes 1.
constexpr float kMaxZoom = 10.0f;
// The smallest records a count of the settings part stands for: a verse entry's
// string count, a pattern's two names and fixed block.
constexpr int kMinVerseEntry = 4;
constexpr int kMinPatternRecord = 4 + 4 + 32 + 4;

QString WarningCaption() { return g_LangTexts().Row(CLangTexts::kWarningCaptionRow); }

platform::MessageBoxRequest Warning(const QString& text) {
    return {text, WarningCaption(), platform::MsgButtons::Ok, platform::MsgIcon::Warning};
}

// The byte the stream stopped at, also after a failed read.
std::size_t StoppedAt(std::istream& is) {
    // Asks the buffer, because tellg gives -1 once the stream has failed.
    const auto position = is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

// The bytes 01 E0 read with size 2 give 480. The bounds are the caller's duty: at + size must lie
// inside the file.
std::uint32_t BigEndianAt(const std::string& file, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
    return value;
}

// The size is compared first, so that memcmp stays inside the file when the tag would run past its
// end.
bool HasTag(const std::string& file, std::size_t at, const jp::Tag& tag) {
    return at + tag.size() <= file.size() && std::memcmp(file.data() + at, tag.data(), tag.size()) == 0;
}

// A failed stream stays failed through later reads, so one call after a run of reads covers them
// all.
void Require(const std::istream& is, const char* text) {
    if (!is)
        throw platform::CTextError(text);
}

} // namespace

CJpFileReader::CJpFileReader(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState)
    : CThread(1), m_song(song), m_parts(parts), m_appState(appState) {}

CJpFileReader::~CJpFileReader() = default;

// Returns 1 whatever the outcome; success or failure is told by m_result.
int CJpFileReader::Run() {
    m_result = ReadFile();
    return 1;
}

// Leaves the song alone. A refused file gives version 0 together with the message to show.
CJpFileReader::StoredVersion CJpFileReader::ReadFileVersion(const std::filesystem::path& path) {
    std::string file;
    if (const auto fault = platform::ReadRegularFile(path, file, fileio::kMaxSongFileBytes); fault != platform::FileReadFault::kNone)
        return {0, fileio::RefusedFileBox(path, fault, texts::LoggedErrorCaption(1041, path.string()))};
    if (!CheckHeader(file))
        return {0, fileio::OpenFailureBox(g_LangTexts().Row(kNotAScoreFileRow), WarningCaption())};
    // The header's 16-bit fields start at byte 8: format, track count, division, then the version
    // at 14. The bytes 03 36 give 822. This is the stored number, without the conversion
    // ReadVersion applies.
    return {static_cast<int>(BigEndianAt(file, 14, 2)), std::nullopt};
}

platform::MessageBoxRequest CJpFileReader::NewerVersionQuestion(int version) {
    return {g_LangTexts().Row(kNewerVersionRow).arg(version),
            g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), platform::MsgButtons::YesNo, platform::MsgIcon::Question};
}

platform::MessageBoxRequest CJpFileReader::FailureMessage() { return Warning(g_LangTexts().Row(kSettingsFailedRow)); }

fileio::ReadResult CJpFileReader::ReadFile() {
    using fileio::ReadStatus;
    if (const auto fault = platform::ReadRegularFile(m_path, m_file, fileio::kMaxSongFileBytes); fault != platform::FileReadFault::kNone)
        return {ReadStatus::kFailed, {fileio::RefusedFileBox(m_path, fault, texts::LoggedErrorCaption(662, m_path.string()))}};
    if (!CheckHeader(m_file))
        return {ReadStatus::kFailed, {fileio::OpenFailureBox(g_LangTexts().Row(kNotAScoreFileRow), WarningCaption())}};
    // The stream works on a copy of the bytes; m_file stays for the tag searches and for cutting
    // out the tracks.
    std::istringstream is(m_file);
    // Until the tracks are read, a failure leaves nothing worth keeping.
    ReadStatus failure = ReadStatus::kFailed;
    try {
        // Skips the tag and the length, which CheckHeader has already compared.
        is.seekg(8);
        ReadFormat(is);
        const int count = ReadTrackCount(is);
        ReadDivision(is);
        // Has to come before the MANA chunk, whose measure info is read with the version's
        // context.
        ReadVersion(is);
        ReadManaChunk(is);
        // Set before the tracks are read, so that an exception from here on reports a partly read
        // song instead of a failed one.
        failure = ReadStatus::kPartial;
        // The stream already stands where the sections would start, so that is the position the
        // message gives.
        if (ReadTracks(is, count) == 0)
            return {ReadStatus::kPartial,
                    {fileio::WithDamageReason(Warning(g_LangTexts().Row(kScoreReadInPartRow)), StoppedAt(is))}};
        // Reached when no track reported damage; an exception from here still leaves the tracks in
        // the song.
        ReadSections(is);
    } catch (const fileio::CTooManyTracks& refusal) {
        // Refused as failed whatever has been read. The handler stands before the general one
        // because handlers are tried in order.
        return {ReadStatus::kFailed, {fileio::TooManyTracksBox(refusal.Count(), WarningCaption())}};
    } catch (const std::exception&) {
        return {failure, {fileio::WithDamageReason(FailureMessage(), StoppedAt(is))}};
    }
    return {ReadStatus::kRead, {}};
}

// The size test stands before the length test, since BigEndianAt reads without checking bounds.
bool CJpFileReader::CheckHeader(const std::string& file) {
    return HasTag(file, 0, jp::kHeaderTag) && file.size() >= jp::kHeaderSize &&
           BigEndianAt(file, 4, 4) == jp::kHeaderLength;
}

void CJpFileReader::ReadFormat(std::istream& is) { fileio::ApplyFormat(m_song, ReadBigEndian16(is)); }

int CJpFileReader::ReadTrackCount(std::istream& is) {
    // The bytes after the header are passed along with the count. CheckHeader has made sure that
    // the subtraction cannot wrap.
    return fileio::ApplyTrackCount(m_song, ReadBigEndian16(is), m_file.size() - jp::kHeaderSize);
}

void CJpFileReader::ReadDivision(std::istream& is) {
    fileio::ApplyDivision(m_song, ReadBigEndian16(is));
}

void CJpFileReader::ReadVersion(std::istream& is) {
    // Replaces the whole context, so the plug-in host has to be set after it.
    m_context = FileContext::FromStoredVersion(ReadBigEndian16(is));
    m_context.pluginHost = m_parts.pluginHost;
}

void CJpFileReader::ReadManaChunk(std::istream& is) {
    // The chunk is expected right behind the header; if it is not there, the rest of the file is
    // searched.
    const std::size_t at = FindTag("MANA", jp::kHeaderSize, jp::kHeaderSize, m_file.size());
    // A complete chunk head is required, as the length is read from it and the subtraction below
    // must not wrap.
    if (at == std::string::npos || at + jp::kChunkHead > m_file.size())
        throw platform::CTextError(kReadError);
    const std::uint32_t length = BigEndianAt(m_file, at + 4, 4);
    // The length is compared with the bytes left instead of being added first, so a huge value
    // cannot overflow. A length that does not fit gives npos, and FindTrackChunks then scans for
    // the first track tag.
    m_manaEnd = length <= m_file.size() - at - jp::kChunkHead ? at + jp::kChunkHead + length : std::string::npos;

    is.seekg(static_cast<std::streamoff>(at + jp::kChunkHead));
    CSongBuilder(m_song).MeasureInfo().Read(is, m_parts.playRanges, m_context);
    // The words are read in their stored order. Those not used below are still read, to keep the
    // stream in step.
    jp::ManaViewState view;
    for (std::int32_t* word : {&view.size, &view.octaveShift, &view.durationIndex, &view.durationModifier,
                               &view.workMode, &view.reserved, &view.measureScale})
        ReadInt32(is, *word);
    ReadFloat(is, view.zoom);
    // Checked before anything is copied, so a chunk cut short leaves the application state as it
    // was.
    Require(is, kReadError);
    CSongBuilder(m_song).MeasureInfo().SetWidthResetFlag(view.measureScale);
    m_appState.octaveShift = view.octaveShift;
    m_appState.durationIndex = view.durationIndex;
    m_appState.durationModifier = view.durationModifier;
    m_appState.workMode = view.workMode;
    // The view's x conversions multiply by the zoom: keep it where the painter can put it.
    m_appState.zoom = std::isfinite(view.zoom) ? std::clamp(view.zoom, kMinZoom, kMaxZoom) : 1.0f;
}

// Tries the expected place first and then takes the first match at or after from. An expected
// place of npos goes straight to the search. The tag must end by end; a first match beyond it
// counts as not found.
std::size_t CJpFileReader::FindTag(const char* tag, std::size_t expected, std::size_t from, std::size_t end) const {
    if (expected != std::string::npos && expected + 4 <= end && m_file.compare(expected, 4, tag) == 0)
        return expected;
    const std::size_t at = m_file.find(tag, from, 4);
    return at != std::string::npos && at + 4 <= end ? at : std::string::npos;
}

// Returns the chunks in file order, fewer than count when no further tag is found. Bodies start at
// the length field, just behind the tag.
std::vector<CJpFileReader::TrackChunk> CJpFileReader::FindTrackChunks(std::size_t from, int count) const {
    // Chunks follow one another by their lengths; only where a length is damaged
    // is the data scanned for the next tag, which could also match inside data.
    std::vector<TrackChunk> chunks;
    std::size_t expected = m_manaEnd;
    while (static_cast<int>(chunks.size()) < count) {
        const std::size_t at = FindTag("MTrk", expected, from, m_file.size());
        if (at == std::string::npos)
            break;
        TrackChunk chunk;
        // Until the length proves good, the chunk runs to the end of the file and the next tag has
        // to be searched for.
        chunk.body = at + 4;
        chunk.end = m_file.size();
        expected = std::string::npos;
        if (at + jp::kChunkHead <= m_file.size()) {
            const std::uint32_t length = BigEndianAt(m_file, at + 4, 4);
            chunk.sized = length <= m_file.size() - at - jp::kChunkHead;
            if (chunk.sized)
                expected = chunk.end = at + jp::kChunkHead + length;
        }
        // Ends the previous chunk at this tag at the latest. In a file of 1000 bytes, a chunk
        // tagged at 100 with a damaged length first runs from 104 to 1000; a next tag at 300 cuts
        // it to 104 to 300.
        if (!chunks.empty())
            chunks.back().end = std::min(chunks.back().end, at);
        chunks.push_back(chunk);
        // Moves past this tag, so that a search cannot find it again.
        from = at + 4;
    }
    return chunks;
}

// Returns 0 when reading a chunk threw, otherwise 1, and leaves the stream where the song-wide
// sections start.
int CJpFileReader::ReadTracks(std::istream& is, int count) {
    // The count is a divisor and must not be 0. The division drops the remainder: a range of 100
    // over 3 tracks would report 33, 66 and 99.
    const int step = fileio::kReadProgressRange / count;
    // Serves as the start of the sections when no track chunk is found.
    auto sections = static_cast<std::size_t>(is.tellg());
    const std::vector<TrackChunk> chunks = FindTrackChunks(sections, count);
    int result = 1;
    for (std::size_t j = 0; j < chunks.size(); ++j) {
        const int index = static_cast<int>(j);
        const TrackChunk& chunk = chunks[j];
        // Each track reads from its own chunk, so that a damaged track never reads
        // into the next one.
        std::istringstream data(m_file.substr(chunk.body, chunk.end - chunk.body));
        try {
            // Steps over the length field, which FindTrackChunks has already evaluated.
            ReadBigEndian32(data);
            ReadTrackEvents(data, index);
            ReadTrackVariables(data, index, chunk.body);
            if (m_progress)
                m_progress((index + 1) * step);
        } catch (const std::exception&) {
            // The track stays as far as it was read; the others are still read.
            result = 0;
        }
        // The sections follow the last chunk; where its length is damaged, they
        // follow what was read of it.
        data.clear();
        // The stream is cleared first because tellg gives -1 on a failed one. Adding the body's
        // start turns its position into a file position.
        sections = chunk.sized ? chunk.end : chunk.body + static_cast<std::size_t>(data.tellg());
    }
    is.clear();
    is.seekg(static_cast<std::streamoff>(sections));
    return result;
}

// Reads events until an end mark: a delta with its top bit set, or an end-of-track message. Each
// event is a delta of four fixed bytes, a status byte and a record whose form depends on the
// status. Events appended before an exception stay in the track.
void CJpFileReader::ReadTrackEvents(std::istream& is, int index) {
    CMidiTrack& track = *CSongBuilder(m_song).Track(index);
    for (;;) {
        std::uint32_t delta = ReadBigEndian32(is);
        // A track cut short is damaged; it never ends the list quietly.
        Require(is, kTrackDataError);
        // This end carries no delta to store. The stream is left right behind it, where the track
        // variables are looked for.
        if ((delta & 0x80000000u) != 0)
            return;
        // 1500000000 itself is kept, while 1500000001 becomes 1. With the top bit excluded above,
        // the value fits a signed int.
        if (delta > kLargestDelta)
            delta = 1;
        const std::uint8_t status = ReadByte(is);
        std::unique_ptr<CMidiMessage> message;
        // Tested before the general channel branch, because a note-on needs the file context for
        // its record.
        if (status == 0x90) {
            message = CNoteOnMessage::CreateFromStream(is, status, m_context);
        } else if (CChannelMessage::IsChannelStatus(status)) {
            // The low four bits are dropped: status 0xC3 is passed on as 0xC0.
            message = CChannelMessage::CreateFromStream(is, status & 0xF0);
        } else if (status == 0xFF) {
            const int type = ReadByte(is);
            if (type == CMetaMessage::kEndOfTrack) {
                // A type byte that could not be read must not pass for an end of track.
                Require(is, kTrackDataError);
                // The end's delta is stored on the event list by itself, not appended as an event.
                if (!track.Events().SetEndOfTrackDelta(static_cast<int>(delta)))
                    throw platform::CTextError(kTrackDataError);
                return;
            }
            message = CMetaMessage::CreateFromStream(is, status, type);
        } else if (status == 0xF0 || status == 0xF7) {
            message = CSysExMessage::CreateFromStream(is, status);
        } else {
            // The record's length is unknown, so nothing after it can be trusted.
            throw platform::CTextError(kTrackDataError);
        }
        // Checked before the append, so a message cut short does not enter the track.
        Require(is, kTrackDataError);
        // Deltas summed past a song's ticks come from a damaged track.
        if (!track.Events().AppendEvent(CMidiEvent(std::move(message), static_cast<int>(delta), 0)))
            throw platform::CTextError(kTrackDataError);
    }
}

// Converts between two offsets: the stream counts from the chunk's body, FindTag from the start of
// the file. With the body at 1000 and the stream at 200, a tag found at 1210 moves the stream to
// 214, behind the tag. Without a tag the stream returns to where it was.
bool CJpFileReader::FindTrackVariables(std::istream& is, std::size_t chunkStart) {
    const auto here = static_cast<std::size_t>(is.tellg());
    is.seekg(0, std::ios::end);
    const std::size_t end = chunkStart + static_cast<std::size_t>(is.tellg());
    const std::size_t at = FindTag("TRVA", chunkStart + here, chunkStart + here, end);
    is.seekg(static_cast<std::streamoff>(at == std::string::npos ? here : at - chunkStart + 4));
    return at != std::string::npos;
}

// The settings have no lengths of their own to skip by, so the reads must keep the stored order
// and the version tests. A track without the tag is accepted as it is. After a failure the values
// already set stay in the track.
void CJpFileReader::ReadTrackVariables(std::istream& is, int index, std::size_t chunkStart) {
    CMidiTrack& track = *CSongBuilder(m_song).Track(index);
    if (!FindTrackVariables(is, chunkStart))
        return;
    try {
        const int version = m_context.version;
        NotationSettings& notation = track.GetNotation();

        jp::TrackVariablesHeader header;
        // All header words are read and checked before the first one reaches the track.
        for (std::int32_t* word : header.Words())
            ReadInt32(is, *word);
        Require(is, kTrackSettingsError);
        // The two lists are matched by position, so their order must stay the same.
        const auto fields = jp::HeaderNotationFields(notation);
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = header.notation[i];
        track.Accompaniment().SetKind(header.accompanimentKind);

        // The fonts come before the verses, because the lyric font helps decide how the verse
        // strings are stored.
        notation.lyricFont.Read(is, m_context);
        notation.noteFont.Read(is, m_context);
        notation.substituteFont.Read(is, m_context);

        if (header.verseEntries > 0) {
            std::vector<QString>& texts = track.Lyrics().GetLoadedVerseTexts();
            texts.clear();
            // Tested before the loop, so that a damaged count does not drive it.
            if (!CountFits(is, static_cast<std::uint32_t>(header.verseEntries), kMinVerseEntry))
                throw platform::CTextError(kTrackSettingsError);
            const bool wide = version >= jp::kVerseFontTestVersion ? notation.lyricFont.IsKoreanFont(version)
                                                                   : notation.lyricFont.IsVertical() != 0;
            std::vector<LyricVerse>& verses = track.Lyrics().GetVerses();
            // A failed read ends the loop without throwing; a later check raises it, at the latest
            // the one on the bar count.
            for (int i = 0; i < header.verseEntries && is; ++i) {
                if (version >= jp::kVerseSettingsVersion) {
                    std::int32_t offset = 0;
                    std::int32_t settings = 0;
                    ReadInt32(is, offset);
                    ReadInt32(is, settings);
                    // Both words have been read even if the track has no such verse, since the
                    // string behind them would otherwise be misread.
                    if (i < static_cast<int>(verses.size())) {
                        verses[static_cast<std::size_t>(i)].offset = offset;
                        verses[static_cast<std::size_t>(i)].settings = settings;
                    }
                }
                texts.push_back(ReadString(is, m_context.StoresWide(wide), m_context.codePage));
            }
        }
        if (header.symbolCount > 0)
            ReadTrackSymbols(is, track, header.symbolCount);

        // Serves both pattern lists. A count of zero or less just empties the list, and a pattern
        // is added after its read has been checked.
        const auto readPatterns = [this, &is](auto& patterns, std::int32_t count) {
            patterns.clear();
            if (count > 0 && !CountFits(is, static_cast<std::uint32_t>(count), kMinPatternRecord))
                throw platform::CTextError(kTrackSettingsError);
            for (std::int32_t i = 0; i < count; ++i) {
                typename std::decay_t<decltype(patterns)>::value_type pattern;
                pattern.Read(is, m_context);
                Require(is, kTrackSettingsError);
                patterns.push_back(std::move(pattern));
            }
        };
        readPatterns(track.Accompaniment().GetDrumPatterns(), header.drumCount);
        readPatterns(track.Accompaniment().GetChordPatterns(), header.chordCount);

        std::vector<TrackBarRecord>& bars = track.Settings().GetBarRecords();
        bars.clear();
        const std::uint32_t barCount = ReadLittleEndian32(is);
        // The count must pass before the resize, which would otherwise allocate whatever a damaged
        // number asks for.
        if (!is || !CountFits(is, barCount, jp::kBarRecordSize))
            throw platform::CTextError(kTrackSettingsError);
        bars.resize(barCount);
        for (TrackBarRecord& record : bars) {
            for (std::int32_t& value : record.values)
                ReadInt32(is, value);
            ReadInt32(is, record.rowOffset);
        }

        track.GetPluginSlots().SetTrackIndex(index);
        track.GetPluginSlots().ReadFromFile(is, m_context);
        if (version >= jp::kBankModeVersion) {
            std::int32_t mode = track.Properties().GetBankMode();
            ReadInt32(is, mode);
            track.Properties().SetBankMode(mode);
        }
        // Values outside -1 to 4 become 0: a stored 7 gives 0, while -1 is kept. Other files leave
        // the track's clef as it was.
        if (version >= jp::kTrackClefVersion && !m_context.variantFile) {
            std::int32_t clef = 0;
            ReadInt32(is, clef);
            // -1 is a clef still to be chosen, as the writer stores it.
            track.Settings().SetTrackClef(clef >= -1 && clef <= 4 ? clef : 0);
        }
        // A track of a file that never stored its clef has none set; its clef list
        // still needs a real clef.
        const int clef = track.Settings().GetTrackClef();
        // A track clef of -1 is passed to the list as 0.
        track.Settings().GetClefs().Read(is, clef >= 0 && clef <= 4 ? clef : 0, m_context);
        if (version >= jp::kShowBarLinesVersion) {
            std::int32_t show = track.Settings().GetShowBarLines();
            ReadInt32(is, show);
            track.Settings().SetShowBarLines(show);
        }
        if (version >= jp::kTransposeVersion)
            track.GetTranspose().Read(is);
        // Covers the reads since the bar count in one check.
        Require(is, kTrackSettingsError);
    } catch (const std::exception&) {
        // Gives every failure in the settings the same text; ReadTracks catches it and goes on
        // with the next track.
        throw platform::CTextError(kTrackSettingsError);
    }
}

void CJpFileReader::ReadTrackSymbols(std::istream& is, CMidiTrack& track, int count) {
    const FileContext context = m_context.ForTrackSymbols();
    for (int i = 0; i < count; ++i) {
        track.GetSymbols().push_back(ReadTrackSymbol(is, context));
        // The count was not tested beforehand, so this check ends the loop when the data runs out.
        Require(is, kTrackSettingsError);
    }
}

// Returns 0 when the file lists no tracks and the default is used, 1 when it has a list.
int CJpFileReader::ReadVisibleTracks(std::istream& is) {
    std::vector<int> visible;
    const auto count = static_cast<std::int32_t>(ReadLittleEndian32(is));
    Require(is, kReadError);
    const int tracks = m_song.GetTrackCount();
    // The default shows every track but the first: a song of 4 tracks gets 1, 2 and 3. A negative
    // count is treated like zero.
    if (count <= 0) {
        for (int i = 1; i < tracks; ++i)
            visible.push_back(i);
        CSongBuilder(m_song).SetVisibleTracks(std::move(visible));
        return 0;
    }
    if (!CountFits(is, static_cast<std::uint32_t>(count), 4))
        throw platform::CTextError(kReadError);
    for (std::int32_t i = 0; i < count; ++i) {
        // Track 0 is accepted here, although the default leaves it out. Dropped indices are not
        // replaced, so the list can come out shorter than the count, or empty.
        const auto index = static_cast<std::int32_t>(ReadLittleEndian32(is));
        // An index that names no track would send the views past the track array.
        if (index >= 0 && index < tracks)
            visible.push_back(index);
    }
    CSongBuilder(m_song).SetVisibleTracks(std::move(visible));
    return 1;
}

// The sections are read one straight after another with no search for tags, so a changed order
// would misread everything behind it.
void CJpFileReader::ReadSections(std::istream& is) {
    CSongPages& pages = SongPages(m_song);
    pages.GetPagesUndo().ReadFromFile(is, m_context);
    pages.GetTitle().ReadFromFile(is, m_context);
    pages.GetPageNumber().ReadFromFile(is, m_context);
    pages.GetTrackName().ReadFromFile(is, m_context);
    Require(is, kReadError);
    // The sections after the list are written whatever the list holds, so they
    // are read whatever it holds.
    ReadVisibleTracks(is);
    m_parts.paper.ReadFromFile(is, m_context);
    fileio::ReadAppStateSection(is, m_appState, m_context);
    m_parts.groups.Read(is, m_context);
    m_parts.accompaniment.ReadFileSection(is, m_context);
    // A failure here reaches ReadFile as an exception and is reported as a partly read song.
    Require(is, kReadError);
}

} // namespace midi
