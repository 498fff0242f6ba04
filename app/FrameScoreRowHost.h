#pragma once

#include "dialogs/PageRowPlace.h"
#include "layout/SystemHost.h"
#include "symbols/ScoreRowHost.h"

#include <functional>
#include <optional>

class CDrawContext;
class CRowPainter;
class CShellServices;

// The program as the score rows and systems reach it: the services' page zoom,
// page and margins, work mode, free placement, notation proportions and
// bar-number offsets, the glyph painter's rulers, marks, row indent and
// bar-number font, and the frame's page-row painter for the bars. The main
// frame owns it and installs it while it has its windows. User-interface thread
// only.
class CFrameScoreRowHost final : public CScoreRowHost, public CSystemHost {
public:
    // The rows are drawn through the context (not owned) by the row painter.
    CFrameScoreRowHost(CShellServices& services, CRowPainter& pageRows, CDrawContext& context)
        : m_services(services), m_pageRows(pageRows), m_context(context) {}

    const CSymbolScene& GetScene() const override;
    // The page view's, which its drawing context keeps.
    const CDrawnNotes& GetDrawnNotes() const override;
    float GetPageZoom() const override;
    platform::Rect GetPageRect() const override;
    bool IsPlaying() const override;
    bool IsFreePagePlacement() const override;
    const NotationLayout& GetNotationLayout() const override;
    void SetLastMeasureToDraw(int measure) override;
    void DrawRowRuler(gdi::CDcState& dc, int top, const CPageRowAccess& row) override;
    void DrawKeyMark(gdi::CDcState& dc, int x, int y, int key, int height, std::uint32_t colour) override;
    void DrawTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int height,
                           std::uint32_t colour) override;
    void DrawNumberedBars(gdi::CDcState& dc, CJpuRow& row) override;
    void DrawStaffBars(gdi::CDcState& dc, CStaffRow& row) override;
    void DrawStaffStart(gdi::CDcState& dc, int x, int y, int clef, int measure, const midi::CMidiTrack& track) override;
    void DrawStaffTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int size,
                                std::uint32_t colour) override;
    // From the settings; both lines stand at the stored play position.
    RowPositionLines GetPositionLines() override;
    // The row's properties dialog, linked first to its track row; on OK the
    // gap and name flag it confirms are one undo step. Returns 1; 0 without an
    // open document or when the current page does not hold the row.
    int EditRowProperties(CRgnSelCtrl& row, QObject* parent) override;

    CScoreRowHost& GetRowHost() override { return *this; }
    platform::Rect GetPageMargins() const override;
    int GetRowIndent() const override;
    CScoreFont& GetBarNumberFont() override;
    QPointF GetBarNumberOffset() const override;
    // The groups' bar lines, brackets and names, the line that joins the
    // rows, then the bar numbers.
    void DrawSystemDecorations(gdi::CDcState& dc, CMultiRow& system) override;
    // The system's properties dialog; 0 without an open document, else 1.
    int EditSystemProperties(CMultiRow& system, QObject* parent) override;

    // What the row dialogs reach of the program, with no instrument-groups
    // dialog until one is set (not owned; empty: none).
    void SetInstrumentGroupsEditor(std::function<void(QWidget*)> editor) { m_editGroups = std::move(editor); }

private:
    // What the row dialogs need, over the open document; empty without one.
    std::optional<PageRowServices> RowDialogServices();

    CShellServices& m_services;
    CRowPainter& m_pageRows;
    CDrawContext& m_context;
    std::function<void(QWidget*)> m_editGroups;
};
