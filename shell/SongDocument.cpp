#include "shell/SongDocument.h"

void CSongDocument::Replace(SongContent&& content) {
    m_content = std::move(content);
    m_undo.Reset();
}

void CSongDocument::Clear() {
    Song().ClearTracks();
    Song().SetVisibleTracks({});
    m_undo.Reset();
    m_content.playRanges = midi::CPlayRanges();
    m_content.groups = CInstrumentGroups();
    m_content.chords.GetSectionPlan().clear();
}
