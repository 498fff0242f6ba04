#pragma once

#include "model/ScoreFont.h"
#include "platform/Rect.h"

#include <QPointF>

class CMultiRow;
class CScoreRowHost;
namespace gdi {
class CDcState;
}

// What the pages and systems of the page layout need of the program around
// them: the host of their rows (with the scene of the song they show), the
// page margins at the page zoom, the indent of the rows for the track names,
// the bar-number font and offsets, and the drawing that the application state
// does over a system once its rows are drawn. The page layout is handed its
// host (not owned) and hands it to its pages and systems. Used on the
// user-interface thread.
class CSystemHost {
public:
    virtual ~CSystemHost() = default;

    // The host of the systems' rows.
    virtual CScoreRowHost& GetRowHost() = 0;

    // Left, top, right and bottom margins in page-view pixels.
    virtual platform::Rect GetPageMargins() const = 0;
    // Where rows begin right of the left margin (wider when the song shows
    // track names), in page units.
    virtual int GetRowIndent() const = 0;
    virtual CScoreFont& GetBarNumberFont() = 0;
    // Added to the place of every bar number, in pixels.
    virtual QPointF GetBarNumberOffset() const = 0;
    // Bar lines, group brackets, the joining line and the bar numbers of the
    // system.
    virtual void DrawSystemDecorations(gdi::CDcState& dc, CMultiRow& system) = 0;
};

// A host of no program over the row host given: no margins, an indent of 10,
// no bar-number offsets, and no decorations drawn.
class CEmptySystemHost final : public CSystemHost {
public:
    explicit CEmptySystemHost(CScoreRowHost& rows) : m_rows(rows) {}

    CScoreRowHost& GetRowHost() override { return m_rows; }
    platform::Rect GetPageMargins() const override { return {}; }
    int GetRowIndent() const override { return kIndentWithoutNames; }
    CScoreFont& GetBarNumberFont() override { return m_font; }
    QPointF GetBarNumberOffset() const override { return {}; }
    void DrawSystemDecorations(gdi::CDcState&, CMultiRow&) override {}

private:
    static constexpr int kIndentWithoutNames = 10;
    CScoreRowHost& m_rows;
    CScoreFont m_font{1.0f};
};
