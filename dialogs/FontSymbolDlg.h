#pragma once

#include "dialogs/DialogImpl.h"
#include "editing/SymbolStateManager.h"
#include "editing/dialogs/MemDC.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

class CColorStatic;
class CFontSmartViewerCtrl;
class CSymbolPainter;
class CSymbolsLibrary;
class QComboBox;
class QScrollBar;
namespace gdi {
class CDcState;
}

// Every character of one font in a grid of numbered cells, scrolled by whole
// rows, a column of 20 pixels at its right for the scroll bar. A click selects
// a code; a double click adds the selected glyph to the catalogue group the
// window adds to. Painting goes through an off-screen surface.
// User-interface thread only.
class CFontSymbolViewerCtrl : public QWidget {
public:
    static constexpr int kFirstCode = 32;
    static constexpr int kMinCellWidth = 48;
    static constexpr int kMinCellHeight = 46;
    static constexpr int kGridHeight = 280;
    static constexpr int kGridWidth = 480;
    static constexpr int kScrollBarWidth = 20;

    // The cell of a font whose widest character and height are given: at least
    // 48 wide, a narrower font's height scaled by the same factor, the height
    // then held to 46..280.
    static QSize CellSize(int maxWidth, int height);

    // The catalogue receives the added glyphs; the glyphs are drawn with the
    // painter (neither owned, both outlive the grid).
    CFontSymbolViewerCtrl(CSymbolsLibrary& library, CSymbolPainter& painter, QWidget* parent);

    // The palette's grid whose selection added glyphs follow (not owned); none
    // until set, and then nothing is added.
    void SetPaletteGrid(CFontSmartViewerCtrl* grid) { m_paletteGrid = grid; }

    // The grid in the font: the cell size from its widest character and its
    // height, the columns filling 480 pixels, the rows fitting 280, the window sized to
    // them, and the selected glyph's row the second from the top. Redraws at once.
    void SetFont(const QString& face, int pointSize, bool bold, bool italic);
    // The selected glyph as a new glyph entry after the palette's selected one
    // in the target group, which the palette then selects.
    void AddSelectedGlyph();

    // The visible codes with one row more, each with its number, the selection
    // and the grid lines, at the current offset.
    void DrawGrid(gdi::CDcState& dc) const;

    // The code of a point in the grid; may lie outside the code range.
    int CodeAt(QPoint point) const;
    // Moves to the first row shown (clamped to what the scroll range allows).
    void ScrollToRow(int row);

    int SelectedCode() const { return m_selectedCode; }
    int CodeLimit() const { return m_codeLimit; }
    int LastAddedCode() const { return m_lastAddedCode; }
    bool AddsToCatalogue() const { return m_addToCatalogue; }
    // The palette shows the window to add to the group; it adds to that group
    // from then on.
    void AddToGroup(int group) {
        m_addToCatalogue = true;
        m_targetGroup = group;
    }
    // The palette's group changed: followed once the window adds to the catalogue.
    void FollowGroup(int group) {
        if (m_addToCatalogue)
            m_targetGroup = group;
    }
    int TargetGroup() const { return m_targetGroup; }
    const QString& Face() const { return m_face; }
    const QFont& GridFont() const { return m_font; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    int Columns() const { return m_columns; }
    int VisibleRows() const { return m_visibleRows; }
    int GridWidth() const { return m_columns * m_cellWidth; }
    int GridHeight() const { return m_visibleRows * m_cellHeight; }
    // The first row shown.
    int ScrollPosition() const { return m_scrollOffset / m_cellHeight; }
    QRect SelectedRect() const { return m_selectedRect; }
    QScrollBar& ScrollBar() const { return *m_scrollBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The last row the scroll range reaches, as the scroll bar counts rows.
    int ScrollRangeEnd() const;
    void UpdateSelectedRect();
    void OnScrolled(int position);

    CSymbolsLibrary& m_library;
    CSymbolPainter& m_painter;
    CFontSmartViewerCtrl* m_paletteGrid = nullptr;
    QScrollBar* m_scrollBar;
    CMemDC m_memDC;
    QFont m_font;
    QString m_face;
    int m_selectedCode = 33;
    int m_codeLimit = 65536;
    bool m_addToCatalogue = false;
    int m_targetGroup = -1;
    int m_lastAddedCode = -1;
    int m_cellWidth = kMinCellWidth;
    int m_cellHeight = kMinCellHeight;
    int m_columns = 1;
    int m_visibleRows = 1;
    int m_scrollOffset = 0;
    QRect m_selectedRect;
};

// The font symbol window: any installed font's glyphs in a grid, in the face,
// size and style chosen, from which the user adds glyph entries to a group of
// the catalogue. Made once, hidden, and kept; OK adds the selected glyph when
// it was not the last one added and hides the window, Cancel only hides it.
// User-interface thread only.
class CFontSymbolDlg : public CDialogImpl, public CCatalogueGlyphPicker, public CFontSymbolWindow {
public:
    static constexpr int kDialogId = 267;
    static constexpr int kStyleCombo = 2259;
    static constexpr int kSizeCombo = 2260;
    static constexpr int kFaceCombo = 2261;
    static constexpr int kGrid = 2262;
    static constexpr int kSwatch = 2318;
    static constexpr int kColourButton = 2319;
    static constexpr int kFaceLabel = 2622;
    static constexpr int kSizeLabel = 2623;
    static constexpr int kStyleLabel = 2624;

    CFontSymbolDlg(CSymbolsLibrary& library, CSymbolPainter& painter, QWidget* parent);

    void ShowForGroup(int group) override;
    void FollowGroup(int group) override { m_grid->FollowGroup(group); }
    // The caption, the labels' and buttons' texts and the style names in the
    // current language, the style kept.
    void ApplyTexts() override;

    void SetPaletteGrid(CFontSmartViewerCtrl* grid) { m_grid->SetPaletteGrid(grid); }
    CFontSymbolViewerCtrl& Grid() const { return *m_grid; }
    std::uint32_t Colour() const { return m_colour; }

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 568;
    static const ControlText kControlTexts[];

    void ApplyFont();
    void OnColour();

    CFontSymbolViewerCtrl* m_grid;
    QComboBox* m_faces;
    QComboBox* m_sizes;
    QComboBox* m_styles;
    CColorStatic* m_swatch;
    int m_size = 16;
    std::uint32_t m_colour = 0;
    QString m_face = QStringLiteral("Notavera Symbol");
    int m_bold = 0;
    int m_italic = 0;
};
