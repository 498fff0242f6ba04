/*
 * Reads and writes style files in two forms, a fixed image and counted section lists, and builds
 * an image from a song and its style data. The readers fill a local value and hand it over at the
 * end, so a failure leaves the caller's object as it was. Building has a fixed order:
 * CollectSectionBars places the sections by the song's markers, BuildImageFromCasm makes a part
 * for each usable channel table, and FillImageFromSong then puts the track events into the major
 * parts. Both forms share the section and part routines, so a change there changes both file
 * layouts.
 */
#include "accomp/CasmStyle.h"

#include "accomp/StyleFileIo.h"
#include "model/MidiMessage.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/FindFileEx.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

namespace midi {
namespace {

// Stands at the start of both forms, so it cannot tell an image from a list file.
constexpr std::string_view kMagic = "NVSX";

// Tell the developer, in the debug log, where an open failed.
constexpr int kImageOpenError = 718;
constexpr int kHeaderOpenError = 667;
constexpr int kListsOpenError = 900;

// The sixteen MIDI channels, the range of the image's channel settings.
constexpr int kChannelCount = 16;
// A channel part without events: two words, the table, the override, the count.
constexpr std::int64_t kSmallestPart = 4 + 4 + CasmChannelEntry::kSize + 1 + 4;
// A section of empty strings and empty tables.
constexpr std::int64_t kSmallestSection = 3 * 4 + 2 * (4 + 8 * 4) + 6 * 4;
// Bytes counted per event when a part's event count is checked against the rest of the stream.
constexpr std::int64_t kEventSize = 12;
// Pattern ticks to a quarter note; song ticks are scaled from the song's PPQ to this.
constexpr int kUnitTicks = 96;
// What FindOverride returns when a channel has no override; it still fits the one byte stored per
// part.
constexpr std::uint8_t kNoOverride = 255;

platform::Reported<int> FixedStyleFailure(int textRow, const QString& caption) {
    return {0, {{g_LangTexts().Row(textRow), caption}}};
}
platform::Reported<int> OpenFailure(int place, const std::filesystem::path& path) {
    return FixedStyleFailure(CLangTexts::kOpenFailedRow, texts::LoggedErrorCaption(place, path.string()));
}

// A file shorter than the magic is no error here: substr gives what there is, and the comparison
// fails.
bool HasMagic(const std::string& bytes) { return std::string_view(bytes).substr(0, kMagic.size()) == kMagic; }

// The content is complete in memory before the disk is touched, so nothing is saved from a
// half-built file.
platform::Reported<int> Save(const std::filesystem::path& path, const std::ostringstream& os) {
    if (!platform::SaveFileSafely(path, os.str()))
        return FixedStyleFailure(CLangTexts::kSaveErrorRow, g_LangTexts().Row(CLangTexts::kErrorCaptionRow));
    return {1};
}

// One order for reading and writing, so the two cannot drift apart. Moving an entry changes the
// file layout.
std::array<std::int32_t*, 6> SectionWords(StyleSection& section) {
    return {&section.firstBar, &section.barCount, &section.startTick, &section.endTick, &section.reservedA,
            &section.reservedB};
}

// Fills the part in place and may leave it half read on failure; ReadChannelParts therefore works
// on a local table.
bool ReadPart(std::istream& is, StyleChannelPart& part) {
    CFileOperater::ReadInt32(is, part.barCount);
    CFileOperater::ReadInt32(is, part.program);
    CFileOperater::ReadBytes(is, part.entry.bytes.data(), CasmChannelEntry::kSize);
    part.transpositionOverride = CFileOperater::ReadByte(is);
    const std::uint32_t count = CFileOperater::ReadLittleEndian32(is);
    // Checked before the reserve, so a damaged count cannot ask for huge memory: 1000 events need
    // 12000 more bytes in the stream.
    if (!is || !CFileOperater::CountFits(is, count, kEventSize))
        return false;
    part.events.clear();
    part.events.reserve(count);
    // Stops at the first failed read instead of running through the whole count; the return value
    // reports the failure.
    for (std::uint32_t i = 0; i < count && is; ++i)
        part.events.push_back(CChordBase::ReadPatternEvent(is));
    return static_cast<bool>(is);
}

// Writes the fields in the order ReadPart expects them; the two must change together.
void WritePart(std::ostream& os, const StyleChannelPart& part) {
    CFileOperater::WriteInt32(os, part.barCount);
    CFileOperater::WriteInt32(os, part.program);
    CFileOperater::WriteBytes(os, part.entry.bytes.data(), CasmChannelEntry::kSize);
    CFileOperater::WriteByte(os, part.transpositionOverride);
    CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(part.events.size()));
    for (const PatternEvent& event : part.events)
        CChordBase::WritePatternEvent(os, event);
}

bool ReadSettings(std::istream& is, StyleChannelTable& channels) {
    for (StyleChannelSetting& setting : channels) {
        for (std::int32_t* word : {&setting.on, &setting.program, &setting.volume, &setting.pan, &setting.reserved1,
                                   &setting.reserved2})
            CFileOperater::ReadInt32(is, *word);
    }
    // One test at the end is enough, because a stream that has failed stays failed.
    return static_cast<bool>(is);
}

// Six words for each channel, in the order of ReadSettings.
void WriteSettings(std::ostream& os, const StyleChannelTable& channels) {
    for (const StyleChannelSetting& setting : channels) {
        for (const std::int32_t word :
             {setting.on, setting.program, setting.volume, setting.pan, setting.reserved1, setting.reserved2})
            CFileOperater::WriteInt32(os, word);
    }
}

// The five lists of the list form in file order.
template <class Lists>
auto ListsInOrder(Lists& lists) {
    // Works for const and non-const lists alike, so the reader gets pointers it can fill and the
    // writer read-only ones. The order is part of the file layout.
    return std::array{&lists.mainsA, &lists.mainsB, &lists.intros, &lists.fills, &lists.endings};
}

// The keyword is both the text searched for in a path and the English name.
struct Genre {
    const char* keyword;
    const char* chinese;
};
// Searched from the top, and the first hit wins: a path containing both "Ballroom" and "Latin"
// gives Latin, which stands earlier.
constexpr std::array<Genre, 14> kGenres = {{{"Pop&Rock", "摇滚"},
                                            {"Ballad", "民谣"},
                                            {"Dance", "舞曲"},
                                            {"Swing&Jazz", "爵士"},
                                            {"Country", "乡村音乐"},
                                            {"Latin", "拉丁"},
                                            {"Ballroom", "舞厅音乐"},
                                            {"Movie&Show", "影视音乐"},
                                            {"Entertainer", "演艺者"},
                                            {"World", "世界民族乐"},
                                            {"Oriental", "东亚音乐"},
                                            {"Ethnic", "少数民族"},
                                            {"FreePlay", "其他"},
                                            {"Pianist", "钢琴"}}};

// Names must match exactly, as kept in kStandardSectionNames and the song's markers.
bool IsMainSection(const QString& name) {
    return name == QLatin1String("Main A") || name == QLatin1String("Main B") || name == QLatin1String("Main C") ||
           name == QLatin1String("Main D");
}
// The bar count of a main section is cut to this: a section found with 8 bars counts 4, one with 2
// keeps 2.
constexpr int kMainBarLimit = 4;

// The bar of a tick on the grid. The grid ends with the song's last bar, so a
// section running to the song's end ends past it: such a tick counts on in
// bars of the last bar's length.
int BarOfTick(const CMeasureInfo& grid, int tick) {
    int bar = 0;
    int beat = 0;
    int tickInBeat = 0;
    grid.TickToMeasureBeatTick(tick, bar, beat, tickInBeat);
    const int count = grid.GetMeasureCount();
    // Without bars there is nothing to count on from, and a tick before the last bar is already
    // placed.
    if (count == 0 || bar != count - 1)
        return bar;
    // At least 1, since the length is a divisor below.
    const int length = std::max(1, grid.GetMeasureTicks(bar));
    // Summed in 64 bits, so a late bar cannot overflow an int.
    const std::int64_t gridEnd = std::int64_t{grid.GetMeasure(bar).nTicks} + length;
    // With 4 bars of 1920 ticks the last starts at 5760 and the grid ends at 7680. Tick 7000 is in
    // bar 3, tick 7680 gives 4 + 0 = 4, and tick 9600 gives 4 + 1 = 5.
    return tick < gridEnd ? bar : count + static_cast<int>((tick - gridEnd) / length);
}

} // namespace

// A file that cannot be opened, one without the magic and one that breaks off or does not fit get
// different boxes.
platform::Reported<int> CCasmStyle::ReadImage(const std::filesystem::path& path, StyleFileImage& image) {
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return OpenFailure(kImageOpenError, path);
    if (!HasMagic(bytes))
        return NotStyleFileError();
    std::istringstream is(bytes.substr(kMagic.size()));
    StyleFileImage read;
    read.Reset();
    if (!StyleFileIo::ReadHeader(is, read.header))
        return StyleReadError();
    // The number of sections is fixed by the image type and not stored in the file, so the loop
    // also defines how much is read.
    for (StyleSection& section : read.sections) {
        if (!ReadSection(is, section))
            return StyleReadError();
    }
    if (!ReadSettings(is, read.channels))
        return StyleReadError();
    image = std::move(read);
    return {1};
}

platform::Reported<int> CCasmStyle::ReadImageHeader(const std::filesystem::path& path, StyleHeaderInfo& header) {
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return OpenFailure(kHeaderOpenError, path);
    std::istringstream is(bytes);
    // The magic is skipped here without being compared.
    is.ignore(static_cast<std::streamsize>(kMagic.size()));
    // Starts from the caller's header, so a field the header reader does not set keeps its value.
    StyleHeaderInfo read = header;
    // A header that cannot be read gives 0 without a box, unlike a failed open above.
    if (!is || !StyleFileIo::ReadHeader(is, read))
        return {0};
    // Set after the read, so the path of the file at hand replaces a stored one.
    read.pathname = QString::fromStdString(path.string());
    header = std::move(read);
    return {1};
}

// Magic, header, sections, channel settings: the order ReadImage takes them in.
platform::Reported<int> CCasmStyle::WriteImage(const std::filesystem::path& path, const StyleFileImage& image) {
    std::ostringstream os(std::ios::binary);
    os.write(kMagic.data(), static_cast<std::streamsize>(kMagic.size()));
    StyleFileIo::WriteHeader(os, image.header);
    for (const StyleSection& section : image.sections)
        WriteSection(os, section);
    WriteSettings(os, image.channels);
    return Save(path, os);
}

platform::Reported<int> CCasmStyle::ReadSectionLists(const std::filesystem::path& path, StyleSectionLists& lists) {
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return OpenFailure(kListsOpenError, path);
    if (!HasMagic(bytes))
        return NotStyleFileError();
    std::istringstream is(bytes.substr(kMagic.size()));
    StyleSectionLists read;
    // The channel settings are not stored in this form, so they stay as Reset leaves them.
    read.Reset();
    if (!StyleFileIo::ReadHeader(is, read.header))
        return StyleReadError();
    for (std::vector<StyleSection>* list : ListsInOrder(read)) {
        std::int32_t count = 0;
        ReadInt32(is, count);
        // The negative test must come before the cast: -1 would turn into 4294967295. The size
        // test then bounds the count by the smallest section the remaining bytes could hold.
        if (!is || count < 0 || !CountFits(is, static_cast<std::uint32_t>(count), kSmallestSection))
            return StyleReadError();
        for (std::int32_t i = 0; i < count; ++i) {
            StyleSection section;
            // A section that cannot be appended counts as a read error, so a list is never handed
            // over short.
            if (!ReadSection(is, section) || AppendStyleSection(*list, section) == 0)
                return StyleReadError();
        }
    }
    lists = std::move(read);
    return {1};
}

platform::Reported<int> CCasmStyle::WriteSectionLists(const std::filesystem::path& path,
                                                      const StyleSectionLists& lists) {
    std::ostringstream os(std::ios::binary);
    os.write(kMagic.data(), static_cast<std::streamsize>(kMagic.size()));
    StyleFileIo::WriteHeader(os, lists.header);
    for (const std::vector<StyleSection>* list : ListsInOrder(lists)) {
        // Each list is preceded by its length, also when it is empty, because the reader expects
        // five counts.
        WriteInt32(os, static_cast<std::int32_t>(list->size()));
        for (const StyleSection& section : *list)
            WriteSection(os, section);
    }
    return Save(path, os);
}

bool CCasmStyle::ReadSection(std::istream& is, StyleSection& section) {
    // Strings are stored in the code page of the file context, so reading and writing must run
    // under the same one to get the same text.
    const int codePage = FileContext().codePage;
    StyleSection read;
    read.name = ReadString(is, false, codePage);
    read.label = ReadString(is, false, codePage);
    // Minor parts come before major parts in the file; both tables have the same layout, so a swap
    // would go unnoticed.
    if (!is || !ReadChannelParts(is, read.minorParts) || !ReadChannelParts(is, read.majorParts))
        return false;
    read.secondName = ReadString(is, false, codePage);
    for (std::int32_t* word : SectionWords(read))
        ReadInt32(is, *word);
    if (!is)
        return false;
    section = std::move(read);
    return true;
}

// Mirrors ReadSection, with the second name after the part tables.
void CCasmStyle::WriteSection(std::ostream& os, const StyleSection& section) {
    const int codePage = FileContext().codePage;
    WriteString(os, section.name, false, codePage);
    WriteString(os, section.label, false, codePage);
    WriteChannelParts(os, section.minorParts);
    WriteChannelParts(os, section.majorParts);
    WriteString(os, section.secondName, false, codePage);
    // SectionWords hands out writable pointers; the cast only lets it take a const section, and
    // the words are just read here.
    for (const std::int32_t* word : SectionWords(const_cast<StyleSection&>(section)))
        WriteInt32(os, *word);
}

bool CCasmStyle::ReadChannelParts(std::istream& is, SectionChannelParts& table) {
    SectionChannelParts read;
    ReadInt32(is, read.head);
    // One count and its parts per destination channel; a channel without parts is a bare count of
    // 0.
    for (std::vector<StyleChannelPart>& parts : read.channels) {
        const std::uint32_t count = ReadLittleEndian32(is);
        if (!is || !CountFits(is, count, kSmallestPart))
            return false;
        // Only after the size test, since resize allocates for the whole count at once.
        parts.resize(count);
        for (StyleChannelPart& part : parts) {
            if (!ReadPart(is, part))
                return false;
        }
    }
    table = std::move(read);
    return true;
}

void CCasmStyle::WriteChannelParts(std::ostream& os, const SectionChannelParts& table) {
    WriteInt32(os, table.head);
    for (const std::vector<StyleChannelPart>& parts : table.channels) {
        WriteLittleEndian32(os, static_cast<std::uint32_t>(parts.size()));
        for (const StyleChannelPart& part : parts)
            WritePart(os, part);
    }
}

int AppendStyleSection(std::vector<StyleSection>& list, const StyleSection& section) {
    // Reports a full list as 0 where push_back would throw.
    if (list.size() >= list.max_size())
        return 0;
    list.push_back(section);
    return 1;
}

QString CCasmStyle::LookupStyleGenre(const QString& path, bool english) {
    // The whole path is searched, so a folder name can decide the genre. Case matters: "latin"
    // matches no keyword and falls through to the default.
    for (const Genre& genre : kGenres) {
        if (path.contains(QString::fromLatin1(genre.keyword), Qt::CaseSensitive))
            return english ? QString::fromLatin1(genre.keyword) : QString::fromUtf8(genre.chinese);
    }
    return english ? QStringLiteral("Other") : QStringLiteral("其他");
}

int CCasmStyle::FillStandardStyleHeader(const CMusicScore& song, StyleHeaderInfo& header, const QString& formatTag,
                                        bool english) {
    const std::vector<MeterKeyEntry>& changes = song.GetMeasureInfo().GetChanges();
    // Without a meter change the header keeps the meter it came with.
    if (!changes.empty()) {
        header.beatsper = changes.front().numerator;
        header.beats = changes.front().denominator;
    }
    header.bpm = song.GetTempoMap().GetBpmAt(0, false);
    // This and the next two lines derive from header.pathname, which the caller must have set.
    header.stylename = LookupStyleGenre(header.pathname, english);
    header.filesize = CFindFileEx::GetFileSizeText(header.pathname);
    header.filename = QFileInfo(header.pathname).completeBaseName();
    // Another format tag leaves styversion unchanged.
    if (formatTag == QLatin1String("SFF1"))
        header.styversion = 300;
    else if (formatTag == QLatin1String("SFF2"))
        header.styversion = 301;
    header.funcs = 8;
    return 1;
}

int CCasmStyle::CollectSectionBars(const CMusicScore& song, CasmStyleData& data) {
    // Pairs sections and names by index. A name without a marker does not fail the call, since a
    // style need not have all the sections.
    for (std::size_t i = 0; i < data.sections.size(); ++i)
        FindSectionBars(song, data.sections[i], QString::fromLatin1(kStandardSectionNames[i]));
    return 1;
}

// A section runs from its marker to the next marker of whatever name, or to the song's last tick.
// With bars of 1920 ticks, a marker at 1920 followed by one at 9600 gives first bar 1 and 5 - 1 =
// 4 bars.
bool CCasmStyle::FindSectionBars(const CMusicScore& song, CasmSection& section, const QString& name) {
    CMarkerList list;
    list.Collect(song);
    const std::vector<MarkerRef>& markers = list.GetMarkers();
    // The text must match exactly, and the first marker with the name counts; later duplicates
    // only end the section before them.
    const auto found = std::find_if(markers.begin(), markers.end(), [&name](const MarkerRef& m) { return m.text == name; });
    if (found == markers.end())
        return false;
    const EventList& events = song.GetTrack(found->track)->GetEvents();
    // The marker refers to its event by index, which is tested before it is used on the track's
    // list.
    if (found->event >= static_cast<int>(events.size()))
        return false;
    const int start = events[static_cast<std::size_t>(found->event)].GetTick();
    int end = song.GetLastTick();
    // The next marker may lie on another track, so its index is looked up in that track's events.
    // If the index is past the end, that track's last event gives the end; if the track is empty,
    // the song's last tick stands.
    if (const auto next = found + 1; next != markers.end()) {
        const EventList& nextEvents = song.GetTrack(next->track)->GetEvents();
        if (next->event < static_cast<int>(nextEvents.size()))
            end = nextEvents[static_cast<std::size_t>(next->event)].GetTick();
        else if (!nextEvents.empty())
            end = nextEvents.back().GetTick();
    }
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // Both ends go through BarOfTick, so a section that runs to the song's end still counts its
    // last bar.
    section.firstBar = BarOfTick(grid, start);
    section.barCount = BarOfTick(grid, end) - section.firstBar;
    if (IsMainSection(name))
        section.barCount = std::min(section.barCount, kMainBarLimit);
    section.startTick = start;
    section.endTick = end;
    section.name = name;
    section.secondName = name;
    return true;
}

// The channel is the source channel of a table, and the first override listed for it wins.
int CCasmStyle::FindOverride(int channel, const CasmSection& section) {
    const auto found = std::find_if(section.overrides.begin(), section.overrides.end(),
                                    [channel](const CasmOverride& o) { return o.channel == channel; });
    return found == section.overrides.end() ? kNoOverride : found->value;
}

int CCasmStyle::BuildImageFromCasm(const CasmStyleData& data, StyleFileImage& image) {
    for (std::size_t k = 0; k < data.sections.size(); ++k) {
        const CasmSection& casm = data.sections[k];
        StyleSection& section = image.sections[k];
        // Removes the parts of an earlier build; the loop below only appends.
        section.ClearParts();
        section.name = casm.name;
        section.secondName = casm.secondName;
        section.firstBar = casm.firstBar;
        section.barCount = casm.barCount;
        section.startTick = casm.startTick;
        section.endTick = casm.endTick;
        // A section without tables still gets its names, bars and ticks, but no parts.
        if (casm.entries.empty()) {
            section.minorParts.head = 0;
            section.majorParts.head = 0;
            continue;
        }
        // Walked from the last table to the first, so the later table comes first in its channel's
        // list. This decides which one is used where ChannelArrayToPatterns takes the first part
        // alone.
        for (auto entry = casm.entries.rbegin(); entry != casm.entries.rend(); ++entry) {
            const int destination = entry->DestinationChannel();
            // The part table has places for destination channels 8 to 15 only; other tables are
            // dropped. Channel 9 goes to index 1.
            if (destination < 8 || destination > 15)
                continue;
            StyleChannelPart part;
            part.barCount = casm.barCount;
            part.program = 0;
            part.entry.CopyFrom(*entry);
            // Looked up by the table's source channel, not its destination.
            part.transpositionOverride = static_cast<std::uint8_t>(FindOverride(entry->bytes[0], casm));
            // Source chord types from 8 up count as minor: 7 goes to the major parts, 8 to the
            // minor ones.
            SectionChannelParts& family = entry->SourceChordType() >= 8 ? section.minorParts : section.majorParts;
            family.channels[static_cast<std::size_t>(destination - 8)].push_back(std::move(part));
        }
    }
    return 1;
}

int CCasmStyle::FillImageFromSong(const CMusicScore& song, StyleFileImage& image) {
    for (StyleSection& section : image.sections) {
        // Minor parts keep their tables but get no events or program from the song.
        for (std::vector<StyleChannelPart>& parts : section.majorParts.channels) {
            for (StyleChannelPart& part : parts)
                FillPartFromSong(song, part, section);
        }
    }
    ChannelSettingsFromSong(song, image);
    return 1;
}

void CCasmStyle::FillPartFromSong(const CMusicScore& song, StyleChannelPart& part, const StyleSection& section) {
    // A section that ends with the grid's last bar lies inside it.
    const int bars = song.GetMeasureInfo().GetMeasureCount();
    // Such a part keeps its table and stays without events. On a grid of 20 bars, a section of 2
    // bars from bar 18 is filled, since 20 is not above 20; one of 3 bars is not.
    if (section.firstBar >= bars || section.firstBar + section.barCount > bars)
        return;
    // Events are taken by source channel, and from the first track on that channel alone; further
    // tracks on it are not read.
    const int channel = part.entry.bytes[0];
    const CMidiTrack* track = nullptr;
    for (int t = 0; t < song.GetTrackCount() && track == nullptr; ++t) {
        if (song.GetTrack(t)->GetChannel() == channel)
            track = song.GetTrack(t);
    }
    if (track == nullptr)
        return;
    part.program = track->Properties().GetFirstProgram();
    part.events.clear();
    const float scale = static_cast<float>(kUnitTicks) / static_cast<float>(song.GetPPQ());
    // Fractions are cut off: at a PPQ of 384 the scale is 0.25, so 96 song ticks become 24 and 10
    // become 2.
    const auto scaled = [scale](int ticks) { return static_cast<std::int32_t>(static_cast<float>(ticks) * scale); };
    const EventList& events = track->GetEvents();
    for (const int index : CChordBase::CollectTrackEventIndices(*track, section.startTick, section.endTick, true)) {
        const CMidiEvent& event = events[static_cast<std::size_t>(index)];
        const CChannelMessage* message = event.AsChannelMessage();
        PatternEvent pattern;
        // Counted from the section's start, so the pattern begins at 0. Set first because the
        // assignments below replace the whole event and take this value over.
        pattern.nTicks = scaled(event.GetTick() - section.startTick);
        if (event.IsNoteOn()) {
            pattern = {PatternEvent::kNoteOn, static_cast<std::uint8_t>(message->GetData1()),
                       static_cast<std::uint8_t>(message->GetData2()), 0, scaled(event.GetDelta()), pattern.nTicks};
        } else if (event.IsNoteOff()) {
            // The second data byte, the release velocity, is dropped.
            pattern = {PatternEvent::kNoteOff, static_cast<std::uint8_t>(message->GetData1()), 0, 0,
                       scaled(event.GetDelta()), pattern.nTicks};
        } else {
            // Events that are neither notes nor pitch bends are stored as controllers; both kinds
            // carry no scaled delta.
            pattern = {event.IsPitchBend() ? PatternEvent::kPitchBend : PatternEvent::kController,
                       static_cast<std::uint8_t>(message->GetData1()), static_cast<std::uint8_t>(message->GetData2()), 0,
                       0, pattern.nTicks};
        }
        part.events.push_back(pattern);
    }
}

void CCasmStyle::ChannelSettingsFromSong(const CMusicScore& song, StyleFileImage& image) {
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        const CMidiTrack* track = song.GetTrack(t);
        const int channel = track->GetChannel();
        // A track's channel is used as an index below, so one outside 0 to 15 is left out.
        if (channel < 0 || channel >= kChannelCount)
            continue;
        MixerSettings mixer;
        track->Properties().GetMixerSettings(mixer);
        // When tracks share a channel, the last one in track order sets it. A channel without a
        // track is not touched.
        StyleChannelSetting& setting = image.channels[static_cast<std::size_t>(channel)];
        setting.on = 1;
        setting.program = mixer.program;
        setting.volume = mixer.volume;
        setting.pan = mixer.pan;
    }
}

// Replaces the pattern's events instead of adding to them. The bar count goes into a signed byte,
// which holds at most 127.
void CCasmStyle::ChannelPartToPattern(const StyleChannelPart& part, CChordBase& pattern) {
    pattern.ArrDatas = part.events;
    pattern.ChannelTable = part.entry;
    pattern.header.nBars = static_cast<std::int8_t>(part.barCount);
}

} // namespace midi
