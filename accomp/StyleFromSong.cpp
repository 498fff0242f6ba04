// Styles made from songs: sections captured from the song's part tracks into
// the style being made, and a style's sections written into a song's tracks.
#include "accomp/StyleFromSong.h"

#include "accomp/ChordManagerHost.h"
#include "accomp/MeterStyles.h"
#include "accomp/PartTrackHost.h"
#include "accomp/PartTracks.h"
#include "accomp/StyleSongHost.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/StyleFileIo.h"

#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TempoMap.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace midi {

using parttracks::BarStartTick;
using parttracks::PatternStartingAt;

namespace {

// Tracks 1 to 7 carry parts 0 to 6.
constexpr int kFirstPartTrack = 1;
// The parts a group is rendered into besides the drums: 1 to 4.
constexpr int kLastRenderedPart = 4;
// The order in which a style's groups are laid into a song.
constexpr std::array<int, StyleMeterSet::kGroupCount> kSongGroupOrder = {kSectionMainA, kSectionMainB, kSectionFill,
                                                                         kSectionIntro, kSectionEnding};
// The format version of a style made from a song; no parts 5 and 6 then.
constexpr int kExportVersion = 100;
// The writer stores parts 5 and 6 and the part settings only from write version 200 on, so a value
// below that leaves them out.
constexpr int kNoPartsWriteVersion = -1;
// What a style's header may set a song to; other values keep the settings.
constexpr int kMinBpm = 8;
constexpr int kMaxBpm = 1000;
constexpr int kMaxNumerator = 32;

// Relies on the five kinds being consecutive. A kind also indexes the groups of a meter set, so
// this test doubles as the bounds check for CapturePattern.
bool IsSectionKind(int kind) { return kind >= kSectionMainA && kind <= kSectionEnding; }

bool IsBeatUnit(int unit) { return unit == 1 || unit == 2 || unit == 4 || unit == 8 || unit == 16 || unit == 32; }

// The style's time signature and tempo, where the header holds usable ones.
void TakeHeaderIntoSettings(const StyleHeaderInfo& header, StyleSongSettings& settings) {
    // Numerator and beat unit are taken together or not at all: 7/8 replaces both, while 7/5 keeps
    // both old values. The tempo below is judged on its own.
    if (header.beatsper >= 1 && header.beatsper <= kMaxNumerator && IsBeatUnit(header.beats)) {
        settings.numerator = header.beatsper;
        settings.denominator = header.beats;
    }
    // The lower bound also keeps a header tempo of 0 out of the division by the tempo in
    // OpenStyleAsSong.
    if (header.bpm >= kMinBpm && header.bpm <= kMaxBpm)
        settings.tempo = header.bpm;
}

// Bars enough for every pattern of the set laid one after the other.
int BarsOfMeterSet(const StyleMeterSet& meterSet) {
    // An upper bound, not the exact length: lists that play side by side are added up. One 4-bar
    // drum pattern with four 4-bar part patterns counts as 20 bars, though they take only 4 in the
    // song.
    std::int64_t bars = 0;
    const auto add = [&bars](const auto& list) {
        // A negative bar count adds nothing, so it cannot shrink the sum below what the other
        // patterns need.
        for (const auto& pattern : list)
            bars += std::max<int>(pattern.header.nBars, 0);
    };
    for (const StyleSectionGroup& group : meterSet.groups) {
        add(group.drums);
        for (const std::vector<CChord>& part : group.parts)
            add(part);
    }
    // The extra bar gives even an empty set a grid of one bar. The cap is applied to the 64-bit
    // sum, before it is narrowed to int.
    return static_cast<int>(std::min<std::int64_t>(bars + 1, CMeasureInfo::kMaxMeasures));
}

// The second name of the pattern the track has at the tick; empty when none.
QString SecondNameAt(const CMidiTrack& track, int tick, bool drums) {
    // Drum and chord patterns lie in separate arrays of the track, so the caller must say which
    // one to search.
    const CTrackAccompaniment& parts = track.Accompaniment();
    if (drums) {
        const CDrum* pattern = PatternStartingAt(parts.GetDrumPatterns(), tick);
        return pattern != nullptr ? pattern->strName2 : QString();
    }
    const CChord* pattern = PatternStartingAt(parts.GetChordPatterns(), tick);
    return pattern != nullptr ? pattern->strName2 : QString();
}

} // namespace

// CapturePattern and CountStyleSections both decide through this method, so the count and the
// capture agree on which rows are skipped. A change to the conditions here changes both.
const CMidiTrack* CStyleFromSong::CaptureSource(int trackIndex, const FuncMouldInfo& row) const {
    if (m_hosts.song == nullptr || !IsSectionKind(row.funcindex))
        return nullptr;
    const CMusicScore& song = m_hosts.song->Song();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // A row whose first bar is not in the grid (an empty start cell reads as
    // -1) has nothing to capture.
    if (row.mstart < 0 || row.mstart >= grid.GetMeasureCount() || row.mstart >= song.GetBarCount())
        return nullptr;
    if (trackIndex < 0 || trackIndex >= song.GetTrackCount())
        return nullptr;
    return song.GetTrack(trackIndex);
}

std::array<int, kPartCount> CStyleFromSong::CaptureTracks() const {
    std::array<int, kPartCount> tracks{};
    for (int part = 0; part < kPartCount; ++part)
        tracks[static_cast<std::size_t>(part)] = kFirstPartTrack + part;
    // Visible tracks overwrite the list from the front and the remaining parts keep their fixed
    // track. With tracks 0, 4 and 6 visible the result is 0, 4, 6, 4, 5, 6, 7.
    if (m_settings.AdaptToMode && m_hosts.song != nullptr) {
        const std::vector<int>& visible = m_hosts.song->Song().GetVisibleTracks();
        std::copy_n(visible.begin(), std::min<std::size_t>(visible.size(), tracks.size()), tracks.begin());
    }
    return tracks;
}

bool CStyleFromSong::CapturePattern(int trackIndex, const FuncMouldInfo& row, int type) {
    if (type < 1 || type > kPartCount)
        return false;
    const CMidiTrack* track = CaptureSource(trackIndex, row);
    if (track == nullptr)
        return false;
    CMusicScore& song = m_hosts.song->Song();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const MeasureStepInfo& bar = grid.GetMeasure(row.mstart);
    const int tick = bar.nTicks;
    // The track's channel decides how the pattern is captured, whereas the type only decides which
    // list it is filed in.
    const bool drums = track->GetChannel() == kPartChannels[kDrumPart];
    CChordBase pattern;
    PatternHeader& header = pattern.header;
    header.bFixed = drums ? 1 : 0;
    // A pattern in a style has no place in a song yet; rendering sets the start tick on its own
    // copy.
    header.nStartTick = -1;
    header.nTempo = song.GetTempoMap().GetBpmAt(tick, true);
    header.nLevel = CChordBase::kCurrentLevel;
    header.nSectionKind = row.funcindex;
    header.nLength = 0;
    // Mode, bar count and time signature are held as signed bytes, so values must lie between -128
    // and 127 to pass these casts unchanged.
    header.nMode = static_cast<std::int8_t>(row.majtype);
    header.nBars = static_cast<std::int8_t>(row.mcount);
    // The time signature of the row's first bar stands for the whole pattern, even if the song
    // changes metre within the row.
    header.nBeatsPerBar = static_cast<std::int8_t>(bar.numerator);
    header.nBeatUnit = static_cast<std::int8_t>(bar.denominator);
    header.nRoot = 0;
    header.nDegree = 0;
    header.nBarIndex = 0;
    pattern.strName = row.strmark;
    // The second name comes from a pattern already starting at this tick on the track, not from
    // the row's remark; without one it is empty.
    pattern.strName2 = SecondNameAt(*track, tick, drums);
    // The local header is a reference into the pattern, so the fields set above are already in
    // place when the capture starts and must be filled before this call.
    pattern.CaptureFromTrack(*track, row.mstart, header, m_settings.AdaptToMode);
    // The index is in range because CaptureSource has already refused any kind outside the five.
    // The pattern is appended, and nothing filed earlier is replaced.
    StyleSectionGroup& group = m_settings.DefaultMeterSets[0].groups[static_cast<std::size_t>(row.funcindex)];
    if (type == 1)
        group.drums.emplace_back(pattern);
    else
        group.PartList(type - 1).emplace_back(pattern);
    return true;
}

// Only appends, so the caller empties the set first; a second run without that would file every
// section twice. Results of CapturePattern are ignored on purpose of the loop: a missing track
// leaves out that part and the others still go in.
int CStyleFromSong::CaptureStyleFromSong(const std::vector<FuncMouldInfo>& rows) {
    const std::array<int, kPartCount> tracks = CaptureTracks();
    for (const FuncMouldInfo& row : rows) {
        for (int part = 0; part < kPartCount; ++part)
            CapturePattern(tracks[static_cast<std::size_t>(part)], row, part + 1);
    }
    return 1;
}

// Counts rows, not patterns: one usable track is enough for a row. Three rows of which one has
// start bar -1 give 2, however many parts each has.
int CStyleFromSong::CountStyleSections(const std::vector<FuncMouldInfo>& rows) const {
    const std::array<int, kPartCount> tracks = CaptureTracks();
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const FuncMouldInfo& row) {
        return std::any_of(tracks.begin(), tracks.end(),
                           [&](int track) { return CaptureSource(track, row) != nullptr; });
    }));
}

platform::Reported<int> CStyleFromSong::CheckStyleSections(const std::vector<FuncMouldInfo>& rows) const {
    const int sections = CountStyleSections(rows);
    if (sections > 0)
        return {sections, std::nullopt};
    return {0, platform::MessageBoxRequest{g_LangTexts().Row(kNoStyleSectionRow),
                                           g_LangTexts().Row(CLangTexts::kHintCaptionRow), platform::MsgButtons::Ok,
                                           platform::MsgIcon::Information}};
}

int CStyleFromSong::RenderChordList(int& startBar, const std::vector<CChord>& list, CMidiTrack& track,
                                   bool renderOnly) {
    const CMusicScore* song = track.GetSong();
    int bar = startBar;
    for (const CChord& each : list) {
        const int tick = song != nullptr ? BarStartTick(*song, bar) : -1;
        // Patterns past the bar grid have no place.
        if (tick < 0)
            break;
        // Works on a copy, so the pattern in the style keeps its own start tick and can be
        // rendered again elsewhere.
        CChord pattern = each;
        pattern.header.nStartTick = tick;
        if (!renderOnly)
            track.Accompaniment().GetChordPatterns().push_back(pattern);
        pattern.RenderToTrack(track, tick, m_settings.AdaptToMode);
        // Each pattern starts where the one before ended: from bar 4, patterns of 2 and 4 bars
        // start at bars 4 and 6, and the result is 10.
        bar += pattern.header.nBars;
    }
    startBar = bar;
    return bar;
}

// Drums and parts all begin at the same start bar and run side by side. Only the drum patterns
// make markers and rows, so a group without drums leaves its parts unlisted.
int CStyleFromSong::RenderGroupIntoTracks(CMusicScore& song, int& startBar, const StyleSectionGroup& group,
                                         bool renderOnly, std::vector<FuncMouldInfo>& rows) {
    // Starting from the start bar means an empty group moves nothing.
    int furthest = startBar;
    CSongBuilder builder(song);
    CMidiTrack* markers = builder.Track(0);
    if (CMidiTrack* drums = builder.Track(kFirstPartTrack); drums != nullptr) {
        int bar = startBar;
        for (const CDrum& each : group.drums) {
            const int tick = BarStartTick(song, bar);
            if (tick < 0)
                break;
            CDrum pattern = each;
            pattern.header.nStartTick = tick;
            if (!renderOnly)
                drums->Accompaniment().GetDrumPatterns().push_back(pattern);
            pattern.RenderToTrack(*drums, tick, false);
            if (markers != nullptr)
                InsertMarkerEvent(*markers, tick, pattern.strName);
            // The values follow the field order of FuncMouldInfo: kind, mode, first bar, bar
            // count, beat, marker name, remark. Reordering that struct would silently change the
            // rows. The beat is fixed at 4, and rows are added with renderOnly too.
            rows.push_back({group.kind, pattern.header.nMode, bar, pattern.header.nBars, 4, pattern.strName,
                            pattern.strName2});
            bar += pattern.header.nBars;
        }
        furthest = std::max(furthest, bar);
    }
    for (int part = 1; part <= kLastRenderedPart; ++part) {
        CMidiTrack* track = builder.Track(kFirstPartTrack + part);
        // Track indexes run without gaps, so once one is missing the later parts have no track
        // either.
        if (track == nullptr)
            break;
        int bar = startBar;
        furthest = std::max(furthest, RenderChordList(bar, group.PartList(part), *track, renderOnly));
    }
    // The next group begins after the longest track: with drums filling 4 bars and one part 8, a
    // start bar of 0 becomes 8.
    startBar = furthest;
    return 1;
}

void CStyleFromSong::WriteStyleSectionsToSong(CMusicScore& song, std::vector<FuncMouldInfo>& rows) {
    const StyleMeterSet& style = m_settings.DefaultMeterSets[1];
    int bar = 0;
    // The bar is passed by reference and carried from group to group, which lays the sections end
    // to end in the order of kSongGroupOrder.
    for (const int kind : kSongGroupOrder)
        RenderGroupIntoTracks(song, bar, style.groups[static_cast<std::size_t>(kind)], false, rows);
    CSongBuilder builder(song);
    // Normalised once after all groups are laid, instead of after each pattern.
    for (int part = 0; part <= kLastRenderedPart; ++part) {
        if (CMidiTrack* track = builder.Track(kFirstPartTrack + part))
            track->Events().Normalize();
    }
}

platform::Reported<int> CStyleFromSong::OpenStyleAsSong(const std::filesystem::path& path, StyleMakingState& state) {
    // The style is read before the open song goes: a style that does not
    // read leaves the song as it was.
    StyleMeterSet style = m_settings.DefaultMeterSets[1];
    // Reading goes into copies of the set and the header, which are moved into place only once the
    // style has been read and the user has let the open song go.
    StyleHeaderInfo header = state.header;
    StyleFileIo reader;
    platform::Reported<int> read = reader.LoadOwnStyle(path, style, header);
    if (read.value != 1)
        return read;
    // Asked only after a successful read, so nobody is asked to close a song for a style that
    // cannot open. The missing box tells the caller that there is no error to show.
    if (m_hosts.styleSong == nullptr || !m_hosts.styleSong->MayCloseDocument())
        return {0, std::nullopt};
    // From here on nothing returns a failure, so the settings and the state may change.
    m_settings.DefaultMeterSets[1] = std::move(style);
    state.header = std::move(header);
    TakeHeaderIntoSettings(state.header, state.songSettings);
    const StyleSongSettings& settings = state.songSettings;

    auto song = std::make_unique<CMusicScore>();
    CSongBuilder builder(*song);
    builder.NewSong();
    // The part tracks are appended below and later looked up from index 1, so that index has to be
    // free first.
    builder.RemoveTrack(1);
    // The tempo map takes microseconds per beat: at 120 beats per minute that is 60000000 / 120 =
    // 500000.
    builder.TempoMap().SetTempo(0, CTempoMap::kMicrosPerMinute / settings.tempo, 0);
    CMeasureInfo& grid = builder.MeasureInfo();
    grid.ResetMeterKey(0, settings.numerator, settings.denominator);
    grid.WriteMeterKeyEvents();
    // The grid must be long enough before any section is rendered, because rendering stops at the
    // first pattern whose bar lies outside it.
    grid.UpdateMeasureCount(1, BarsOfMeterSet(m_settings.DefaultMeterSets[1]));
    // Appending in part order puts part n on track n + 1, where RenderGroupIntoTracks expects it.
    for (int part = 0; part < kPartCount; ++part) {
        CMidiTrack* track = m_parts.AppendPartTrack(builder, part, kPartChannels[static_cast<std::size_t>(part)]);
        if (track != nullptr && settings.detach)
            track->Accompaniment().SetKind(-1);
    }
    // Rendering appends its rows, so those of the previous style have to go first.
    state.rows.clear();
    WriteStyleSectionsToSong(*song, state.rows);
    builder.ShowAllTracks();
    // The song is handed over here; the builder, grid and tracks that refer to it are not to be
    // used afterwards, so all building comes before this call.
    m_hosts.styleSong->InstallSongAsDocument(std::move(song), QString::fromStdString(path.string()));
    RefreshViews();
    return {1, std::nullopt};
}

platform::Reported<int> CStyleFromSong::ExportStyle(const std::filesystem::path& path, StyleHeaderInfo& header,
                                                   const std::vector<FuncMouldInfo>& rows) {
    // The header says version 100, so the file must hold no parts 5 and 6
    // and no part settings, or it would not read back.
    return CaptureAndWriteStyle(path, kNoPartsWriteVersion, kExportVersion, header, rows);
}

platform::Reported<int> CStyleFromSong::ExportStyleAtLevel(const std::filesystem::path& path, int level,
                                                          StyleHeaderInfo& header,
                                                          const std::vector<FuncMouldInfo>& rows) {
    // The parts stored follow the level written, so that the file reads back.
    return CaptureAndWriteStyle(path, level, level, header, rows);
}

platform::Reported<int> CStyleFromSong::CaptureAndWriteStyle(const std::filesystem::path& path, int writeVersion,
                                                            int level, StyleHeaderInfo& header,
                                                            const std::vector<FuncMouldInfo>& rows) {
    // A style without a section is no style: nothing is written.
    if (platform::Reported<int> sections = CheckStyleSections(rows); sections.value == 0)
        return sections;
    StyleFileIo writer;
    writer.nWriteVersion = writeVersion;
    // Capture appends to the groups, so sections left from an earlier export would otherwise be
    // written again.
    m_settings.DefaultMeterSets[0].Reset();
    CaptureStyleFromSong(rows);
    return writer.WriteOwnStyle(path, m_settings.DefaultMeterSets[0], header, level, m_settings.PartSettings);
}

// Without a live song or a standard style nothing is renamed and the result is 0.
int CStyleFromSong::NameTracksForStyle() {
    const CCasmManager* standard = m_styles.StyleLoader().StandardStyleManager();
    if (m_hosts.song == nullptr || standard == nullptr)
        return 0;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    // Held as a copy, so the loop does not depend on a list inside the song while that song is
    // being edited.
    const std::vector<int> visible = edit.ReadSong().GetVisibleTracks();
    int renamed = 0;
    for (const int index : visible) {
        const CMidiTrack* track = edit.ReadSong().GetTrack(index);
        if (track == nullptr)
            continue;
        // With these starting values, a lookup that sets nothing leaves channel 0, which the test
        // below skips.
        int channel = 0;
        int major = 1;
        standard->FindChannelRoute(track->GetChannel(), channel, major, QStringLiteral("Main A"));
        // Only the style channels 8 to 15 name a part.
        if (channel <= 7)
            continue;
        // Style channel 10 gives "NV_02" from the major table and "NV_02_min" from the minor one.
        const QString name = QStringLiteral("NV_0%1%2").arg(channel - 8).arg(major != 0 ? QString() : QStringLiteral("_min"));
        // A track that already has its name is left alone and not counted, so a second run returns
        // 0.
        if (track->GetName() == name)
            continue;
        edit.Track(index)->Properties().SetName(name);
        ++renamed;
    }
    edit.Commit();
    // The views are refreshed after the commit, and only if a name changed.
    if (renamed > 0)
        RefreshViews();
    return renamed;
}

void CStyleFromSong::RefreshViews() {
    // The frame is optional; without one the work is done and no view is told.
    if (m_hosts.frame != nullptr)
        m_hosts.frame->RefreshViews();
}

} // namespace midi
