#include "shell/MidiSongOpen.h"

#include "layout/SongPages.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "render/DrawContext.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

namespace {

PitchSpelling SpellingOf(std::int32_t inputAccidental) {
    switch (inputAccidental) {
    case CNoteInput::kInputFlat:
        return PitchSpelling::kFlat;
    case CNoteInput::kInputSharp:
        return PitchSpelling::kSharp;
    default:
        return PitchSpelling::kDefault;
    }
}

} // namespace

SongOptions SongOptionsOf(const CShellServices& services) {
    SongOptions options;
    options.scoreType = services.Settings().ScoreType();
    options.measureLimit = services.Settings().MeasureLimit();
    options.transposedDisplay = services.Drawing().TransposedDisplay() != 0;
    options.spelling = SpellingOf(services.NoteInput().InputAccidental());
    options.findTriplets = services.NoteInput().TripletsInUse() != 0;
    return options;
}

void TieSongToServices(CMusicScore& song, const CShellServices& services) {
    song.SetPatchLookup([&services](int program, int bankMsb, int bankLsb) {
        return services.Settings().InstrumentScript().FindPatch(program, bankMsb, bankLsb);
    });
    song.SetOptions(SongOptionsOf(services));
}

MidiFileRead::MidiFileRead() : reader(*content.song) {
    CSongBuilder(*content.song).MeasureInfo().ResetWidths(0);
    reader.SetStyleChunkReader(&content.casm);
}

void MidiFileRead::KeepOpenRecords(const CSongDocument& open) {
    content.groups.SetOneGroupFlag(open.Groups().GetOneGroupFlag());
    content.paper = open.Paper();
}

bool SetUpOpenedMidiSong(CShellServices& services, CDrawContext& context,
                         const std::function<PageGeometry()>& applyPaper, const std::function<void(int)>& progress) {
    CSongDocument& document = services.Song().OpenDocument();
    document.PrepareReadMidiSong();
    progress(860);
    services.Work().SetRowPart(CWorkState::kNumberedRow);
    // Imported songs lay their measures out by splits and mark their meter
    // and key changes where they happen: a MIDI file keeps no setting for
    // either. The bars are measured and the tracks analysed for what the open
    // does next; the pages are laid out only once the key, the track names and
    // the paper are the song's. Of these only a key chosen changes what the
    // analysis reads, and the song analyses its tracks again when it takes one.
    CMeasureInfo& grid = CSongBuilder(document.Song()).MeasureInfo();
    grid.SetLayoutMode(1);
    grid.SetShowChanges(1);
    CScoreRefresh(context).RebuildMeasureLayout(0, 1);
    progress(980);
    document.FinishReadMidiSong(services.Settings().SmartKey() == 1);
    SongPages(document.Song()).GetTitle().ResetLayout(context.Scene(), applyPaper());
    return CScoreRefresh(context).RefreshAnalysedScore();
}
