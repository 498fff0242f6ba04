#pragma once

#include "model/MidiTrack.h"
#include "platform/Rect.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDrawnNotes;
class CSongAccess;
class CWorkState;
namespace midi {
class CNoteOnMessage;
}

// The selected notes: note-ons of one track that commands act on and symbols
// are added at, listed in click order (or event order when collected), with
// the selected flag they carry in the song. User-interface thread only.
class CSelectedNotes {
public:
    CSelectedNotes(const CSongAccess& song, const CWorkState& work) : m_song(song), m_work(work) {}

    // The list; smart adding fills it too (SelectNote).
    const std::vector<midi::NoteRef>& SmartAddNoteList() const { return m_notes; }
    // The note-ons of the edit selection's track in its range (the larger tick
    // excluded); the count.
    int CollectSelectedNotes();
    // The note at the cursor in the current track, with its chord when asked; the count.
    int CollectNotesAtCursor(bool withChord);
    // Deletes the selected notes with their note-offs as one undo step and
    // empties the list. Returns 1.
    int DeleteCollectedNotes();
    // The first selected note that still exists is copied into the preview
    // note; its tick, 0 when there is none.
    int GetFirstSelectedNote(midi::CNoteOnMessage& previewNote) const;
    // On a numbered-notation row: the selected notes (the edit selection's when
    // none are) show the text in place of their digit, or their digit again.
    // Whether a note changed.
    bool SetSelectedNotesText(bool set, const QString& text);
    // On a staff row: the selected notes (the edit selection's when none are)
    // take the head type (0 by the value, 1 a cross, 2 a diamond). Whether a
    // note changed.
    bool SetSelectedNotesHeadType(std::int32_t type);
    // The note-on a listed note names; null when its indices no longer name
    // one, as after an edit that removed or moved it.
    midi::CNoteOnMessage* GetListedNote(const midi::NoteRef& ref) const;
    // Sets or clears the selected flag of a note-on.
    void SelectNoteEvent(int track, int event, bool selected);
    // Marks and lists a clicked note: with appending (Ctrl held) after the listed
    // ones, else in place of them; a note of another track starts the list
    // afresh. The list's new length; 0 for a negative track.
    int SelectNote(int track, int event, bool appending);
    // Empties the list; the notes keep their selected flags.
    void ForgetNotes() { m_notes.clear(); }
    // Unmarks and forgets the listed notes; with none listed, the current
    // track's events lose their selected flag.
    void ClearSelectedNotes();
    // Where a view (its store given) drew a listed note in the active row kind;
    // empty when the note is gone, was not drawn there or the row kind is
    // neither.
    platform::Rect GetNoteRect(int index, const CDrawnNotes& drawn) const;

    // The list as one value, saved and restored as a whole.
    using Values = std::vector<midi::NoteRef>;
    const Values& GetValues() const { return m_notes; }
    void SetValues(const Values& values) { m_notes = values; }

private:
    // The change on every selected note while the row kind is active, the
    // edit selection's notes listed first when none are. Whether one changed.
    template <class Change> bool ChangeSelectedNotes(std::int32_t rowKind, const Change& change);

    const CSongAccess& m_song;
    const CWorkState& m_work;
    std::vector<midi::NoteRef> m_notes;
};
