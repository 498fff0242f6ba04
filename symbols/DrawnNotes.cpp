#include "symbols/DrawnNotes.h"

#include <limits>

void CDrawnNotes::Record(Kind kind, int track, int event, const midi::CNoteOnMessage& note,
                         const platform::Rect& rect) {
    m_notes.insert_or_assign(Key{track, event, kind}, Drawn{&note, rect});
}

platform::Rect CDrawnNotes::Find(Kind kind, int track, int event, const midi::CNoteOnMessage* note) const {
    const auto found = m_notes.find(Key{track, event, kind});
    if (found == m_notes.end() || note == nullptr || found->second.note != note)
        return {};
    return found->second.rect;
}

void CDrawnNotes::ForgetTrack(int track) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    m_notes.erase(m_notes.lower_bound(Key{track, kMin, Kind::kNumbered}),
                  m_notes.lower_bound(Key{track + 1, kMin, Kind::kNumbered}));
}
