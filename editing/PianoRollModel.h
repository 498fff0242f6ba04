#pragma once

#include "platform/Rect.h"
#include "symbols/PianoRollEventCtrl.h"

#include <QPoint>

#include <memory>
#include <vector>

class CKeyLanes;
class CNoteAudition;
class CNoteInput;
class CSongAccess;
class CSongEdit;
class CSymbolScene;
namespace gdi {
class CDcState;
}
namespace midi {
class CMidiEvent;
class CMidiTrack;
} // namespace midi

// The piano roll's notes: one note symbol per note-on of the current track,
// rebuilt from the track, and every change the roll makes to the track, each
// one undo step through the document's edit path: the notes a gesture moved
// or resized written back, notes deleted, transposed and put in, and the
// selection. Between rebuilds the symbols are the editing state; the roll's
// selection follows the selected flags of the note messages.
//
// The main frame owns the one model and hands it to the piano-roll view; the
// piano-roll view hands it the scene and key lanes the notes are laid out in
// and draws them; without a view the operations at a point find no note and
// put none in. User-interface thread only.
class CPianoRollModel {
public:
    using NoteList = std::vector<std::unique_ptr<CPianoRollEventCtrl>>;

    // What the model reaches; none is owned.
    struct Services {
        const CSongAccess& song;
        CNoteInput& noteInput;
        CNoteAudition& audition;
    };
    explicit CPianoRollModel(const Services& services);
    CPianoRollModel(const CPianoRollModel&) = delete;
    CPianoRollModel& operator=(const CPianoRollModel&) = delete;

    // The view's scene and key lanes (not owned; null takes them away). The
    // notes are rebuilt so that they lie in the new lanes.
    void SetView(const CSymbolScene* scene, const CKeyLanes* lanes);
    bool HasScene() const { return m_scene != nullptr; }
    const CSymbolScene& Scene() const { return *m_scene; }

    // The indices of the track's note-ons from the tick `from` on (any when
    // negative) up to the first event past `to` (when above 0), that event
    // included; their count.
    static int CollectNotes(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices);
    // The note symbols of the track's notes (none without a track).
    void BuildNoteSymbols(const midi::CMidiTrack* track);
    // The symbol takes a note-on's values; false for any other event.
    bool FillNoteSymbol(const midi::CMidiEvent& event, int index, CPianoRollEventCtrl& symbol) const;
    // The notes rebuilt from the song's current track, whether the roll shows or not.
    void Rebuild();

    // Every note at its place in the view's scene that meets the visible
    // area; nothing without a view.
    void DrawNotes(gdi::CDcState& dc, const platform::Rect& visible) const;

    NoteList& Notes() { return m_notes; }
    const NoteList& Notes() const { return m_notes; }
    CPianoRollEventCtrl& Note(int index) { return *m_notes.at(static_cast<std::size_t>(index)); }

    // The selected notes (those a gesture changed), by event index; their
    // count. Each selected note's snapshot is brought up to date.
    int CollectSelection(std::vector<int>& indices);
    int CollectChangedSelection(std::vector<int>& indices);
    int CountSelected() const;
    // The first note whose bounds hold the point, and whether it is
    // selected; -1 for none.
    int HitTestNote(QPoint point, bool* selected = nullptr) const;
    bool IsOverNote(QPoint point) const { return HitTestNote(point) >= 0; }

    // The notes a gesture changed written back into the current track with
    // all their other properties, as one undo step, the last of them heard.
    // The number written back.
    int CommitEdits();
    // The note under the point deleted, or the whole selection when it is
    // selected, as one undo step: 2; 0 when no note is there.
    int DeleteAtPoint(int x, int y);
    // The first selected score symbol of the visible tracks deleted from its
    // own track (1), else the selected notes (their count), as one undo step.
    int DeleteSelected();
    // The selected notes moved by the semitones, no key past 0..127, as one
    // undo step; their count.
    int TransposeSelected(int semitones);
    // A note of the input duration less a tick at the grid tick under x, in the
    // lane under y (key 60 off the lanes), as one undo step, and heard.
    void InsertNoteAt(int x, int y);

    // Every note selected (deselected), with its note-on.
    void SelectAll();
    void DeselectAll();
    // The notes that meet the rectangle selected (the symbols only); their count.
    int SelectInRect(const platform::Rect& rect);
    void ClearChangedFlags();
    // The note and its note-on in the current track selected or not.
    void SetNoteSelected(CPianoRollEventCtrl& note, int state);
    // The note's note-on becomes the note being entered; nothing for a note
    // of no event.
    void CopyNoteToPreview(const CPianoRollEventCtrl& note);

    // The deltas cut back so that every selected note stays at tick 0 or
    // later with its key in 0..127.
    void LimitSelectionMove(int& tickDelta, int& keyDelta) const;

private:
    const midi::CMidiTrack* CurrentTrack() const;
    int CurrentTrackIndex() const;
    // Collects the selected notes, all or only those changed, sorted by event index.
    int Collect(std::vector<int>& indices, bool changedOnly);
    // The selected notes' event indices.
    std::vector<int> SelectedEventIndices();
    // The note-ons (with their note-offs) deleted from the current track, the
    // highest event index first, as one undo step; false when none was.
    bool RemoveNotes(const std::vector<int>& eventIndices);
    // The edit committed and the notes rebuilt from the track it left.
    void Finish(CSongEdit& edit);

    const CSongAccess& m_song;
    CNoteInput& m_noteInput;
    CNoteAudition& m_audition;
    const CSymbolScene* m_scene = nullptr;
    const CKeyLanes* m_lanes = nullptr;
    NoteList m_notes;
};
