#pragma once

#include "render/DrawContext.h"

#include <QPoint>
#include <QString>

#include <vector>

class CPageRowAccess;
class CSymbolBase;
namespace midi {
class CMidiTrack;
}

// What lies under a point of the views that show the song of a drawing
// context: which track row, note or symbol, which symbol is selected, and the
// status text of the edit selection. Points of the scroll view are in its
// window (its row layout takes the vertical scroll off), points of the page
// view on the page. A symbol found comes with its track and its index in the
// track's list, both -1 for symbols that belong to no track; null when none is
// found. User-interface thread only.
class CScoreHitTests {
public:
    explicit CScoreHitTests(const CDrawContext& context) : m_context(context) {}

    // The shown numbered-notation or staff row of the current page under the point.
    CPageRowAccess* HitTestPageRow(int x, int y);
    // The note of the current page's row under the point; event -1 without a page.
    bool HitTestPageNote(int x, int y, int& track, int& event);
    // The note of the scroll view under the point, looked for among the notes
    // within 50 pixels of x on the track row under it.
    bool HitTestScrollNote(int x, int y, int& track, int& event);
    // The visible track whose scroll-view rows hold the point, or -1.
    int HitTestTrackRow(int x, int y) const;
    // A click in the scroll view: the track whose row is under the point becomes
    // current with that row kind; returns it, or the current track when no row is
    // hit, or -1 without visible tracks.
    int SelectTrackRowAt(QPoint point);
    // The scroll view lays out its track rows where it shows them now, so that
    // every track's row metrics hold its rows' window positions.
    void LayoutScrollRows();
    // The symbol under a point of the page view.
    CSymbolBase* HitTestPageSymbol(int x, int y, int& track, int& index);
    // The symbol under a point of the scroll view, on the track row under it.
    CSymbolBase* HitTestTrackSymbol(int x, int y, int& track, int& index);
    // A press in the page view: the title item under the point, else (with the
    // system under the point selected) the first selected symbol of the page.
    CSymbolBase* HitTestSymbol(int x, int y, int& track, int& index);
    // The first selected symbol of the current page, its rows or the current track.
    CSymbolBase* FindSelectedSymbol(int& track, int& index);
    // The first selected symbol of the visible tracks, in their order.
    CSymbolBase* FindSelectedTrackSymbol(int& track, int& index);
    // The symbols of the track row under the point that lie near x: all of them
    // when the track has fewer than 12; first and last -1 when there are none.
    bool GetTrackSymbolRange(int x, int y, int& track, int& first, int& last);
    // The indices of the track's symbols bound to the row kind that show in the
    // scroll view's window.
    void CollectVisibleTrackSymbols(std::vector<int>& indices, const midi::CMidiTrack& track, int rowBinding);
    // Which part of the ruler band above a page row (or, without one, above the
    // scroll view's rows) holds the point.
    enum RulerBand : int { kOffRuler = 0, kLowerBand = 1, kUpperBand = 2 };
    int HitTestRulerBand(int x, int y, const CPageRowAccess* row, int indent) const;
    // The status text of the edit selection.
    QString GetSelectionInfoText() const;

private:
    // The track symbols near x: all of a track with fewer than 12, else those
    // of the measures around x.
    void NearbySymbolRange(const midi::CMidiTrack& track, int x, int& first, int& last) const;

    const CDrawContext& m_context;
};
