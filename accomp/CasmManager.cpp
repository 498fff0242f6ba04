/*
 * Takes a style through a chain of forms: a song with its style data, the fixed image, the section
 * lists, and at last a meter set. ReadSong starts the chain for standard styles and hands m_casm
 * to the reader; only a read value of 1 lets the chain go on, other results go back to the caller
 * with their box. LoadStandardStyleSong copies the style data out of m_casm, and BuildImage joins
 * m_data with the song, so it needs a load into m_data first. The conversions after the image are
 * static, so a fixed style file enters the chain there without a song.
 */
#include "accomp/CasmManager.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"

#include <array>
#include <memory>

namespace midi {
namespace {

// Where each standard section goes in the list form, and its label there.
struct SectionPlace {
    const char* label;
    // A pointer to member, so one constant table can serve whichever lists object is being filled.
    std::vector<StyleSection> StyleSectionLists::*list;
};
// Indexed like the sections of the image, so a row's position decides which section it labels.
// Rows of the same list are appended in this order: index 5 becomes the second intro, and 加花1 to
// 断奏 make five fills.
const std::array<SectionPlace, kStandardSectionCount> kSectionPlaces = {{
    {"伴奏1", &StyleSectionLists::mainsA},
    {"伴奏2", &StyleSectionLists::mainsA},
    {"伴奏1", &StyleSectionLists::mainsB},
    {"伴奏2", &StyleSectionLists::mainsB},
    {"前奏1", &StyleSectionLists::intros},
    {"前奏2", &StyleSectionLists::intros},
    {"前奏3", &StyleSectionLists::intros},
    {"加花1", &StyleSectionLists::fills},
    {"加花2", &StyleSectionLists::fills},
    {"加花3", &StyleSectionLists::fills},
    {"加花4", &StyleSectionLists::fills},
    {"断奏", &StyleSectionLists::fills},
    {"尾奏1", &StyleSectionLists::endings},
    {"尾奏2", &StyleSectionLists::endings},
    {"尾奏3", &StyleSectionLists::endings},
}};

bool EnglishInterface() { return g_LangTexts().GetLanguage() == CLangTexts::kEnglish; }

} // namespace

CCasmManager::CCasmManager(CStyleSongReader& reader) : m_reader(reader), m_song(std::make_unique<CMusicScore>()) {}

// Defined here because the header only forward-declares CMusicScore, and the unique_ptr needs the
// complete type to delete the song.
CCasmManager::~CCasmManager() = default;

platform::Reported<int> CCasmManager::ReadSong(const std::filesystem::path& path, CMusicScore& song,
                                               bool showProgress) {
    m_path = path;
    // The window stands over the whole read and goes with this call.
    const std::unique_ptr<CLoadProgress> window =
        showProgress && m_progressWindows ? m_progressWindows() : std::unique_ptr<CLoadProgress>();
    // Does nothing without a window, so the steps below need no test of their own.
    const auto report = [&window](int position) {
        if (window)
            window->SetPos(position);
    };
    report(10);
    // The style data lands in m_casm, where the callers pick it up after a read value of 1.
    platform::Reported<int> read = m_reader.ReadStyleSong(path, song, m_casm);
    report(700);
    // A failed read ends here with the reader's box, before the grid and the markers are rebuilt.
    if (read.value != 1)
        return read;
    CSongBuilder builder(song);
    builder.PrepareLoadedSong(0);
    report(860);
    builder.AutoSelectKey();
    report(1000);
    // The grid is loaded from the tracks only after both builder steps have worked on the song.
    CMeasureInfo& grid = builder.MeasureInfo();
    grid.LoadMeterKeyFromTracks(song);
    grid.UpdateMeasureCount(1, kExtraBars);
    m_markers.Collect(song);
    return read;
}

platform::Reported<int> CCasmManager::ReadStandardStyleSummary(const std::filesystem::path& path,
                                                               StyleHeaderInfo& header) {
    // The previous song is destroyed here, even if the read then fails, so a reference taken
    // earlier from Song() must not be kept across this call.
    m_song = std::make_unique<CMusicScore>();
    platform::Reported<int> read = ReadSong(path, *m_song, false);
    if (read.value != 1)
        return read;
    // A reference into m_casm: the header is completed in place, and the caller gets a copy of it.
    StyleHeaderInfo& walkedHeader = m_casm.Data().header;
    // Must come before the fill, which derives the genre, the file size and the file name from
    // pathname.
    walkedHeader.pathname = QString::fromStdString(path.string());
    CCasmStyle::FillStandardStyleHeader(*m_song, walkedHeader, m_casm.Data().formatTag, EnglishInterface());
    header = walkedHeader;
    return {1};
}

platform::Reported<int> CCasmManager::LoadStandardStyleSong(const std::filesystem::path& path, CMusicScore& song,
                                                            CasmStyleData& data) {
    platform::Reported<int> read = ReadSong(path, song, true);
    if (read.value != 1)
        return read;
    CasmStyleData& walked = m_casm.Data();
    walked.header.pathname = QString::fromStdString(path.string());
    CCasmStyle::FillStandardStyleHeader(song, walked.header, walked.formatTag, EnglishInterface());
    data.formatTag = walked.formatTag;
    data.header = walked.header;
    // Sections correspond by index. Only the tables and overrides come from the reader; names,
    // bars and ticks are found by CollectSectionBars below.
    for (std::size_t i = 0; i < data.sections.size(); ++i) {
        data.sections[i].entries = walked.sections[i].entries;
        data.sections[i].overrides = walked.sections[i].overrides;
    }
    // Needs the song's bar grid, which ReadSong has just loaded.
    CCasmStyle::CollectSectionBars(song, data);
    return {1};
}

platform::Reported<int> CCasmManager::LoadStandardStyleImage(const std::filesystem::path& path, CMusicScore& song,
                                                             StyleFileImage& image) {
    platform::Reported<int> read = LoadStandardStyleSong(path, song, m_data);
    if (read.value != 1)
        return read;
    // Built aside and moved over at the end, so a failed load leaves the caller's image as it was.
    StyleFileImage built;
    BuildImage(song, built);
    image = std::move(built);
    // Read from image, since built has been moved from by now.
    m_lastHeader = image.header;
    return {1};
}

platform::Reported<int> CCasmManager::LoadStandardStyleLists(const std::filesystem::path& path, CMusicScore& song,
                                                             StyleSectionLists& lists) {
    StyleFileImage image;
    platform::Reported<int> read = LoadStandardStyleImage(path, song, image);
    if (read.value == 1)
        ImageToSectionLists(image, lists);
    return read;
}

platform::Reported<int> CCasmManager::LoadStandardStyleMeterSet(const std::filesystem::path& path,
                                                                StyleMeterSet& meterSet) {
    m_song = std::make_unique<CMusicScore>();
    platform::Reported<int> read = LoadStandardStyleSong(path, *m_song, m_data);
    if (read.value != 1)
        return read;
    StyleFileImage image;
    BuildImage(*m_song, image);
    // NewSongFromStyle takes the meter and tempo of its new song from this header after the load.
    m_lastHeader = image.header;
    StyleSectionLists lists;
    ImageToSectionLists(image, lists);
    SectionListsToMeterSet(lists, meterSet);
    return {1};
}

platform::Reported<int> CCasmManager::LoadFixedStyleMeterSet(const std::filesystem::path& path,
                                                             StyleMeterSet& meterSet) {
    // No song is read for this form, and being static the call leaves the manager's song, style
    // data and last header alone.
    StyleFileImage image;
    platform::Reported<int> read = CCasmStyle::ReadImage(path, image);
    if (read.value != 1)
        return read;
    StyleSectionLists lists;
    ImageToSectionLists(image, lists);
    SectionListsToMeterSet(lists, meterSet);
    return {1};
}

void CCasmManager::ImageToSectionLists(StyleFileImage& image, StyleSectionLists& lists) {
    lists.Reset();
    lists.header = image.header;
    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        // The label is written into the image itself, which is why the image is not const; the
        // list then gets the labelled section. Sections without parts are appended too, so
        // positions in the lists stay fixed.
        image.sections[i].label = QString::fromUtf8(kSectionPlaces[i].label);
        AppendStyleSection(lists.*kSectionPlaces[i].list, image.sections[i]);
    }
    lists.channels = image.channels;
}

void CCasmManager::SectionListsToMeterSet(const StyleSectionLists& lists, StyleMeterSet& meterSet) {
    meterSet.numerator = lists.header.beatsper;
    meterSet.denominator = lists.header.beats;
    meterSet.name = lists.header.stylename;
    meterSet.version = lists.header.styversion;
    // Groups are picked by kind below, so the order of these pairs has no effect on the result.
    const std::array<std::pair<int, const std::vector<StyleSection>*>, StyleMeterSet::kGroupCount> sources = {{
        {kSectionMainA, &lists.mainsA},
        {kSectionFill, &lists.fills},
        {kSectionMainB, &lists.mainsB},
        {kSectionIntro, &lists.intros},
        {kSectionEnding, &lists.endings},
    }};
    for (const auto& [kind, sections] : sources) {
        StyleSectionGroup& group = meterSet.groups[static_cast<std::size_t>(kind)];
        group.Clear();
        for (const StyleSection& section : *sections)
            SectionToGroup(section, group, kind);
    }
    // Part 0 takes channel 9, part 1 channel 10 and so on; the setting of channel 8 is not carried
    // over.
    for (int part = 0; part < kPartCount; ++part)
        meterSet.partSettings[static_cast<std::size_t>(part)] = lists.channels[static_cast<std::size_t>(9 + part)];
}

void CCasmManager::SectionToGroup(const StyleSection& section, StyleSectionGroup& group, int kind) {
    group.kind = kind;
    // Only the major parts reach the group. The array starts at destination channel 8, so index 0
    // is channel 8, index 1 the drums on channel 9, and part 1 reads index 2, channel 10.
    const auto& channels = section.majorParts.channels;
    ChannelArrayToPatterns(channels[0], group.channel8, section.barCount);
    ChannelArrayToPatterns(channels[1], group.drums, section.barCount);
    for (int part = 1; part <= StyleSectionGroup::kPartListCount; ++part)
        ChannelArrayToPatterns(channels[static_cast<std::size_t>(part + 1)], group.PartList(part), section.barCount);
}

// Appends to the list without clearing it, so the sections of one kind collect in the same group.
// At least one pattern is added per call, even for an empty array.
template <class Pattern>
int CCasmManager::ChannelArrayToPatterns(const std::vector<StyleChannelPart>& parts, std::vector<Pattern>& list,
                                         int bars) {
    Pattern scratch;
    // The section's bar count stands until a part with events replaces it with its own.
    scratch.header.nBars = static_cast<std::int8_t>(bars);
    if (parts.empty()) {
        list.push_back(scratch);
        return 0;
    }
    for (const StyleChannelPart& part : parts) {
        // Table and bar count are taken along with the events, so a first part without events goes
        // out with the section's bar count.
        for (const PatternEvent& event : part.events) {
            scratch.ArrDatas.push_back(event);
            scratch.ChannelTable = part.entry;
            scratch.header.nBars = static_cast<std::int8_t>(part.barCount & 0xFF);
        }
        list.push_back(scratch);
        scratch.Clear();
        // Parts of style channels: the first alone is the pattern.
        if (parts.size() > 1 && scratch.ChannelTable.bytes[0] >= 8)
            break;
    }
    return 1;
}

// The template's body is in this file, so other files can link only to the pattern types
// instantiated here; a further type needs its own line.
template int CCasmManager::ChannelArrayToPatterns<CChord>(const std::vector<StyleChannelPart>&, std::vector<CChord>&,
                                                          int);
template int CCasmManager::ChannelArrayToPatterns<CDrum>(const std::vector<StyleChannelPart>&, std::vector<CDrum>&,
                                                         int);

bool CCasmManager::FindChannelRoute(int channel, int& destination, int& major, const QString& sectionName) const {
    // Asks m_casm, the reader's data, and not m_data, so a plain LoadSong also changes the answer.
    return m_casm.FindChannelRoute(channel, destination, major, sectionName);
}

QString CCasmManager::DescribeChannelRoutes(const CasmSection& section) {
    QString text;
    // A table with source channel 9 and destination 10 adds "Tr=9,Ch=10;".
    for (const CasmChannelEntry& entry : section.entries)
        text += QStringLiteral("Tr=%1,Ch=%2;").arg(entry.bytes[0]).arg(entry.DestinationChannel());
    return text;
}

void CCasmManager::BuildImage(const CMusicScore& song, StyleFileImage& image) const {
    image.header = m_data.header;
    // The order matters: this step clears the sections and creates their parts, and the next one
    // fills events into those parts. The song must be the one m_data was loaded with, since the
    // section ticks refer to it.
    CCasmStyle::BuildImageFromCasm(m_data, image);
    CCasmStyle::FillImageFromSong(song, image);
}

platform::Reported<int> CCasmManager::LoadSongWithProgress(const std::filesystem::path& path, CMusicScore& song) {
    return ReadSong(path, song, true);
}

platform::Reported<int> CCasmManager::LoadSong(const std::filesystem::path& path, CMusicScore& song) {
    return ReadSong(path, song, false);
}

void CCasmManager::CopySong(CMusicScore& target, const CMusicScore& source) {
    CSongBuilder builder(target);
    builder.CopyFrom(source);
    // Gives the target a track made for it at each index. The source is read by the target's
    // index, so both must have the same tracks after CopyFrom.
    for (int i = 0; i < target.GetTrackCount(); ++i) {
        auto own = std::make_shared<CMidiTrack>(&target);
        own->CopyFrom(*source.GetTrack(i), true);
        builder.PutTrackBack(i, std::move(own));
    }
}

int CCasmManager::CopyLiveSong(const CMusicScore& song) {
    // Copies into the existing song object, so references from Song() stay valid here; m_markers
    // is left to CollectMarkers.
    CopySong(*m_song, song);
    return m_song->GetTrackCount();
}

int CCasmManager::CollectMarkers(const CMusicScore& song) { return m_markers.Collect(song); }

} // namespace midi
