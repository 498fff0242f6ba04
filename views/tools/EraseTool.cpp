/*
 * Removes the symbol or note that a press lands on. Moves keep the hover marks up to date, and
 * both the cursor's shape and the decision to try an erase rest on them. EraseAt then hit-tests
 * the press point itself and removes at most one item through an edit of the document.
 */
#include "views/tools/EraseTool.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "views/ProgramCursors.h"

CScoreTool::PressEnd CEraseTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const {
    // A press on another track's row only makes that track current.
    if (trackChanged) {
        host.Redraw();
        return PressEnd::kSettled;
    }
    const ScorePointer& pointer = host.Pointer();
    if (pointer.noteHover == 0 && pointer.symbolHover == 0)
        return PressEnd::kEnded;
    EraseAt(host, event.point);
    return PressEnd::kSettled;
}

void CEraseTool::EraseAt(CScoreToolHost& host, QPoint point) const {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr)
        return;
    CMusicScore& song = document->Song();
    const ScoreHit symbol = host.SymbolAt(point);
    CSongEdit edit = document->Edit();
    // A negative index or an unknown track means the symbol is not taken from a track; it is then
    // offered to the host below.
    if (symbol.symbol != nullptr && song.GetTrack(symbol.track) != nullptr && symbol.index >= 0) {
        // The edit is asked for its current track next, so the track that was hit must be current
        // first, or the index would be applied to another one.
        song.SetCurrentTrack(symbol.track);
        midi::CMidiTrack* edited = edit.CurrentTrack();
        // With four symbols the valid indices are 0 to 3; an index of 4 returns without a commit.
        if (edited == nullptr || symbol.index >= static_cast<int>(edited->GetSymbols().size()))
            return;
        edited->Symbols().Delete(symbol.index);
        edit.Commit();
        return;
    }
    if (symbol.symbol != nullptr && host.RemoveOwnSymbol(*symbol.symbol, edit)) {
        edit.Commit();
        return;
    }
    // Also reached when a symbol was hit but the host did not remove it, so a note under the same
    // point can still go.
    const ScoreHit note = host.NoteAt(point);
    if (!note.found || note.index < 0 || song.GetTrack(note.track) == nullptr)
        return;
    song.SetCurrentTrack(note.track);
    midi::CMidiTrack* edited = edit.CurrentTrack();
    if (edited == nullptr || note.index >= static_cast<int>(edited->GetEvents().size()))
        return;
    edited->Events().DeleteNote(note.index);
    edit.Commit();
}

void CEraseTool::Released(CScoreToolHost& host, const ScoreMouseEvent&) const { host.UpdateToolButtons(); }

void CEraseTool::Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    UpdateHover(host, event.point);
    host.HoverChanged();
}

std::optional<QCursor> CEraseTool::CursorAt(CScoreToolHost& host, QPoint) const {
    const ScorePointer& pointer = host.Pointer();
    return MakeProgramCursor(pointer.noteHover != 0 || pointer.symbolHover != 0 ? ProgramCursor::kEraserOverTarget
                                                                                : ProgramCursor::kEraser);
}
