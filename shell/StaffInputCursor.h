#pragma once

class CDrawContext;
class CNoteInput;
class CPageLayout;
class CSongAccess;
class CWorkState;
namespace gdi {
class CDcState;
}

// The note-input position on the current track's staff row: the key under it
// and the note of the input pitch and duration drawn there. The row is the
// page's selected row when useSelection is set, else the scroll view's row of
// the track. User-interface thread only.
class CStaffInputCursor {
public:
    CStaffInputCursor(const CNoteInput& input, const CSongAccess& song, const CWorkState& work, CPageLayout& pages)
        : m_input(input), m_song(song), m_work(work), m_pages(pages) {}

    // The key under the input y: 4 pixels a diatonic step; 71 on a percussion staff.
    // The scroll view's rows are laid out through the context.
    int GetKeyAtInputY(const CDrawContext& context, int useSelection);
    // The note drawn in grey at x, with its ledger lines and dots, while note
    // input has an input position, in the glyphs of the context's painter.
    void DrawInputCursor(const CDrawContext& context, gdi::CDcState& dc, int x, int useSelection);

private:
    const CNoteInput& m_input;
    const CSongAccess& m_song;
    const CWorkState& m_work;
    CPageLayout& m_pages;
};
