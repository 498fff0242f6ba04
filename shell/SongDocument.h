#pragma once

#include "fileio/SongContent.h"
#include "model/LastingEdit.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"

#include <memory>
#include <optional>
#include <vector>

class CDocumentObserver;

// The open song with everything that belongs to it: the records its file carries
// beside it (play ranges, paper, instrument groups, accompaniment) and its undo
// history. The main frame owns the one document and installs it in the
// application state, whose song accessors reach it. User-interface thread only.
//
// Every change of the song is an edit of the document (Edit): committed, it is
// one undo step and the observer is told once, with what changed.
class CSongDocument final : public CEditRecorder {
public:
    // An edit of the song, for the caller to take tracks from and commit. The
    // lasting edit, when one is open, is recorded first.
    CSongEdit Edit(QString what = QString()) {
        CommitLastingEdit();
        return CSongEdit(Song(), *this, std::move(what));
    }
    // The edit left open across the user's actions by a long gesture (see
    // CLastingEdit): recorded before any other edit, step through the history,
    // replacement or clearing of the song.
    CLastingEdit& Lasting() { return m_lasting; }
    const CLastingEdit& Lasting() const { return m_lasting; }
    // The holder's lasting edit of the song (CLastingEdit::Hold).
    CSongEdit& LastingEdit(const void* holder, const QString& what = QString()) {
        return m_lasting.Hold(holder, Song(), what);
    }
    // Records the lasting edit as one undo step; nothing when none is open.
    void CommitLastingEdit() { m_lasting.Commit(); }
    // Told after every committed edit and of the modified flag (not owned; null for none).
    void SetObserver(CDocumentObserver* observer) { m_observer = observer; }
    // While one lives, committed edits are recorded step by step and the
    // observer is told once, when the last one ends, of all they changed: for
    // a command that records several steps over rows a refresh would rebuild.
    class CNotifyOnce {
    public:
        explicit CNotifyOnce(CSongDocument& document);
        ~CNotifyOnce();
        CNotifyOnce(const CNotifyOnce&) = delete;
        CNotifyOnce& operator=(const CNotifyOnce&) = delete;

    private:
        CSongDocument& m_document;
    };
    // The observer told (the score refreshed), then one undo step and the song
    // modified.
    void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) override;
    // One step back (or forward) through the undo history, the accompaniment
    // record (plan, styles, intro and ending) going with the song, told to the observer
    // as an edit of what the step changed: the tracks that are other objects
    // than before, or the whole song when the track count, the conductor track,
    // the number of measures or the instrument groups differ. The option to
    // bracket all tracks without groups stays as it is. False when there was no step to take.
    bool StepThroughHistory(bool redo);
    // The instrument groups replaced as one edit of the song (the whole song
    // redrawn); nothing when they are the same.
    void EditGroups(const CInstrumentGroups& groups, const QString& what = QString());
    // The accompaniment's style list replaced as one edit of the song;
    // nothing when it is the same.
    void EditStyleMeterFiles(const std::vector<midi::MeterStyleRef>& files, const QString& what = QString());
    // Whether the song changed since it was opened, made or saved; setting it
    // tells the observer, whose backup keeper follows the changes.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);

    CMusicScore& Song() { return *m_content.song; }
    const CMusicScore& Song() const { return *m_content.song; }
    CUndoManager& Undo() { return m_undo; }
    midi::CPlayRanges& PlayRanges() { return m_content.playRanges; }
    CPageSize& Paper() { return m_content.paper; }
    const CPageSize& Paper() const { return m_content.paper; }
    CInstrumentGroups& Groups() { return m_content.groups; }
    const CInstrumentGroups& Groups() const { return m_content.groups; }
    midi::CSongAccompaniment& Accompaniment() { return m_content.accompaniment; }
    // The parts a score file writes and reads beside the song.
    ScoreFileParts Parts(CPluginHost* pluginHost) { return m_content.Parts(pluginHost); }

    // A read or imported song with its records takes the place of the open ones;
    // the undo history is emptied, so that it starts again with the new song.
    void Replace(SongContent&& content);
    // The undo history starts again, with the song as it is now as its first
    // step (a new, opened or imported song); the modified flag stays as it is.
    void StartHistory();
    // A new song of one track, titled as the interface names untitled songs.
    void NewSong();
    // Opening a MIDI file, around the first analysis, which the window layer runs
    // between them. Before it: the read song prepared, its drum tracks given the
    // percussion clef, its notation, every track shown (track 1 current).
    void PrepareReadMidiSong();
    // After it: the bar lines, the play ranges, the lyrics, track names when there
    // are several parts, the key when it is to be chosen, the channels, the
    // markers. The caller starts the history once the pages are laid out.
    void FinishReadMidiSong(bool chooseKey);
    // Empties the song (the object stays), its undo history and the records that
    // belong to one song alone: play ranges, instrument groups and the accompaniment
    // record (plan, styles, intro and ending). The paper stays the user's.
    void Clear();

private:
    // A record kept beside the song changed as one edit of the whole song.
    template <class Change>
    void EditBesideSong(const QString& what, Change change) {
        CSongEdit edit = Edit(what);
        edit.Song();
        change();
        edit.Commit();
    }
    // The accompaniment record for a step about to be recorded.
    std::shared_ptr<const CUndoStepRecord> AccompanimentStep() const;
    // The read or new song's title, where it names none, in the interface's language.
    void NameUntitledSong();

    SongContent m_content;
    CUndoManager m_undo;
    CDocumentObserver* m_observer = nullptr;
    bool m_modified = false;
    // The notify-once batches alive, and what their edits changed so far.
    int m_notifyOnceDepth = 0;
    std::optional<SongEditScope> m_pendingScope;
    // Last, so that an edit still open goes before the song it would put back.
    CLastingEdit m_lasting{*this};
};
