#pragma once

#include <vector>

class CSongDocument;
class CTrackQuantization;

// Score quantisation of chosen tracks of the document's song, as the user asks
// for it in the quantisation dialog, and the one backup warning of the run.
// User-interface thread only, as the document.
class CScoreQuantizer {
public:
    CScoreQuantizer(CTrackQuantization& quantization, CSongDocument& document);

    // True the first time it is asked in the program's run: the user is then to
    // be warned to back the song up, whatever the answer.
    bool TakeBackupWarning();
    // The quantisation whose options it quantises with.
    CTrackQuantization& Quantization() const { return m_quantization; }
    // Quantises the tracks (song indices, in order) with the quantisation's
    // options as one edit of the document. A failure raises
    // and leaves every track and the undo history as they were.
    void Quantize(const std::vector<int>& tracks);

private:
    CTrackQuantization& m_quantization;
    CSongDocument& m_document;
    bool m_backupWarned = false;
};
