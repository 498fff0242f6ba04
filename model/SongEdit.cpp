#include "model/SongEdit.h"

#include "model/MidiTrack.h"
#include "model/TrackSettling.h"

#include <algorithm>
#include <stdexcept>

CSongEdit::CSongEdit(CMusicScore& song, CEditRecorder& recorder, QString what)
    : m_song(song), m_recorder(recorder), m_what(std::move(what)) {
    ++m_song.m_openEdits;
}

CSongEdit::~CSongEdit() {
    --m_song.m_openEdits;
    if (m_done)
        return;
    if (m_before != nullptr) {
        m_song.CopyFrom(*m_before);
        return;
    }
    for (auto& [index, track] : m_originals)
        m_song.PutTrackBack(index, std::move(track));
    // The originals kept their marks; the copies' go with them.
    m_song.Selection().KeepTracks(m_song);
}

void CSongEdit::RequireOpen() const {
    if (m_done)
        throw std::logic_error("a committed song edit changes nothing more");
}

bool CSongEdit::IsCopy(const midi::CMidiTrack* track) const {
    return std::find(m_copies.begin(), m_copies.end(), track) != m_copies.end();
}

void CSongEdit::KeepOriginal(int index) {
    // Once the whole song is kept, the track list it keeps puts every track back.
    if (m_before == nullptr)
        m_originals.emplace_back(index, m_song.ShareOwnTrack(index));
}

midi::CMidiTrack* CSongEdit::Track(int index, bool withSymbolEvents) {
    RequireOpen();
    midi::CMidiTrack* held = m_song.OwnTrack(index);
    if (held == nullptr || IsCopy(held))
        return held;
    KeepOriginal(index);
    const CMusicScore::SharedTrack original = m_song.ShareTrack(index);
    m_song.CopyTrackForEdit(index, withSymbolEvents);
    m_copies.push_back(m_song.OwnTrack(index));
    m_song.Selection().CarryOver(*original, *m_copies.back(), withSymbolEvents);
    return m_copies.back();
}

midi::CMidiTrack* CSongEdit::CurrentTrack(bool withSymbolEvents) {
    RequireOpen();
    const int index = m_song.GetCurrentTrack();
    const midi::CMidiTrack* held = m_song.OwnTrack(index);
    if (withSymbolEvents || held == nullptr || IsCopy(held))
        return Track(index, withSymbolEvents);
    KeepOriginal(index);
    const CMusicScore::SharedTrack original = m_song.ShareTrack(index);
    m_copies.push_back(m_song.CopyCurrentTrackForEdit());
    m_song.Selection().CarryOver(*original, *m_copies.back(), false);
    return m_copies.back();
}

void CSongEdit::AllTracks() {
    RequireOpen();
    if (!m_copies.empty()) {
        for (int i = 0; i < m_song.GetTrackCount(); ++i)
            Track(i, true);
        return;
    }
    std::vector<CMusicScore::SharedTrack> originals;
    for (int i = 0; i < m_song.GetTrackCount(); ++i) {
        KeepOriginal(i);
        originals.push_back(m_song.ShareTrack(i));
    }
    m_song.CopyAllTracksForEdit();
    for (int i = 0; i < m_song.GetTrackCount(); ++i) {
        m_copies.push_back(m_song.OwnTrack(i));
        m_song.Selection().CarryOver(*originals[static_cast<std::size_t>(i)], *m_copies.back(), true);
    }
}

CSongWriter CSongEdit::Content() {
    Song();
    return CSongWriter(m_song);
}

CMusicScore& CSongEdit::Song() {
    RequireOpen();
    if (m_before == nullptr) {
        m_before = std::make_unique<CMusicScore>();
        m_before->CopyFrom(m_song);
        // The tracks copied so far go back as the song held them before.
        for (auto& [index, track] : m_originals)
            m_before->PutTrackBack(index, std::move(track));
        m_originals.clear();
    }
    return m_song;
}

std::optional<TickSpan> CSongEdit::SettleChangedTracks(const std::optional<TickSpan>& changed) {
    std::optional<TickSpan> spelled;
    // The shown tracks, as the analysis reads no other: a hidden one is
    // settled by the edit that shows it.
    const std::vector<int> shown = m_song.GetVisibleTracks();
    for (const int i : shown) {
        const midi::CMidiTrack* track = m_song.GetTrack(i);
        if (track == nullptr || (m_before == nullptr && !IsCopy(track)))
            continue;
        // A copy of a settled track needs looking at only where the edit changed it.
        const auto original = std::find_if(m_originals.begin(), m_originals.end(),
                                           [i](const auto& kept) { return kept.first == i; });
        const bool needs = changed.has_value() && m_before == nullptr && original != m_originals.end()
                               ? midi::NeedsSettling(*track, *original->second, *changed)
                               : midi::NeedsSettling(*track);
        if (!needs)
            continue;
        // A track the edit made, or its copy, is settled in place: pointers
        // to it stay good; one a snapshot shares is copied first.
        midi::CMidiTrack* settled = IsCopy(track) || m_song.HoldsAlone(i) ? m_song.OwnTrack(i) : Track(i);
        if (const std::optional<TickSpan> span = midi::Settle(*settled))
            spelled = spelled.has_value() ? (*spelled |= *span) : *span;
    }
    return spelled;
}

void CSongEdit::Commit() {
    if (m_done || !HasChanges())
        return;
    SongEditScope scope;
    scope.wholeSong = m_before != nullptr;
    // The notation the edit changed, found before the settling (which spells
    // notes, never moves them).
    std::optional<TickSpan> changed;
    if (!scope.wholeSong) {
        std::vector<std::pair<const midi::CMidiTrack*, const midi::CMidiTrack*>> versions;
        for (const auto& [index, original] : m_originals)
            versions.emplace_back(original.get(), m_song.GetTrack(index));
        changed = ChangedNotationTicks(versions);
    }
    const std::optional<TickSpan> spelled = SettleChangedTracks(changed);
    m_done = true;
    for (int i = 0; i < m_song.GetTrackCount(); ++i) {
        if (IsCopy(m_song.GetTrack(i))) {
            scope.tracks.push_back(i);
            // The marks of the events and symbols the edit deleted go.
            m_song.Selection().KeepLiveObjects(*m_song.GetTrack(i));
        }
    }
    // So do the marks of the tracks the edit replaced or removed.
    m_song.Selection().KeepTracks(m_song);
    m_song.DropGoneDerived();
    if (!scope.wholeSong) {
        scope.ticks = changed;
        // Notes the settling spelled again changed with the edit's own.
        if (scope.ticks.has_value() && spelled.has_value())
            *scope.ticks |= *spelled;
    }
    // What the song was is no longer needed; the undo history keeps it.
    m_before.reset();
    m_originals.clear();
    m_copies.clear();
    m_recorder.RecordEdit(m_song, m_what, scope);
}

void SongEditScope::Merge(const SongEditScope& other) {
    wholeSong = wholeSong || other.wholeSong;
    for (const int track : other.tracks) {
        if (std::find(tracks.begin(), tracks.end(), track) == tracks.end())
            tracks.push_back(track);
    }
    if (ticks.has_value() && other.ticks.has_value())
        *ticks |= *other.ticks;
    else
        ticks.reset();
}
