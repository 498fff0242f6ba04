#include "shell/SongDocument.h"

#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "shell/DocumentObserver.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <vector>

namespace {

// The text table's row of an untitled song's title.
constexpr int kUntitledSongRow = 199;

// The accompaniment record as a step keeps it: the plan and the styles live
// outside the song's tracks, yet go back and forth with them.
struct CAccompanimentStep final : CUndoStepRecord {
    explicit CAccompanimentStep(const midi::CSongAccompaniment& kept) : accompaniment(kept) {}
    midi::CSongAccompaniment accompaniment;
};

// Whether two records hold the same plan, styles and lengths (the loaded sets
// follow from the styles).
bool SameAccompaniment(const midi::CSongAccompaniment& a, const midi::CSongAccompaniment& b) {
    const auto names = [](const midi::CSongAccompaniment& record) {
        std::vector<QString> list;
        for (const midi::StyleMeterSet& set : record.GetMeterSets())
            list.push_back(set.name);
        return list;
    };
    return a.GetSectionPlan() == b.GetSectionPlan() && a.GetStyleMeterFiles() == b.GetStyleMeterFiles() &&
           a.nIntroBars == b.nIntroBars && a.nEndingBars == b.nEndingBars && names(a) == names(b);
}

} // namespace

std::shared_ptr<const CUndoStepRecord> CSongDocument::AccompanimentStep() const {
    // Steps that leave the record alone share one copy of it.
    const std::shared_ptr<const CUndoStepRecord> last = m_undo.GetCurrentRecord();
    if (const auto* kept = dynamic_cast<const CAccompanimentStep*>(last.get());
        kept != nullptr && SameAccompaniment(kept->accompaniment, m_content.accompaniment))
        return last;
    return std::make_shared<const CAccompanimentStep>(m_content.accompaniment);
}

void CSongDocument::RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) {
    if (m_notifyOnceDepth == 0) {
        // The views show the edit first, so that the step holds the song as shown
        // (the page layout it keeps among it).
        if (m_observer != nullptr)
            m_observer->SongEdited(scope);
        m_undo.AddStep(song, what, &m_content.groups.GetGroups(), AccompanimentStep());
        SetModified(true);
        return;
    }
    m_undo.AddStep(song, what, &m_content.groups.GetGroups(), AccompanimentStep());
    SetModified(true);
    if (!m_pendingScope) {
        m_pendingScope = scope;
        return;
    }
    m_pendingScope->Merge(scope);
}

bool CSongDocument::StepThroughHistory(bool redo) {
    CommitLastingEdit();
    if (redo ? !m_undo.CanRedo() : !m_undo.CanUndo())
        return false;
    CMusicScore& song = Song();
    std::vector<const midi::CMidiTrack*> before(static_cast<std::size_t>(song.GetTrackCount()));
    for (int i = 0; i < song.GetTrackCount(); ++i)
        before[static_cast<std::size_t>(i)] = song.GetTrack(i);
    const int measures = song.GetMeasureInfo().GetSongMeasureCount();
    if (redo)
        m_undo.Redo(song, 1);
    else
        m_undo.Undo(song, 1);
    const std::vector<InstrumentGroup>* stepGroups = m_undo.GetCurrentGroups();
    const bool groupsChanged = stepGroups != nullptr && *stepGroups != m_content.groups.GetGroups();
    if (groupsChanged)
        m_content.groups.GetGroups() = *stepGroups;
    if (const auto* kept = dynamic_cast<const CAccompanimentStep*>(m_undo.GetCurrentRecord().get()))
        m_content.accompaniment = kept->accompaniment;
    // A snapshot shares the track objects of the song it was taken from, so a
    // track the step did not touch is the very object it was.
    SongEditScope scope;
    scope.wholeSong = groupsChanged || static_cast<int>(before.size()) != song.GetTrackCount() || before.empty() ||
                      before.front() != song.GetTrack(0) || measures != song.GetMeasureInfo().GetSongMeasureCount();
    std::vector<std::pair<const midi::CMidiTrack*, const midi::CMidiTrack*>> versions;
    for (int i = 0; !scope.wholeSong && i < song.GetTrackCount(); ++i) {
        if (before[static_cast<std::size_t>(i)] != song.GetTrack(i)) {
            scope.tracks.push_back(i);
            versions.emplace_back(before[static_cast<std::size_t>(i)], song.GetTrack(i));
        }
    }
    // The tracks left are the history's other step: they live on in it.
    if (!scope.wholeSong)
        scope.ticks = ChangedNotationTicks(versions);
    if (m_observer != nullptr)
        m_observer->SongEdited(scope);
    return true;
}

void CSongDocument::EditGroups(const CInstrumentGroups& groups, const QString& what) {
    if (groups == m_content.groups)
        return;
    // The groups reach across the song's systems: the whole song is redrawn.
    EditBesideSong(what, [&] { m_content.groups = groups; });
}

void CSongDocument::EditStyleMeterFiles(const std::vector<midi::MeterStyleRef>& files, const QString& what) {
    if (files == m_content.accompaniment.GetStyleMeterFiles())
        return;
    EditBesideSong(what, [&] { m_content.accompaniment.GetStyleMeterFiles() = files; });
}

CSongDocument::CNotifyOnce::CNotifyOnce(CSongDocument& document) : m_document(document) {
    ++m_document.m_notifyOnceDepth;
}

CSongDocument::CNotifyOnce::~CNotifyOnce() {
    if (--m_document.m_notifyOnceDepth > 0 || !m_document.m_pendingScope)
        return;
    const SongEditScope scope = std::move(*m_document.m_pendingScope);
    m_document.m_pendingScope.reset();
    if (m_document.m_observer != nullptr)
        m_document.m_observer->SongEdited(scope);
}

void CSongDocument::StartHistory() {
    const bool modified = m_modified;
    m_undo.Reset();
    m_undo.AddStep(Song(), QString(), &m_content.groups.GetGroups(), AccompanimentStep());
    // Recording the step tells the song's observer of a change; this is none.
    SetModified(modified);
}

void CSongDocument::SetModified(bool modified) {
    m_modified = modified;
    if (m_observer != nullptr)
        m_observer->ModifiedChanged(modified);
}

void CSongDocument::Replace(SongContent&& content) {
    CommitLastingEdit();
    m_content = std::move(content);
    m_undo.Reset();
}

void CSongDocument::Clear() {
    CommitLastingEdit();
    CSongBuilder song(Song());
    song.ClearTracks();
    song.SetVisibleTracks({});
    m_undo.Reset();
    m_content.playRanges = midi::CPlayRanges();
    // The option to bracket all tracks outlives the song's groups.
    m_content.groups.Clear();
    m_content.accompaniment.Clear();
}

void CSongDocument::NewSong() {
    NameUntitledSong();
    CSongBuilder(Song()).NewSong();
}

void CSongDocument::NameUntitledSong() { Song().SetUntitledTitle(g_LangTexts().Row(kUntitledSongRow)); }

void CSongDocument::PrepareReadMidiSong() {
    CMusicScore& song = Song();
    CSongBuilder builder(song);
    NameUntitledSong();
    builder.PrepareLoadedSong(0);
    // The channels are known once a format-0 song is split by them; the
    // clefs are set before the analysis would choose one.
    builder.GiveDrumTracksPercussionClef();
    builder.ShowAllTracks();
    // Named now, the analysis that follows sees the events where they stay.
    builder.NameUnnamedTracks();
    song.UpdateAllNotation();
}

void CSongDocument::FinishReadMidiSong(bool chooseKey) {
    CMusicScore& song = Song();
    CSongBuilder builder(song);
    builder.MeasureInfo().ResetBarLines();
    m_content.playRanges.Reset(song);
    for (int i = 0; i < song.GetTrackCount(); ++i)
        builder.Track(i)->Lyrics().ImportLyricEvents();
    // Track names help only when there is more than one part to tell apart.
    SongPages(song).GetTrackName().SetShowTrackNames(song.GetTrackCount() > 2 ? 1 : 0);
    // The preparation collected the markers; a key chosen writes the tempo
    // track's key events anew, which moves the events after them.
    if (chooseKey && builder.AutoSelectKey() != 0)
        song.GetMarkers().Collect(song);
    builder.AssignTrackChannels();
}
