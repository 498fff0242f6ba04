#include "dialogs/TrackRowRules.h"

#include <algorithm>

namespace tracks {

namespace {
// While the song has at most this many tracks, a new normal track takes the
// channel of its number − 1.
constexpr int kTracksWithOwnChannel = 16;
} // namespace

int NewTrackChannel(int tracksBefore, bool drum) {
    if (drum)
        return kDrumChannel;
    return tracksBefore <= kTracksWithOwnChannel ? tracksBefore - 1 : -1;
}

QString RowCaption(int trackNumber, const QString& name) {
    const QString shown = name.size() >= kLongNameLength ? name.left(kShownNameLength) + QStringLiteral("...") : name;
    if (trackNumber == -1)
        return shown;
    return QStringLiteral(" %1: %2").arg(trackNumber).arg(shown);
}

int ClampCheckState(int& state) {
    if (state < 0 || state > 2)
        state = 0;
    return state;
}

int RowAfterDelete(int currentRow) { return std::max(currentRow - 1, 0); }

} // namespace tracks
