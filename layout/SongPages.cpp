/*
 * Keeps a song's layout records attached to the song: SongPages makes them on first request, and
 * CloneFor builds a fresh set for another song and fills it through CopyFrom.
 */
#include "layout/SongPages.h"

#include "model/MusicScore.h"

CSongPages::CSongPages(CMusicScore& song) : m_title(CPageRecordsDoor(song).TitleTexts(), m_pagesUndo.GetParams()) {
    m_title.SetItemDefaults(song);
}

std::unique_ptr<CSongPageRecords> CSongPages::CloneFor(CMusicScore& song) const {
    auto copy = std::make_unique<CSongPages>(song);
    copy->CopyFrom(*this);
    return copy;
}

void CSongPages::CopyFrom(const CSongPageRecords& other) {
    const auto* pages = dynamic_cast<const CSongPages*>(&other);
    if (pages == nullptr) {
        // The song copies its texts first; the labels show them.
        m_title.ApplyTexts();
        return;
    }
    m_pagesUndo.CopyFrom(pages->m_pagesUndo);
    m_title.CopyFrom(pages->m_title);
    m_pageNumber = pages->m_pageNumber;
    m_trackName = pages->m_trackName;
}

void CSongPages::OnTracksCleared() {
    m_trackName.SetShowTrackNames(0);
    m_pagesUndo.ClearPages();
}

// Records that are absent or of another type both fail the cast, and a new set replaces them.
CSongPages& SongPages(CMusicScore& song) {
    const CPageRecordsDoor door(song);
    if (auto* pages = dynamic_cast<CSongPages*>(door.Records()))
        return *pages;
    auto pages = std::make_unique<CSongPages>(song);
    // Taken before the move, which leaves the pointer empty while the object keeps its address.
    CSongPages& result = *pages;
    door.SetRecords(std::move(pages));
    return result;
}
