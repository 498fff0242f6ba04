#pragma once

#include "model/ScoreFont.h"
#include "platform/Rect.h"

#include <QPointF>

#include <optional>

class CMultiRow;
class CScoreRowHost;
class QObject;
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
    // The system's properties dialog over the parent, which applies what it
    // changes itself; 0 when the program offers none.
    virtual int EditSystemProperties(CMultiRow& system, QObject* parent) = 0;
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
    int EditSystemProperties(CMultiRow&, QObject*) override { return 0; }

private:
    static constexpr int kIndentWithoutNames = 10;
    CScoreRowHost& m_rows;
    CScoreFont m_font{1.0f};
};

// Stands for another host and passes every call on, except that while a hold
// lasts the row indent is asked of it once: the indent (the widest track name
// measured) stays the same through one whole layout, which asks for it on
// every page and system.
class CIndentHoldingHost final : public CSystemHost {
public:
    explicit CIndentHoldingHost(CSystemHost& host) : m_host(&host) {}

    void SetHost(CSystemHost& host) { m_host = &host; }

    // The indent is kept from its first use until the hold ends.
    class Hold {
    public:
        explicit Hold(CIndentHoldingHost& host) : m_host(host) { m_host.m_holding = true; }
        ~Hold() {
            m_host.m_holding = false;
            m_host.m_indent.reset();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CIndentHoldingHost& m_host;
    };

    CScoreRowHost& GetRowHost() override { return m_host->GetRowHost(); }
    platform::Rect GetPageMargins() const override { return m_host->GetPageMargins(); }
    int GetRowIndent() const override {
        if (!m_holding)
            return m_host->GetRowIndent();
        if (!m_indent)
            m_indent = m_host->GetRowIndent();
        return *m_indent;
    }
    CScoreFont& GetBarNumberFont() override { return m_host->GetBarNumberFont(); }
    QPointF GetBarNumberOffset() const override { return m_host->GetBarNumberOffset(); }
    void DrawSystemDecorations(gdi::CDcState& dc, CMultiRow& system) override {
        m_host->DrawSystemDecorations(dc, system);
    }
    int EditSystemProperties(CMultiRow& system, QObject* parent) override {
        return m_host->EditSystemProperties(system, parent);
    }

private:
    CSystemHost* m_host;
    bool m_holding = false;
    mutable std::optional<int> m_indent;
};
