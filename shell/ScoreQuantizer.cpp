/*
 * Passes chosen tracks to the shared quantisation inside a single document edit, and keeps the
 * flag behind the one-time backup warning.
 */
#include "shell/ScoreQuantizer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/TrackQuantization.h"
#include "shell/SongDocument.h"

#include <stdexcept>
#include <utility>

CScoreQuantizer::CScoreQuantizer(CTrackQuantization& quantization, CSongDocument& document)
    : m_quantization(quantization), m_document(document) {}

bool CScoreQuantizer::TakeBackupWarning() { return !std::exchange(m_backupWarned, true); }

void CScoreQuantizer::Quantize(const std::vector<int>& tracks) {
    CSongEdit edit = m_document.Edit();
    for (const int index : tracks) {
        midi::CMidiTrack* track = edit.Track(index);
        // Throwing here skips Commit, so tracks already quantised in this loop are not kept
        // either.
        if (track == nullptr)
            throw std::out_of_range("no such track to quantise");
        m_quantization.QuantizeTrack(*track, edit.Song().Selection());
    }
    edit.Commit();
}
