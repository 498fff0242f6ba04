#include "shell/ScoreQuantizer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include <stdexcept>
#include <utility>

CScoreQuantizer::CScoreQuantizer(Global& global, CSongDocument& document, std::function<void()> refreshScore)
    : m_global(global), m_document(document), m_refreshScore(std::move(refreshScore)) {}

bool CScoreQuantizer::TakeBackupWarning() { return !std::exchange(m_backupWarned, true); }

void CScoreQuantizer::Quantize(const std::vector<int>& tracks) {
    CMusicScore& song = m_document.Song();
    std::vector<CMusicScore::TrackPtr> own;
    own.reserve(static_cast<std::size_t>(song.GetTrackCount()));
    for (int t = 0; t < song.GetTrackCount(); ++t)
        own.push_back(song.ShareTrack(t));
    try {
        song.CopyAllTracksForEdit();
        for (const int index : tracks) {
            midi::CMidiTrack* track = song.GetTrack(index);
            if (track == nullptr)
                throw std::out_of_range("no such track to quantise");
            m_global.QuantizeTrack(*track);
        }
    } catch (...) {
        // Tracks quantised before the failure must not stay changed without a step.
        for (std::size_t t = 0; t < own.size(); ++t)
            song.PutTrackBack(static_cast<int>(t), std::move(own[t]));
        throw;
    }
    if (m_refreshScore)
        m_refreshScore();
    m_document.Undo().AddStep(song, QString());
}
