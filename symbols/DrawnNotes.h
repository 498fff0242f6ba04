#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <map>

namespace midi {
class CMidiEvent;
}

// Where one view last drew the notes of the song's tracks, as numbered digits
// and as staff heads, in that view's coordinates: what its hit tests and the
// symbols placed at its notes read. Each view keeps its own, since the scroll
// view, the page view and a print draw the same notes in their own places, and
// none is kept in the notes, which the undo history and the player share.
//
// A note is named by its track and event index, and the tick and key of the
// note drawn there are kept beside its rectangle: where the track no longer
// holds a note-on of that tick and key at that index (an edit moved, removed
// or changed it), nothing is found until the view draws it again. An edit that
// only copies the track, or changes what does not move the note (its
// velocity), leaves it found. The view drops what it drew before as it draws
// afresh. User-interface thread only.
class CDrawnNotes {
public:
    enum class Kind : std::uint8_t { kNumbered, kStaff };

    // The note-on of the event was drawn in the rectangle; any other event is
    // passed over.
    void Record(Kind kind, int track, int event, const midi::CMidiEvent& note, const platform::Rect& rect);
    // The rectangle the note at the track's event was drawn in; empty when it
    // was not drawn, or when `now` (what the track holds at the event now,
    // null for nothing) is not a note-on of the tick and key drawn.
    platform::Rect Find(Kind kind, int track, int event, const midi::CMidiEvent* now) const;
    // Whether the point lies in the rectangle Find gives.
    bool Contains(Kind kind, int track, int event, const midi::CMidiEvent* now, int x, int y) const {
        return Find(kind, track, event, now).Contains(x, y);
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
        std::int32_t tick;
        std::int32_t key;
        platform::Rect rect;
    };
    std::map<Key, Drawn> m_notes;
};
