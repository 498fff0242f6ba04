#pragma once

#include <functional>
#include <vector>

class CSongDocument;
class Global;

// Score quantisation of chosen tracks of the document's song, as the user asks
// for it in the quantisation dialog, and the one backup warning of the run.
// User-interface thread only, as the document.
class CScoreQuantizer {
public:
    // refreshScore shows the quantised notes (all visible tracks).
    CScoreQuantizer(Global& global, CSongDocument& document, std::function<void()> refreshScore);

    // True the first time it is asked in the program's run: the user is then to
    // be warned to back the song up, whatever the answer.
    bool TakeBackupWarning();
    // Quantises the tracks (song indices, in order) with the application
    // state's quantise options as one undo step: every track copied for the
    // edit, each quantised, the score refreshed, then the step. A failure raises
    // and leaves every track and the undo history as they were.
    void Quantize(const std::vector<int>& tracks);

private:
    Global& m_global;
    CSongDocument& m_document;
    std::function<void()> m_refreshScore;
    bool m_backupWarned = false;
};
