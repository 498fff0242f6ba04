#pragma once

#include "model/SongEdit.h"

#include <QString>

#include <memory>

// The one edit of a song held open across the user's actions, for a long
// gesture that is to be one undo step: a recording, a symbol drag, a dialog's
// live preview, lyrics typed a piece at a time. Its holder names it by its
// address and takes its tracks from it afresh on every action, so that no
// pointer into it outlives the edit. The owner of the song records it before
// any other edit begins; so nothing else is committed while it is open, and
// dropping it loses no change but its own.
//
// A holder that asks while another's edit is open either has that one
// recorded first (Hold: a user's command) or is told to wait (HoldIfFree: what
// may come at any time, such as a recording's notes).
//
// User-interface thread, like the song.
class CLastingEdit {
public:
    explicit CLastingEdit(CEditRecorder& recorder) : m_recorder(recorder) {}
    CLastingEdit(const CLastingEdit&) = delete;
    CLastingEdit& operator=(const CLastingEdit&) = delete;

    // The holder's edit of the song, begun on the first ask; another holder's
    // open edit is recorded first.
    CSongEdit& Hold(const void* holder, CMusicScore& song, const QString& what = QString());
    // The same, or null while another holder's edit is open.
    CSongEdit* HoldIfFree(const void* holder, CMusicScore& song, const QString& what = QString());
    bool IsOpen() const { return m_edit != nullptr; }
    bool IsHeldBy(const void* holder) const { return m_edit != nullptr && m_holder == holder; }
    // Records the open edit as one undo step; nothing when none is open.
    void Commit();
    // Records the holder's edit; nothing when it holds none.
    void Commit(const void* holder);
    // Puts the song back as the holder's edit found it; nothing when it holds none.
    void Drop(const void* holder);

private:
    CEditRecorder& m_recorder;
    std::unique_ptr<CSongEdit> m_edit;
    const void* m_holder = nullptr;
};
