/*
 * Keeps a list of note symbols that mirrors the current track's note-ons and turns edits of those
 * symbols into edits of the track. Gestures change the symbols first; CommitEdits then finds the
 * changed ones and replaces their messages in the track. Deleting, transposing and inserting work
 * on the track through a CSongEdit. These paths end in Finish, which commits and rebuilds the
 * list, so symbol references and list positions taken earlier must not be used afterwards. Event
 * indices tie each symbol to its message and hold only until the track's events change.
 */
#include "editing/PianoRollModel.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "shell/NoteAudition.h"
#include "shell/NoteInput.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "symbols/KeyLanes.h"

#include <algorithm>

namespace {

// Used both as the fallback passed to KeyAtY and as the key when the model has no lanes.
constexpr int kOffLaneKey = 60;

// Rectangles that only share an edge do not meet: 0..10 and 10..20 are apart. One without width
// still meets a rectangle it lies strictly inside, such as 5..5 in 0..10.
bool Meets(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A band dragged leftwards or upwards has its edges swapped; the comparisons elsewhere expect left
// and top to be the smaller.
platform::Rect Normalized(platform::Rect rect) {
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// The note-ons with their note-offs, the highest event index first, so that
// the others keep their indices.
void DeleteNotes(midi::CMidiTrack& track, std::vector<int> eventIndices) {
    // The vector is a copy, so the caller's order is kept. With notes at 4 and 9, deleting 4 first
    // would move the other one below 9 and the second call would miss it.
    std::sort(eventIndices.begin(), eventIndices.end(), std::greater<>());
    for (int index : eventIndices)
        track.Events().DeleteNote(index);
}

} // namespace

CPianoRollModel::CPianoRollModel(const Services& services)
    : m_song(services.song), m_noteInput(services.noteInput), m_audition(services.audition) {}

// Each symbol holds its own lane pointer, so all must be given the new one. The symbols themselves
// stay, with their selection and unsaved changes.
void CPianoRollModel::SetView(const CSymbolScene* scene, const CKeyLanes* lanes) {
    m_scene = scene;
    m_lanes = lanes;
    for (const auto& note : m_notes)
        note->SetLanes(lanes);
}

// The song is asked for its current track only while a document is open; callers must expect null.
const midi::CMidiTrack* CPianoRollModel::CurrentTrack() const {
    return m_song.Document() != nullptr ? m_song.GetCurrentTrack() : nullptr;
}

int CPianoRollModel::CurrentTrackIndex() const { return m_song.GetMusicScore().GetCurrentTrack(); }

// With from 480 and to 960, events at 479, 480, 970 and 990 are handled so: 479 is left out, 480
// and 970 are taken if they are note-ons, and 990 is never reached. Stopping early relies on the
// events being in tick order.
int CPianoRollModel::CollectNotes(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices) {
    indices.clear();
    const midi::EventList& events = track.GetEvents();
    for (int index = 0; index < static_cast<int>(events.size()); ++index) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(index)];
        const int tick = event.GetTick();
        // Because of the unsigned comparison, a negative tick counts as very large and passes a
        // lower limit.
        if ((from < 0 || static_cast<unsigned>(tick) >= static_cast<unsigned>(from)) && event.IsNoteOn())
            indices.push_back(index);
        // The first event past the range is looked at, then the scan stops.
        if (to > 0 && tick > to)
            break;
    }
    return static_cast<int>(indices.size());
}

bool CPianoRollModel::FillNoteSymbol(const midi::CMidiEvent& event, int index, CPianoRollEventCtrl& symbol) const {
    const midi::CNoteOnMessage* note = event.IsNoteOn() ? midi::NoteOnOf(event) : nullptr;
    if (note == nullptr)
        return false;
    symbol.SetEventIndex(index);
    symbol.SetTick(event.GetTick());
    symbol.SetKey(note->GetKey());
    symbol.SetVelocity(note->GetVelocity());
    symbol.SetSelected(m_song.GetMusicScore().Selection().IsSelected(*note) ? 1 : 0);
    // A negative length counts as zero, so the end never lies before the start: tick 480 with
    // length 240 ends at 720, with length -5 at 480.
    symbol.SetEndTick(event.GetTick() + std::max(note->GetNoteLength(), 0));
    // What the track holds is the snapshot of a note not changed yet.
    symbol.UpdateSnapshot();
    symbol.ClearChangedFlag();
    return true;
}

void CPianoRollModel::BuildNoteSymbols(const midi::CMidiTrack* track) {
    // The list is emptied before the track is checked, so a null track leaves no notes behind.
    m_notes.clear();
    if (track == nullptr)
        return;
    std::vector<int> indices;
    // Negative limits leave both ends of the range open, so the whole track is scanned.
    CollectNotes(*track, -1, -1, indices);
    m_notes.reserve(indices.size());
    for (int index : indices) {
        auto symbol = std::make_unique<CPianoRollEventCtrl>(m_lanes);
        if (FillNoteSymbol(track->GetEvents()[static_cast<std::size_t>(index)], index, *symbol))
            m_notes.push_back(std::move(symbol));
    }
}

void CPianoRollModel::Rebuild() { BuildNoteSymbols(CurrentTrack()); }

void CPianoRollModel::DrawNotes(gdi::CDcState& dc, const platform::Rect& visible) const {
    if (m_scene == nullptr || m_song.Document() == nullptr)
        return;
    // Notes have no place on a grid without measures.
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return;
    // A long song's notes lie mostly outside the view: those outside the
    // visible ticks are passed over by their ticks alone, a grid step either
    // side to spare, before any is laid out.
    const GridXScale scale = m_scene->GetXScale();
    // The allowance grows with the resolution: 480 ticks per quarter give 61, so a view from tick
    // 1000 to 2000 considers notes touching 939 to 2061.
    const int step = grid.TicksPerQuarter() / 8 + 1;
    const int firstTick = XToTick(grid, visible.left, nullptr, kScrollViewOriginX, scale) - step;
    const int lastTick = XToTick(grid, visible.right, nullptr, kScrollViewOriginX, scale) + step;
    for (const auto& note : m_notes) {
        if (note->GetEndTick() < firstTick || note->GetTick() > lastTick)
            continue;
        const platform::Rect bounds = note->GetBounds(*m_scene, nullptr);
        // Bounds that only touch the visible edge are drawn too, unlike in Meets.
        if (bounds.right >= visible.left && bounds.left <= visible.right && bounds.bottom >= visible.top &&
            bounds.top <= visible.bottom)
            note->DrawInRect(*m_scene, dc, bounds);
    }
}

// Fills in positions in m_notes, not event indices. CommitEdits relies on the sorted order, as the
// last entry is the note that is heard.
int CPianoRollModel::Collect(std::vector<int>& indices, bool changedOnly) {
    indices.clear();
    for (int i = 0; i < static_cast<int>(m_notes.size()); ++i) {
        CPianoRollEventCtrl& note = Note(i);
        if (note.GetSelected() == 0)
            continue;
        // The snapshot is updated before IsChanged is asked, and also for selected notes that are
        // then left out.
        note.UpdateSnapshot();
        if (!changedOnly || note.IsChanged())
            indices.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [this](int a, int b) { return Note(a).GetEventIndex() < Note(b).GetEventIndex(); });
    return static_cast<int>(indices.size());
}

int CPianoRollModel::CollectSelection(std::vector<int>& indices) { return Collect(indices, false); }

int CPianoRollModel::CollectChangedSelection(std::vector<int>& indices) { return Collect(indices, true); }

int CPianoRollModel::CountSelected() const {
    return static_cast<int>(
        std::count_if(m_notes.begin(), m_notes.end(), [](const auto& note) { return note->GetSelected() != 0; }));
}

// All four edges count as inside. Where notes overlap, the one earliest in the list wins. On a
// miss the selected flag is left untouched.
int CPianoRollModel::HitTestNote(QPoint point, bool* selected) const {
    if (m_scene == nullptr)
        return -1;
    for (int i = 0; i < static_cast<int>(m_notes.size()); ++i) {
        const CPianoRollEventCtrl& note = *m_notes[static_cast<std::size_t>(i)];
        const platform::Rect bounds = Normalized(note.GetBounds(*m_scene, nullptr));
        if (point.x() >= bounds.left && point.x() <= bounds.right && point.y() >= bounds.top &&
            point.y() <= bounds.bottom) {
            if (selected != nullptr)
                *selected = note.GetSelected() != 0;
            return i;
        }
    }
    return -1;
}

// The commit must come first, since Rebuild reads the track from the song and not from the edit.
void CPianoRollModel::Finish(CSongEdit& edit) {
    edit.Commit();
    Rebuild();
}

// Works in two passes: clones of all changed notes are prepared while the old messages still
// exist, then the old notes are deleted and the clones inserted. Deleting in between would
// invalidate the event indices of the notes still to be read.
int CPianoRollModel::CommitEdits() {
    std::vector<int> changed;
    if (CollectChangedSelection(changed) == 0 || m_song.Document() == nullptr)
        return 0;
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return 0;
    // Each note goes back as the message it was, with its new place, length
    // and key: texts, notation, flags and its selection stay with it.
    struct Written {
        std::unique_ptr<midi::CNoteOnMessage> note;
        int tick;
        bool selected;
    };
    CSelectionMarks& marks = m_song.GetMusicScore().Selection();
    std::vector<Written> written;
    std::vector<int> eventIndices;
    const CMeasureInfo& grid = m_song.GetMusicScore().GetMeasureInfo();
    const PitchSpelling spelling = m_song.GetMusicScore().GetOptions().spelling;
    for (int i : changed) {
        const CPianoRollEventCtrl& symbol = Note(i);
        const midi::CNoteOnMessage* old = symbol.FindNoteOn(*track);
        // A symbol whose message is not found in the track is skipped and does not count in the
        // result.
        if (old == nullptr)
            continue;
        auto note = old->CloneNote();
        // Values dragged out of range are brought back: tick -30 becomes 0 and key 130 becomes
        // 127.
        const int tick = std::max(symbol.GetTick(), 0);
        const int key = std::clamp(symbol.GetKey(), 0, 127);
        int measure = 0;
        int beat = 0;
        int step = 0;
        // The measure is worked out from the new tick, because a note moved into another measure
        // may fall under a different key signature.
        TickToMeasureBeatStep(grid, tick, GridRounding::kTruncate, measure, beat, step);
        const int measureKey = m_song.GetMeasureKey(measure);
        // Notation is worked out afresh only when the pitch or the measure's key differs; a note
        // merely moved or lengthened under the same key keeps its spelling.
        if (key != note->GetKey() || measureKey != note->GetEntryKey()) {
            note->SetDataBytes(key, note->GetVelocity());
            note->SetEntryKey(measureKey);
            note->UpdateNotationFromPitch(measureKey, spelling);
        }
        note->SetNoteLength(std::max(symbol.GetLength(), 0));
        // The selection mark is read now because the old message is deleted before the clone goes
        // in.
        written.push_back({std::move(note), tick, marks.IsSelected(*old)});
        eventIndices.push_back(symbol.GetEventIndex());
    }
    // Returning here leaves the edit uncommitted, so no undo step arises.
    if (written.empty())
        return 0;
    DeleteNotes(*track, eventIndices);
    // The note with the highest event index is heard.
    m_audition.SetPreviewNote(*written.back().note);
    const int heardTick = written.back().tick;
    for (Written& w : written) {
        // The clone is a new message, so its mark has to be set anew, and before the next line
        // moves the note away.
        marks.Select(*track, *w.note, w.selected);
        track->InsertNote(w.tick, midi::CMidiEvent(std::move(w.note), 0, w.tick));
    }
    track->Events().Normalize();
    Finish(edit);
    // Heard once the edit is in (see InsertNoteAt).
    m_audition.AuditionTrackNote(heardTick, CurrentTrackIndex());
    // The entries remain after their notes were moved out, so the size is still the number
    // written.
    return static_cast<int>(written.size());
}

// Returns plain event numbers, so the list can still be counted after a rebuild has destroyed the
// symbols.
std::vector<int> CPianoRollModel::SelectedEventIndices() {
    std::vector<int> chosen;
    CollectSelection(chosen);
    std::vector<int> eventIndices;
    for (int i : chosen)
        eventIndices.push_back(Note(i).GetEventIndex());
    return eventIndices;
}

bool CPianoRollModel::RemoveNotes(const std::vector<int>& eventIndices) {
    // An empty list ends before an edit is opened, which avoids an undo step without any change.
    if (eventIndices.empty())
        return false;
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return false;
    DeleteNotes(*track, eventIndices);
    Finish(edit);
    return true;
}

int CPianoRollModel::DeleteAtPoint(int x, int y) {
    bool selected = false;
    const int hit = HitTestNote(QPoint(x, y), &selected);
    if (hit < 0)
        return 0;
    // Hitting an unselected note deletes that note alone, even while others are selected.
    return RemoveNotes(selected ? SelectedEventIndices() : std::vector<int>{Note(hit).GetEventIndex()}) ? 2 : 0;
}

// Score symbols go before notes: while a visible track has a selected symbol, one call deletes
// that symbol only and leaves the selected notes alone.
int CPianoRollModel::DeleteSelected() {
    if (m_song.Document() == nullptr)
        return 0;
    CMusicScore& song = m_song.GetMusicScore();
    for (int trackIndex : song.GetVisibleTracks()) {
        const midi::CMidiTrack* track = song.GetTrack(trackIndex);
        if (track == nullptr)
            continue;
        const auto& symbols = track->GetSymbols();
        const auto found = std::find_if(symbols.begin(), symbols.end(),
                                        [&song](const auto& s) { return song.Selection().IsSelected(*s); });
        if (found == symbols.end())
            continue;
        // The symbol is handed to the edit by position, not by pointer, because the edit works on
        // its own copy of the track.
        const int symbolIndex = static_cast<int>(found - symbols.begin());
        CSongEdit edit = m_song.OpenDocument().Edit();
        edit.Track(trackIndex)->Symbols().Delete(symbolIndex);
        Finish(edit);
        return 1;
    }
    const std::vector<int> eventIndices = SelectedEventIndices();
    return RemoveNotes(eventIndices) ? static_cast<int>(eventIndices.size()) : 0;
}

int CPianoRollModel::TransposeSelected(int semitones) {
    std::vector<int> chosen;
    if (CollectSelection(chosen) == 0)
        return 0;
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return 0;
    for (int i : chosen) {
        CPianoRollEventCtrl& note = Note(i);
        // Transposing changes notes in place and deletes nothing, so the collected event indices
        // are used directly.
        track->Events().TransposeNote(note.GetEventIndex(), semitones);
        // The symbol's key is held to the MIDI range: key 120 raised by 12 becomes 127.
        note.SetKey(std::clamp(note.GetKey() + semitones, 0, 127));
    }
    Finish(edit);
    return static_cast<int>(chosen.size());
}

void CPianoRollModel::InsertNoteAt(int x, int y) {
    // Only a point with both coordinates negative is refused here; one negative coordinate alone
    // goes through.
    if ((x < 0 && y < 0) || m_scene == nullptr || m_song.Document() == nullptr)
        return;
    const int tick = XToTick(m_song.GetMeasureInfo(), x, nullptr, kScrollViewOriginX, m_scene->GetXScale());
    // A duration of 480 gives a length of 479, so the note ends before another one placed a full
    // duration later.
    const int length = m_noteInput.UseInputDuration(-1) - 1;
    const int key = m_lanes != nullptr ? m_lanes->KeyAtY(y, kOffLaneKey) : kOffLaneKey;
    const int velocity = m_noteInput.GetInputVelocity(tick);
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return;
    m_noteInput.InsertNoteEvent(tick, length, key, velocity, track);
    Finish(edit);
    // Heard once the edit is in: opening the output may ask the user, and the
    // views must not draw a track its analysis has not caught up with.
    m_audition.AuditionTrackNote(tick, CurrentTrackIndex());
}

// Goes through SetNoteSelected so that the score's selection marks follow; setting only the symbol
// flags would lose the selection at the next rebuild.
void CPianoRollModel::SelectAll() {
    for (const auto& note : m_notes)
        SetNoteSelected(*note, 1);
}

void CPianoRollModel::DeselectAll() {
    for (const auto& note : m_notes)
        SetNoteSelected(*note, 0);
}

// Only adds to the selection: notes outside the rectangle keep their state, and notes already
// selected are counted again.
int CPianoRollModel::SelectInRect(const platform::Rect& rect) {
    if (m_scene == nullptr)
        return 0;
    const platform::Rect area = Normalized(rect);
    int count = 0;
    for (const auto& note : m_notes) {
        if (Meets(Normalized(note->GetBounds(*m_scene, nullptr)), area)) {
            note->SetSelected(1);
            ++count;
        }
    }
    return count;
}

void CPianoRollModel::ClearChangedFlags() {
    for (const auto& note : m_notes)
        note->ClearChangedFlag();
}

// Without a document there are no messages to mark, so only the symbol's own flag changes.
void CPianoRollModel::SetNoteSelected(CPianoRollEventCtrl& note, int state) {
    if (m_song.Document() == nullptr) {
        note.SetSelected(state);
        return;
    }
    note.SetNoteSelected(state, m_song.GetCurrentTrack(), m_song.GetMusicScore().Selection());
}

void CPianoRollModel::CopyNoteToPreview(const CPianoRollEventCtrl& note) {
    const midi::CMidiTrack* track = CurrentTrack();
    if (const midi::CNoteOnMessage* message = track != nullptr ? note.FindNoteOn(*track) : nullptr)
        m_audition.SetPreviewNote(*message);
}

// Each selected note tightens the deltas left by the ones before. At ticks 100 and 40, a delta of
// -120 becomes -100 and then -40; at keys 60 and 125, a key delta of 5 ends as 2. With keys within
// 0..127 each allowed range contains zero, so a later note cannot widen an earlier limit.
void CPianoRollModel::LimitSelectionMove(int& tickDelta, int& keyDelta) const {
    for (const auto& note : m_notes) {
        if (note->GetSelected() == 0)
            continue;
        tickDelta = std::max(tickDelta, -note->GetTick());
        keyDelta = std::clamp(keyDelta, -note->GetKey(), 127 - note->GetKey());
    }
}
