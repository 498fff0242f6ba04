#pragma once

#include "editing/PaletteCommands.h"
#include "editing/SymbolStateManager.h"
#include "editing/dialogs/MemDC.h"
#include "symbols/catalogue/SymbolsLibrary.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>

// What the palette window does for its grid: it keeps the chosen entry (the
// grid's selection in the palette's group, also copied into the tool state),
// shows an entry's description, and knows the listed notes and the tool state.
class CSmartViewerHost : public CChosenEntrySource {
public:
    virtual void ShowEntryDescription(const SymbolEntry& entry) = 0;
    // Attaches the entry to every note listed for smart adding and refreshes
    // the score; false (and nothing done) when no note is listed.
    virtual bool AddAtListedNotes(const SymbolEntry& entry) = 0;
    // Arms the active score view to add one symbol of the tool.
    virtual void CreateToolSymbol(int tool) = 0;
};

// The grid of the palette: one 40 x 40 cell per entry of one catalogue group,
// scrolled by whole rows. A click selects an entry, a double click uses it, a
// shortcut key typed in the score views selects its entry. Painting goes
// through an off-screen surface. User-interface thread only.
class CFontSmartViewerCtrl : public QAbstractScrollArea {
public:
    static constexpr int kCell = 40;

    // The catalogue, the painter its entries are drawn with, the palette
    // window and the command target are not owned and outlive the grid.
    CFontSmartViewerCtrl(const CSymbolsLibrary& library, CSymbolPainter& painter, CSmartViewerHost& host,
                         CPaletteCommandTarget& commands, QWidget* parent = nullptr);

    // A new group resets the selection to its first entry. The group's
    // page-symbol flag, 0 for an index outside the catalogue. Does not redraw.
    int SetGroup(int group);
    // Columns and rows for the client size, the selected row kept visible;
    // redraws at once.
    void RecalcLayout();
    // Selects the first entry of the group with the shortcut key: true when the
    // selection moved. False in an empty group, where nothing happens.
    bool SelectByKey(int key);
    // Runs a command entry's command; every other command id does nothing. 1.
    int RunCommandEntry(const SymbolEntry& entry);

    int SelectedIndex() const { return m_selectedIndex; }
    // The palette's choice after it inserted or deleted an entry; shown at the
    // next RecalcLayout.
    void SetSelectedIndex(int index) { m_selectedIndex = index; }
    int GroupIndex() const { return m_groupIndex; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int VisibleRows() const { return m_visibleRows; }
    // The first shown row; the offset is this many whole rows.
    int ScrollPosition() const { return m_scrollOffset / kCell; }
    QRect SelectedRect() const { return m_selectedRect; }

    // The whole grid as painted, at the client's size.
    void DrawCells(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const SymbolGroup* ShownGroup() const;
    int EntryCount() const;
    void UpdateSelectedRect();
    // The scroll bar's range and page for the layout, at the position.
    void ApplyScrollPosition(int position);

    const CSymbolsLibrary& m_library;
    CSymbolPainter& m_painter;
    CSmartViewerHost& m_host;
    CPaletteCommandTarget& m_commands;
    CMemDC m_memDC;
    int m_selectedIndex = 0;
    int m_groupIndex = 0;
    int m_columns = 1;
    int m_rows = 1;
    int m_visibleRows = 0;
    int m_scrollOffset = 0;
    QRect m_selectedRect;
};
