#pragma once

#include "layout/PageNumber.h"
#include "layout/PagesUndo.h"
#include "layout/Title.h"
#include "layout/TrackName.h"
#include "model/SongPageRecords.h"

class CMusicScore;

// The page-layout records of one song: its title block (with the items' codes
// and fonts from the start), page-number and track-name settings and its page
// layout record. Undo snapshots keep all of them, so that an edit of any is
// taken back with its step; the title's labels show the texts the song holds.
class CSongPages : public CSongPageRecords {
public:
    explicit CSongPages(CMusicScore& song);

    std::unique_ptr<CSongPageRecords> CloneFor(CMusicScore& song) const override;
    void CopyFrom(const CSongPageRecords& other) override;
    // A song without tracks has no pages and hides its track names.
    void OnTracksCleared() override;
    bool HidesBlankRows() const override { return m_pagesUndo.GetParams().bHideBlankRows != 0; }
    int GetRowSpacing() const override { return m_pagesUndo.GetParams().nRowSpacing; }

    CTitle& GetTitle() { return m_title; }
    CPageNumber& GetPageNumber() { return m_pageNumber; }
    CTrackName& GetTrackName() { return m_trackName; }
    CPagesUndo& GetPagesUndo() { return m_pagesUndo; }

private:
    // Before the title block, which reads its title height.
    CPagesUndo m_pagesUndo;
    CTitle m_title;
    CPageNumber m_pageNumber;
    CTrackName m_trackName;
};

// The song's page records, made the first time they are asked for.
CSongPages& SongPages(CMusicScore& song);
