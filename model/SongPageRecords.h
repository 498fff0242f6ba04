#pragma once

#include <memory>

class CMusicScore;

// The page-layout records a song holds and saves with itself: the title block,
// the page-number and track-name settings and the page layout record. Page
// layout defines them; the song only owns them, lets undo snapshots carry what
// they keep of them, and tells them when its tracks are cleared.
class CSongPageRecords {
public:
    virtual ~CSongPageRecords() = default;

    // New records for another song, holding what an undo snapshot keeps of these.
    virtual std::unique_ptr<CSongPageRecords> CloneFor(CMusicScore& song) const = 0;
    // Takes what an undo snapshot keeps from other records.
    virtual void CopyFrom(const CSongPageRecords& other) = 0;
    virtual void OnTracksCleared() = 0;
    // The layout option that hides rows whose bars are all empty.
    virtual bool HidesBlankRows() const = 0;
    // The layout's spacing between a row and what follows it.
    virtual int GetRowSpacing() const = 0;
};
