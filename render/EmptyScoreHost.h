#pragma once

#include "model/NotationLayout.h"
#include "render/DrawContext.h"
#include "render/ScoreHost.h"

// The state of a program without a song: nothing playing, the input state of a
// new program.
class CEmptyScoreState final : public CScoreState {
public:
    CMusicScore* GetSong() const override { return nullptr; }
    int GetBatchMode() const override { return 0; }
    int GetMeasureLimit() const override { return 500; }
    bool IsPlaying() const override { return false; }
    bool IsPrintPreview() const override { return false; }
    int GetCursorTick() const override { return m_cursorTick; }
    void SetCursorTick(int tick) override { m_cursorTick = tick; }
    int GetInputDuration() const override { return 3; }
    bool IsInputSnapOn() const override { return true; }
    bool IsTripletInput() const override { return false; }
    int GetRowKind() const override { return m_rowKind; }
    void SetRowKind(int kind) override { m_rowKind = kind; }
    ScoreViewState& ViewState() override { return m_view; }
    platform::Rect GetPageRect() const override { return {}; }
    QString GetSymbolPaletteGroup() const override { return {}; }
    bool IsTrackNamesShown(CMusicScore&) const override { return false; }
    bool IsNoteInput() const override { return false; }

    int GetLastMeasureToDraw() const override { return m_lastMeasure; }
    void SetLastMeasureToDraw(int measure) override { m_lastMeasure = measure; }
    const NotationLayout& GetNotationLayout() const override { return m_layout; }
    int GetNoteHeadWidth() const override { return 10; }
    int GetTrackMeasureKey(const CMeasureInfo&, int, const midi::CMidiTrack*) const override { return 0; }
    QPoint GetNoteGlyphPos(const midi::CMidiTrack&, int, int, int, bool) const override { return {}; }
    QPoint GetBeamGroupEndPos(const TripletGroup&, int, bool) const override { return {}; }

private:
    int m_lastMeasure = 0;
    NotationLayout m_layout;
    int m_cursorTick = 0;
    int m_rowKind = 1;
    ScoreViewState m_view;
};

// Views that are not there: nothing to redraw, no width, and no page layout
// unless given one (not owned), for pages laid out and printed without a page
// view.
class CEmptyScoreViews final : public CScoreViews {
public:
    explicit CEmptyScoreViews(CPageLayoutAccess* pages = nullptr) : m_pages(pages) {}
    void RedrawScrollView() override {}
    void RedrawPageView() override {}
    void UpdateLineEventsView() override {}
    void UpdatePianoRollView() override {}
    int GetScrollClientWidth() const override { return 0; }
    int GetScrollClientHeight() const override { return 0; }
    int GetScrollTop() const override { return 0; }
    void SetScrollFullRepaint(bool) override {}
    void ScrollToMeasure(int) override {}
    void UpdateHorizontalScroll() override {}
    void SetPageChanged(bool) override {}
    void RepaintPageViewNow() override {}
    void ScrollPageIntoView(const platform::Rect&) override {}
    float GetPageZoom() const override { return 1.0f; }
    int GetPageScrollTop() const override { return 0; }
    CPageLayoutAccess* GetPageLayout() override { return m_pages; }
    void LayoutTrackRows(int, int) override {}

private:
    CPageLayoutAccess* m_pages;
};

// The scene of no song: nothing to lay out, edit or draw.
class CEmptySymbolScene final : public CSymbolScene {
public:
    CMusicScore* GetLiveSong() const override { return nullptr; }
    GridXScale GetXScale() const override { return {}; }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return false; }
};

// A drawing context of no song and no views, for a window that has been handed
// none yet; it draws through the painter given.
class CDetachedDrawContext {
public:
    explicit CDetachedDrawContext(CNotationPainter& painter) : m_context(painter, m_state, m_views) {}
    CDetachedDrawContext(const CDetachedDrawContext&) = delete;
    CDetachedDrawContext& operator=(const CDetachedDrawContext&) = delete;
    CDrawContext& Context() { return m_context; }

private:
    CEmptyScoreState m_state;
    CEmptyScoreViews m_views;
    CDrawContext m_context;
};
