#pragma once

#include "ui/GridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
class QPainter;

// A column's cell kind: how its values show as text and the editor that opens
// on the selected row. One cell object serves every row of its column. The
// editor is a hidden child of the inner grid window from the time the column is
// added.
class CGridCtrl::CCell {
public:
    explicit CCell(CColumn* column);
    virtual ~CCell();
    CCell(const CCell&) = delete;
    CCell& operator=(const CCell&) = delete;

    virtual void CreateEditor(const QFont& font);
    virtual QString FormatText(const CGridVariant& value) const;
    // Places the editor on `rect` (inner window coordinates), shown when `show`.
    virtual void MoveEditor(const QRect& rect, bool show);
    virtual void HideEditor();
    // Every kind also keeps the value as the column's editor value.
    virtual void SetEditorValue(const CGridVariant& value);
    virtual void SetFocus();
    virtual CGridVariant GetEditorValue();
    void DrawText(QPainter& painter, const QRect& rect, const CGridVariant& value) const;

    QWidget* Editor() const { return m_editor.get(); }

protected:
    // The text of a value in a column without its own rules for it.
    QString PlainText(const CGridVariant& value) const;

    std::unique_ptr<QWidget> m_editor;   // a child of the inner window; none for kind 0
    CColumn* m_column;
};

class CGridCtrl::CCellNone : public CCell {
public:
    explicit CCellNone(CColumn* column) : CCell(column) {}
};

// An edit box; a typed text is converted to the column's type when it is read.
class CGridCtrl::CEditText : public QLineEdit {
public:
    CEditText(CColumn* column, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CColumn* m_column;
};

class CGridCtrl::CCellText : public CCell {
public:
    explicit CCellText(CColumn* column) : CCell(column) {}
    void CreateEditor(const QFont& font) override;
    void SetEditorValue(const CGridVariant& value) override;
    void SetFocus() override;
    // A text that does not convert beeps, says at the editor what the column
    // takes and gives the value the edit began with.
    CGridVariant GetEditorValue() override;

private:
    CEditText* Edit() const;
};

// A drop-down list of the column's choices, refilled each time it is shown.
// Each item carries a copy of its choice's value.
class CGridCtrl::CEditDropdownlist : public QComboBox {
public:
    CEditDropdownlist(CColumn* column, QWidget* parent);

    void Refill();
    void AddItem(const CGridVariant& value, const QString& text);
    // Selects the last item whose value equals `value`, or none.
    void SelectValue(const CGridVariant& value);
    // Null with no item selected.
    CGridVariant SelectedValue() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CColumn* m_column;
    std::vector<CGridVariant> m_itemData;
};

// A drop-down combo box whose edit field completes typed text from the items.
class CGridCtrl::CEditDropdown : public CEditDropdownlist {
public:
    class CDropDownEdit;

    CEditDropdown(CColumn* column, QWidget* parent);

    // Selects the first item (from the second onward, then the first) that
    // begins with the edit text and completes the text, the added part
    // selected.
    void Complete();
};

class CGridCtrl::CEditDropdown::CDropDownEdit : public QLineEdit {
public:
    CDropDownEdit(CEditDropdown* comboBox, CColumn* column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CEditDropdown* m_comboBox;
    CColumn* m_column;
};

class CGridCtrl::CCellDropdownlist : public CCell {
public:
    explicit CCellDropdownlist(CColumn* column) : CCell(column) {}
    void CreateEditor(const QFont& font) override;
    void MoveEditor(const QRect& rect, bool show) override;
    void HideEditor() override;
    void SetEditorValue(const CGridVariant& value) override;
    void SetFocus() override;
    CGridVariant GetEditorValue() override;

protected:
    CEditDropdownlist* ComboBox() const;
};

class CGridCtrl::CCellDropdown : public CCellDropdownlist {
public:
    explicit CCellDropdown(CColumn* column) : CCellDropdownlist(column) {}
    void CreateEditor(const QFont& font) override;
    // Adds an item to the open editor's list only: the column's choices come
    // back when it is shown next.
    void AddItem(const CGridVariant& value, const QString& text);
};

// A date or time picker with a check box for "no date".
class CGridCtrl::CEditDate : public QWidget {
public:
    CEditDate(CColumn* column, bool time, QWidget* parent);

    // Null when unchecked.
    CGridVariant Value() const;
    void SetValue(const CGridVariant& value);
    void FocusPicker();

private:
    QCheckBox* m_check;
    QDateTimeEdit* m_picker;
    bool m_bTime;
};

class CGridCtrl::CCellDate : public CCell {
public:
    CCellDate(CColumn* column, bool time) : CCell(column), m_bTime(time) {}
    void CreateEditor(const QFont& font) override;
    QString FormatText(const CGridVariant& value) const override;
    void SetEditorValue(const CGridVariant& value) override;
    void SetFocus() override;
    CGridVariant GetEditorValue() override;

private:
    CEditDate* Picker() const;

    bool m_bTime;
};

// Draws `text` in `rect` with `alignment` (0 left, 1 centred, 2 right),
// centred vertically. A text too wide for the rectangle loses characters from
// its end for "..." (down to three characters) and is drawn at the left edge.
void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int alignment);

// Where DrawCellText puts the text and what it draws.
struct CellTextLayout {
    QString text;
    QPoint topLeft;
};
CellTextLayout LayoutCellText(const QFontMetrics& metrics, const QRect& rect, const QString& text, int alignment);
