// The style manager's commands on the open document, which reach the program
// through its document host and build with the accompaniment engine.
#include "accomp/CasmManager.h"

#include "accomp/ChordManager.h"
#include "accomp/StyleGroupPatterns.h"
#include "accomp/StyleDocumentHost.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <array>
#include <memory>

namespace midi {
namespace {

constexpr int kDataUpdateCaptionRow = 1577;
// The sections of a new song from a style, in the order they play.
constexpr std::array<int, StyleMeterSet::kGroupCount> kPlayOrder = {kSectionIntro, kSectionMainA, kSectionFill,
                                                                    kSectionMainB, kSectionEnding};

} // namespace

platform::Reported<int> CCasmManager::CloseOpenDocument() {
    switch (m_documentHost->CloseDocument()) {
    case CStyleDocumentHost::CloseResult::kClosed:
        return {1};
    case CStyleDocumentHost::CloseResult::kCancelled:
        return {0};
    case CStyleDocumentHost::CloseResult::kFailed:
        break;
    }
    // The song may be half gone: nothing more is done to it.
    const CLangTexts& texts = g_LangTexts();
    return {0, platform::MessageBoxRequest{texts.Row(CLangTexts::kCloseFailedRow), texts.Row(kDataUpdateCaptionRow)}};
}

platform::Reported<int> CCasmManager::OpenStyleAsSong() {
    if (m_documentHost == nullptr)
        return {0};
    platform::Reported<int> closed = CloseOpenDocument();
    if (closed.value != 1)
        return closed;
    CMusicScore& live = m_documentHost->Song();
    CopySong(live, *m_song);
    m_markers.Collect(live);
    InstallSongAsDocument(m_path);
    m_documentHost->RefreshScore();
    return {live.GetTrackCount()};
}

platform::Reported<int> CCasmManager::NewSongFromStyle(const std::filesystem::path& path) {
    if (m_documentHost == nullptr)
        return {0};
    // The style first: a file that cannot be read leaves the open song alone.
    StyleMeterSet style;
    platform::Reported<int> loaded = LoadStandardStyleMeterSet(path, style);
    if (loaded.value != 1)
        return loaded;
    platform::Reported<int> closed = CloseOpenDocument();
    if (closed.value != 1)
        return closed;
    CChordManager& chords = m_documentHost->Chords();
    chords.Settings().DefaultMeterSets[1].CopyFrom(style);

    int melody = -1;
    {
        CSongEdit edit = m_documentHost->EditSong(QString());
        // The conductor track takes the meter and the tempo.
        edit.Track(0);
        CSongWriter song = edit.Content();
        auto track = std::make_shared<CMidiTrack>(&edit.Song());
        track->InitNewTrack(NumberedTrackName(song.Read().GetTrackCount()), -1);
        melody = song.AppendTrack(track);
        CMeasureInfo& grid = song.MeasureInfo();
        grid.ResetMeterKey(0, m_lastHeader.beatsper, m_lastHeader.beats);
        grid.WriteMeterKeyEvents();
        grid.UpdateMeasureCount(1, kExtraBars);
        if (m_lastHeader.bpm > 0)
            song.TempoMap().SetTempo(0, CTempoMap::kMicrosPerMinute / m_lastHeader.bpm, 0);
        song.TempoMap().Collect();
        edit.Commit();
    }
    if (melody < 0)
        return loaded;

    // The song plays this style alone: every section that has bars once.
    CSongAccompaniment& record = m_documentHost->SongAccompaniment();
    MeterStyleRef styleFile;
    styleFile.numerator = style.numerator;
    styleFile.denominator = style.denominator;
    styleFile.styleFile = StyleNameInFolder(chords.Styles().StylesFolder(), QString::fromStdString(path.string()));
    record.GetStyleMeterFiles() = {styleFile};
    record.GetMeterSets() = {style};
    chords.Settings().PartSettings = style.partSettings;
    chords.Styles().UpdateEndingBars();
    std::vector<SectionPlanEntry>& plan = record.GetSectionPlan();
    plan.clear();
    int bar = 0;
    for (const int kind : kPlayOrder) {
        const int bars = stylegroups::GetVariationBars(style.groups[static_cast<std::size_t>(kind)], 0);
        if (bars < 1)
            continue;
        plan.push_back(SectionPlanEntry{kind, 0, 0, 0, bar, bars});
        bar += bars;
    }
    chords.Builder().BuildAccompaniment(melody);
    m_documentHost->RefreshScore();
    return loaded;
}

void CCasmManager::InstallSongAsDocument(const std::filesystem::path& path) {
    if (m_documentHost != nullptr)
        m_documentHost->InstallSongAsDocument(path);
}

} // namespace midi
