/*
 * Answers questions about the installed document and its song, and sorts file paths by their
 * ending. Song queries go through OpenDocument and so raise an exception without a document, while
 * OpenSong and the modified flag tolerate its absence. Queries of the current track share one
 * clamped index, so a stale index in the song does not reach outside the track list.
 */
#include "shell/SongAccess.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"

#include <algorithm>
#include <stdexcept>

int GetFileKind(const QString& path) {
    struct Ending {
        const char* text;
        int kind;
    };
    static constexpr Ending kEndings[] = {
        {".mid", kFileMidi}, {".midi", kFileMidi}, {".jp", kFileScore}, {".jpx", kFileScoreX}, {".sy", kFileStyle}};
    for (const Ending& ending : kEndings) {
        // The whole ending has to match, so ".midi" needs its own entry besides ".mid"; "a.MID"
        // and "a.jp860" match none and give kFileOther.
        if (path.endsWith(QLatin1String(ending.text), Qt::CaseSensitive))
            return ending.kind;
    }
    return kFileOther;
}

CSongDocument& CSongAccess::OpenDocument() const {
    if (m_values.document == nullptr)
        throw std::logic_error("no document is open");
    return *m_values.document;
}

CMusicScore* CSongAccess::OpenSong() const {
    return m_values.document != nullptr ? &m_values.document->Song() : nullptr;
}

std::int32_t CSongAccess::IsModified() const { return Document() != nullptr && Document()->IsModified() ? 1 : 0; }

void CSongAccess::SetModified(std::int32_t flag) {
    if (Document() != nullptr)
        Document()->SetModified(flag != 0);
}

CMusicScore& CSongAccess::GetMusicScore() const { return OpenDocument().Song(); }

const CMeasureInfo& CSongAccess::GetMeasureInfo() const { return GetMusicScore().GetMeasureInfo(); }

int CSongAccess::GetPPQ() const { return GetMusicScore().GetPPQ(); }

int CSongAccess::CurrentTrackIndex() const {
    CMusicScore& song = GetMusicScore();
    const int count = song.GetTrackCount();
    if (count == 0) {
        song.ClearCurrentTrack();
        return -1;
    }
    // With three tracks a stored index of 7 yields 2; the clamped value is not written back to the
    // song.
    return std::clamp(song.GetCurrentTrack(), 0, count - 1);
}

const midi::CMidiTrack* CSongAccess::GetCurrentTrack() const { return GetMusicScore().GetTrack(CurrentTrackIndex()); }

midi::CMidiTrack* CSongAccess::GetCurrentTrackDerived() const {
    return GetMusicScore().DerivedTrack(CurrentTrackIndex());
}

const midi::CMidiTrack* CSongAccess::GetTrack(int index) const {
    const CMusicScore& song = GetMusicScore();
    return index < 0 || index >= song.GetTrackCount() ? nullptr : song.GetTrack(index);
}

bool CSongAccess::IsCurrentTrackDrum() const {
    const midi::CMidiTrack* track = GetCurrentTrack();
    // Channels count from 0 here, so 9 is channel 10, the General MIDI drum channel.
    return track != nullptr && track->GetChannel() == 9;
}

// A negative measure is read as measure 0.
int CSongAccess::GetMeasureKey(int measure) const { return GetMeasureInfo().GetKey(std::max(measure, 0)); }
