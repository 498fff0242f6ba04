#pragma once

class CScoreRowGeometry;

// What a score symbol needs of the score row it is drawn in: the row's bottom
// edge, the margin from it up to the base line, the page view's zoom, the row's
// system for the x conversions, its bars (first, and the one after its last)
// and its track. Page layout's rows implement it; "no row" is the scroll view.
class CSymbolRow {
public:
    virtual ~CSymbolRow() = default;
    virtual int GetBottom() const = 0;
    virtual int GetBaseLineMargin() const = 0;
    virtual float GetPageZoom() const = 0;
    virtual const CScoreRowGeometry* GetSystem() const = 0;
    virtual int GetFirstBar() const = 0;
    virtual int GetEndBar() const = 0;
    virtual int GetTrackIndex() const = 0;

    // The base line of the row, less the extra pixels. The margin is in layout
    // units, as the row's height is, so it counts at the page zoom in rows of
    // either kind.
    int BaseLineY(float extra = 0.0f) const {
        return static_cast<int>(static_cast<float>(GetBottom()) -
                                static_cast<float>(GetBaseLineMargin()) * GetPageZoom() - extra);
    }
};
