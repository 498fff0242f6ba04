// Opening a song of 16 tracks, each playing Kars into MaFreeverb, from the read
// of the score file to a song whose plug-ins are loaded with their programs and
// banks; and the same song without plug-ins. The difference of the two is what
// the plug-ins cost the open (goal: 200 ms at most).
#include "audio/PluginProbeRunner.h"
#include "audio/VstManager.h"
#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "accomp/SongAccompaniment.h"
#include "layout/PageSize.h"
#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"
#include "model/SongBuilder.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/FakeWaveSystem.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 16;
const char* const kKars = "/usr/lib/vst/Kars-vst.so";
const char* const kFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";

// The engine over the open song, and the song saved as a score file.
class CReloadRig {
public:
    explicit CReloadRig(bool withPlugins) {
        std::vector<std::unique_ptr<CTrackPluginSlots>> unused;
        CVstManager::Services services = nvtest::EngineServices(std::make_shared<nvtest::CFakeWaveSystem>(), unused);
        services.tracks = [this] {
            std::vector<CTrackPluginSlots*> places;
            for (int i = 0; m_song != nullptr && i < m_song->GetTrackCount(); ++i)
                places.push_back(&m_song->DerivedTrack(i)->GetPluginSlots());
            return places;
        };
        services.probe = ProbeInChildren(QStringLiteral(NV_PLUGIN_PROBE_PROGRAM));
        m_engine = std::make_unique<CVstManager>(std::move(services));
        m_ok = m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(kKars), 1) &&
               m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(kFreeverb), 1);
        m_song = std::make_unique<CMusicScore>();
        for (int i = 0; i <= kTracks; ++i)
            CSongBuilder(*m_song).AppendTrack(std::make_shared<midi::CMidiTrack>(m_song.get()));
        for (int i = 1; m_ok && withPlugins && i <= kTracks; ++i) {
            CTrackPluginSlots& places = m_song->DerivedTrack(i)->GetPluginSlots();
            places.SetPlugin(0, 0, *m_engine);
            places.SetPlugin(1, 0, *m_engine);
            m_ok = places.GetSlotEffect(0, *m_engine) != nullptr && places.GetSlotEffect(1, *m_engine) != nullptr;
        }
        m_path = std::filesystem::temp_directory_path() /
                 (withPlugins ? "nv_reload_bench_plugins.jp" : "nv_reload_bench_plain.jp");
        midi::CJpFileWriter writer(*m_song, Parts(), m_appState);
        m_ok = m_ok && writer.WriteFile(m_path, QStringLiteral("Notavera")).value;
    }
    ~CReloadRig() {
        m_engine->UnloadAllPlugins();
        std::filesystem::remove(m_path);
    }
    bool Ok() const { return m_ok; }

    // The open: the file read into a new song, the plug-ins of the song that
    // goes unloaded, those of the new one loaded.
    bool Open() {
        auto song = std::make_unique<CMusicScore>();
        midi::CJpFileReader reader(*song, Parts(), m_appState);
        reader.SetPath(m_path);
        reader.Resume();
        reader.Wait(-1);
        if (reader.GetResult().status != fileio::ReadStatus::kRead)
            return false;
        m_engine->UnloadAllPlugins();
        m_song = std::move(song);
        return m_engine->ReloadTrackPlugins().empty();
    }
    int LoadedPlugins() const { return m_engine->Host().GetPluginCount(); }

private:
    ScoreFileParts Parts() {
        ScoreFileParts parts{m_ranges, m_paper, m_groups, m_accompaniment};
        parts.pluginHost = m_engine.get();
        return parts;
    }

    std::unique_ptr<CVstManager> m_engine;
    std::unique_ptr<CMusicScore> m_song;
    midi::CPlayRanges m_ranges;
    CPageSize m_paper;
    CInstrumentGroups m_groups;
    midi::CSongAccompaniment m_accompaniment;
    ScoreFileAppState m_appState;
    std::filesystem::path m_path;
    bool m_ok = false;
};

void BM_OpenSong(benchmark::State& state) {
    const bool withPlugins = state.range(0) != 0;
    CReloadRig rig(withPlugins);
    if (!rig.Ok()) {
        state.SkipWithError("the song or its plug-ins could not be made");
        return;
    }
    for (auto _ : state) {
        if (!rig.Open()) {
            state.SkipWithError("the song did not open with its plug-ins");
            return;
        }
    }
    state.counters["loaded_plugins"] = rig.LoadedPlugins();
    state.SetLabel(withPlugins ? "16 tracks of Kars into MaFreeverb" : "16 tracks without plug-ins");
}
BENCHMARK(BM_OpenSong)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
