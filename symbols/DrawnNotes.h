#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <map>

namespace midi {
class CNoteOnMessage;
}

// Where one view last drew the notes of the song's tracks, as numbered digits
// and as staff heads, in that view's coordinates: what its hit tests and the
// symbols placed at its notes read. Each view keeps its own, since the scroll
// view, the page view and a print draw the same notes in their own places, and
// none is kept in the notes, which the undo history and the player share.
//
// A note is named by its track and event index, and the message drawn there is
// kept beside its rectangle: a track that no longer holds that message at that
// index (an edit moved or removed it) finds nothing until the view draws it
// again. The view drops what it drew before as it draws afresh.
// User-interface thread only.
class CDrawnNotes {
public:
    enum class Kind : std::uint8_t { kNumbered, kStaff };

    void Record(Kind kind, int track, int event, const midi::CNoteOnMessage& note, const platform::Rect& rect);
    // The rectangle the note at the track's event was drawn in; empty when
    // it was not drawn, or when `note` (the message the track holds there now)
    // is not the message drawn.
    platform::Rect Find(Kind kind, int track, int event, const midi::CNoteOnMessage* note) const;
    // Whether the point lies in the rectangle Find gives.
    bool Contains(Kind kind, int track, int event, const midi::CNoteOnMessage* note, int x, int y) const {
        return Find(kind, track, event, note).Contains(x, y);
    }
    // Everything drawn of the track goes, before its rows are drawn again.
    void ForgetTrack(int track);
    void Clear() { m_notes.clear(); }

private:
    struct Key {
        std::int32_t track;
        std::int32_t event;
        Kind kind;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Drawn {
        const midi::CNoteOnMessage* note;
        platform::Rect rect;
    };
    std::map<Key, Drawn> m_notes;
};
