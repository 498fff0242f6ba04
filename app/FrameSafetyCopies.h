#pragma once

#include "app/backup/ProgramException.h"

#include <QTimer>

class CShellServices;

// The main frame's safety copies of a song with changes: every five minutes
// once started (when the settings ask for them), the temporary copy that a
// later start offers back after a crash and a timestamped backup, and the
// temporary copy written when the session ends from outside. The frame owns it.
// User-interface thread only.
class CFrameSafetyCopies {
public:
    CFrameSafetyCopies(CShellServices& services, CProgramException::SongWriter writeSong);
    CFrameSafetyCopies(const CFrameSafetyCopies&) = delete;
    CFrameSafetyCopies& operator=(const CFrameSafetyCopies&) = delete;

    // The timed copies from now on.
    void Start();
    // Both copies, when the song has changes and the settings ask for them.
    void Write();
    // The changes since the last timed copy are kept for the next start to
    // offer, whether or not the timed copies are on.
    void KeepChanges();
    // The backup keeper of the song.
    CProgramException& Backups() { return m_backup; }

private:
    CShellServices& m_services;
    CProgramException m_backup;
    QTimer m_timer;
};
