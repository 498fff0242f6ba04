#pragma once

#include "ui/BaseCtrl.h"
#include "ui/GridVariant.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

// The property grid: a table of typed values in columns and rows under a
// header, with one selected row whose editable cells all open their editors at
// once. Owners add the columns, then the rows, fill the values, let the user
// edit and read the values back. Everything runs on the user-interface thread.
//
// The outer window paints the header, resizes columns by their header borders,
// shows the context menu and carries out the row commands; the inner window
// (CGrid) fills the rest, scrolls, paints the rows, keeps the selection and
// hosts the editors.
class CGridCtrl : public CBaseCtrl {
public:
    class CGrid;
    class CColumn;
    class CRow;
    class CListener;
    class CCell;
    class CCellNone;
    class CCellText;
    class CCellDropdownlist;
    class CCellDropdown;
    class CCellDate;
    class CEditText;
    class CEditDropdownlist;
    class CEditDropdown;
    class CEditDate;

    // Style bits.
    static constexpr std::uint32_t kStyleRowNumbers = 0x01;    // a numbered column left of the first
    static constexpr std::uint32_t kStyleAddDelete = 0x02;     // Insert, Delete and the context menu
    static constexpr std::uint32_t kStyleReadOnly = 0x04;      // no editor ever opens
    static constexpr std::uint32_t kStyleColumnLines = 0x08;   // a line closes every column
    static constexpr std::uint32_t kStyleRowLines = 0x10;      // a line closes every row
    static constexpr std::uint32_t kDefaultStyle = 0x19;

    // Row commands.
    static constexpr int kIdAddRow = 40705;
    static constexpr int kIdEditRow = 40706;
    static constexpr int kIdDeleteRow = 40707;

    // Cell kinds.
    static constexpr int kKindNone = 0;
    static constexpr int kKindText = 1;
    static constexpr int kKindDropdownList = 2;
    static constexpr int kKindDropdown = 3;
    static constexpr int kKindDate = 4;
    static constexpr int kKindTime = 5;

    static constexpr int kRowNumberWidth = 32;
    static constexpr int kMinColumnWidth = 20;

    CGridCtrl();
    ~CGridCtrl() override;

    // Makes the grid a child of `parent` at `rect` (parent coordinates), shown,
    // with `controlId` passed first in every listener call.
    void Create(QWidget* parent, const QRect& rect, int controlId);
    int ControlId() const { return m_controlId; }

    std::uint32_t Style() const;
    void SetStyle(std::uint32_t style);
    // Not owned; no calls are made while it is null.
    void SetListener(CListener* listener);

    void RecalcScrollSize();
    // Kinds 4 and 5 always take dates. A null `key` makes the title the key.
    void AddColumn(const QString& title, int width, int kind, int alignment, GridVarType vt,
        const QString& key = QString());
    // A drop-down choice of the column `title` names (its key: the title unless
    // AddColumn gave one; any case; the last such column); the value is
    // converted to the column's type first.
    void AddColumnChoice(const QString& title, CGridVariant value, const CGridVariant& text);
    // The index of the column `title` names as AddColumnChoice finds it, or -1.
    int FindColumn(const QString& title) const;
    int AddRow();
    void SetCellValue(int row, int column, const CGridVariant& value);
    void SetCellValue(int row, const QString& key, const CGridVariant& value);
    CGridVariant GetCellValue(int row, int column) const;
    void DeleteAllRows();
    void EnsureRowVisible(int row);
    // While off the grid paints nothing and leaves the scroll sizes alone.
    void SetRedraw(bool redraw);

    // The row commands, as the keys and the context menu send them.
    void OnCommand(int id);

    // The rows, the selection and the edit cycle.
    CGrid& Grid() { return *m_grid; }

protected:
    void OnDrawBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Also the inner window's requests, which it leaves to its parent.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DrawHeader(QPainter& painter);
    // The column whose right border lies within 2 pixels of the content x, or -1.
    int ColumnBorderAt(int contentX) const;
    void ShowContextMenu(const QPoint& globalPos);

    CGrid* m_grid;   // a child window
    int m_controlId = 0;
};

// One column: its header, its width, its cell kind with the editor, its
// choices and the type its values are converted to.
class CGridCtrl::CColumn {
public:
    struct Choice {
        CGridVariant value;
        CGridVariant text;
    };

    CColumn(CGrid* grid, const QString& key, const QString& title, int width, int kind, int alignment,
        GridVarType vt);
    virtual ~CColumn();

    // An open editor reports a change: the listener hears the value when it
    // differs from the one the edit began with.
    void OnEditorChanged();

    QString m_key;
    QString m_title;
    int m_width;
    int m_kind;
    CGrid* m_grid;
    std::unique_ptr<CCell> m_cell;
    std::vector<Choice> m_choices;
    GridVarType m_vt;
    int m_alignment;   // 0 left, 1 centred, 2 right
    // Every value put into the editor: during an edit, the value it began with.
    CGridVariant m_editorValue;
};

// One row: a value per column, the owner's key and whether an edit changed it.
class CGridCtrl::CRow {
public:
    explicit CRow(std::size_t columns) : m_values(columns) {}
    virtual ~CRow() = default;

    std::vector<CGridVariant> m_values;
    CGridVariant m_data = CGridVariant::MachineInt(0);   // never read by the grid
    bool m_bModified = false;                            // never cleared by the grid
};

// What the owner hears of the grid. Every call passes the grid's control id
// first, so that one owner can serve several grids; every call has a default.
class CGridCtrl::CListener {
public:
    virtual ~CListener() = default;

    // False keeps the old selection. -1 (or a row past the last) asks for none.
    virtual bool OnRowChanging(int /*id*/, int /*row*/) { return true; }
    virtual void OnRowChanged(int /*id*/, int /*row*/) {}
    virtual void OnEdit(int /*id*/, int /*row*/) {}
    // False keeps the row.
    virtual bool OnDeleteRow(int /*id*/, int /*row*/) { return true; }
    virtual void OnNewRow(int /*id*/, int /*row*/) {}
    // No value comes as an empty text.
    virtual void OnModified(int /*id*/, const QString& /*columnKey*/, CGridVariant /*value*/) {}
    virtual void OnRowActivate(int /*id*/, int /*row*/) {}
    // 0xFFFFFFFF keeps the default background.
    virtual std::uint32_t GetCellBkColor(int /*id*/, int /*row*/, const QString& /*columnKey*/) {
        return 0xFFFFFFFF;
    }
    // False keeps the editors open and their values untaken.
    virtual bool OnValidate(int /*id*/) { return true; }
};

// The inner window: the rows, the selection, scrolling and the editors.
class CGridCtrl::CGrid : public QAbstractScrollArea {
public:
    static constexpr int kTextHeight = 17;
    static constexpr int kRowHeight = kTextHeight + 3;

    explicit CGrid(CGridCtrl* owner);
    ~CGrid() override;

    bool SelectRow(int row);
    // Opens the editors of the selected row (`row` -1 for the selected one),
    // the focus on the first editable column at or after `column`.
    void BeginEdit(int row, int column);
    // Closes the editors, taking their values unless `cancel`; false when
    // the listener refused the values.
    bool EndEdit(bool cancel);
    void RecalcScrollSize();
    void EnsureRowVisible(int row);

    int SelectedRow() const { return m_nSelected; }
    bool IsEditing() const { return m_bEditing; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    CRow& Row(int row) { return *m_rows.at(static_cast<std::size_t>(row)); }
    CColumn& Column(int column) { return *m_columns.at(static_cast<std::size_t>(column)); }
    const QFont& NormalFont() const { return m_font; }

    // A tip under an editor that stays until the next edit or a few seconds
    // pass; keys do not close it, since it answers the key that ended an edit.
    void ShowTip(const QWidget* editor, const QString& text);

    // The left edge of the first column: 32 with the row-number column.
    int FirstColumnLeft() const;
    int TotalWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class CGridCtrl;

    enum class EditorMove { Keep, Show };

    void DoPaint(QPainter& painter);
    void PaintRow(QPainter& painter, int row, int top);
    void PaintGridLines(QPainter& painter);
    void MoveEditors(EditorMove move);
    // Takes the open editors' values into the selected row.
    void TakeValues();
    // Any case, the last match winning; -1 when no column has the key.
    int FindColumn(const QString& key) const;
    // As FindColumn, but a missing column is a caller error.
    std::size_t ColumnIndexByKey(const QString& key) const;
    // The column under a content x, -1 outside the columns.
    int ColumnAt(int contentX) const;
    int ColumnLeft(int column) const;
    void StoreCellValue(int row, int column, const CGridVariant& value);
    CGridVariant ReadCellValue(int row, int column) const;
    void DeleteRow(int row);
    void ScrollTo(int y);
    int ScrollX() const;
    int ScrollY() const;
    bool IsReadOnly() const { return (m_dwStyle & kStyleReadOnly) != 0; }

    CGridCtrl* m_owner;
    int m_nSelected = -1;
    bool m_bEditing = false;
    int m_trackingX = -1;   // the line shown while a column border is dragged; -1 for none
    std::vector<std::unique_ptr<CColumn>> m_columns;
    std::vector<std::unique_ptr<CRow>> m_rows;
    QFont m_font;
    CListener* m_listener = nullptr;
    std::uint32_t m_dwStyle = kDefaultStyle;
    int m_resizingColumn = -1;
    int m_resizingLeft = 0;
    bool m_bRedraw = true;
    QLabel* m_tip;        // a tool-tip window of the grid's own
    QTimer* m_tipTimer;
};
