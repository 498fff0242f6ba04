/*
 * Turns grid values into cell text and runs the editors that change them. CreateEditor must come
 * first, since the typed cells use their editor unchecked. For an edit, MoveEditor places and
 * shows the editor, SetEditorValue loads it and GetEditorValue reads it back; a drop-down is
 * emptied and refilled when shown, so its value must be set after that. The value loaded is also
 * kept in the column's m_editorValue, the fallback when the editor's content does not convert.
 * Editors report user changes through OnEditorChanged, and signals are blocked while code fills
 * them.
 */
#include "ui/GridCells.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>

namespace {

// Enter takes the editors' values, Escape drops them; both end the edit.
bool EndEditOnKey(CGridCtrl::CGrid& grid, const QKeyEvent* event) {
    // Callers pass the key to their Qt base class only on false, so Enter and Escape do not reach
    // it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grid.EndEdit(false);
        return true;
    case Qt::Key_Escape:
        grid.EndEdit(true);
        return true;
    default:
        return false;
    }
}

// Wording for the tip that CCellText::GetEditorValue shows when a typed text does not convert.
QString WhatColumnTakes(GridVarType vt) {
    switch (vt) {
    case VtI4:
    case VtInt:
        return QStringLiteral("This column takes a whole number.");
    case VtR8:
        return QStringLiteral("This column takes a number.");
    case VtDate:
        return QStringLiteral("This column takes a date.");
    default:
        return QStringLiteral("This column takes text.");
    }
}

// Uses the same codes as DrawCellText, so the text keeps its side when the editor opens over the
// cell.
Qt::Alignment EditAlignment(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- the base: no editor ----

CGridCtrl::CCell::CCell(CColumn* column) : m_column(column) {}

// m_editor is owned here but is also a Qt child of the grid's viewport, so the cell must be
// destroyed before the viewport.
CGridCtrl::CCell::~CCell() = default;

// Leaves m_editor null, which is why MoveEditor and HideEditor test it.
void CGridCtrl::CCell::CreateEditor(const QFont&) {}

QString CGridCtrl::CCell::FormatText(const CGridVariant& value) const {
    if (value.IsNoValue())
        return {};
    if (!m_column->m_choices.empty()) {
        // Searched from the back, so that the last of several choices with equal values wins, as
        // in SelectValue; cell and open list then show the same text.
        for (auto it = m_column->m_choices.rbegin(); it != m_column->m_choices.rend(); ++it) {
            if (it->value == value)
                return PlainText(it->text);
        }
        // A value outside the choices stays visible in brackets: 7 shows as "[7]".
        return QStringLiteral("[%1]").arg(PlainText(value));
    }
    // Two decimals in the default locale, so 2.126 shows as 2.13 in an English one. A value that
    // is no number falls through to its plain text.
    if (m_column->m_vt == VtR8) {
        CGridVariant number = value;
        if (ChangeVariantType(number, VtR8))
            return QLocale().toString(number.DoubleValue(), 'f', 2);
    }
    return PlainText(value);
}

QString CGridCtrl::CCell::PlainText(const CGridVariant& value) const {
    // The conversion changes its argument, so it works on a copy.
    CGridVariant text = value;
    return ChangeVariantType(text, VtBstr) ? text.TextValue() : QString();
}

void CGridCtrl::CCell::MoveEditor(const QRect& rect, bool show) {
    if (!m_editor)
        return;
    m_editor->setGeometry(rect);
    if (show)
        m_editor->show();
}

void CGridCtrl::CCell::HideEditor() {
    if (m_editor)
        m_editor->hide();
}

void CGridCtrl::CCell::SetEditorValue(const CGridVariant& value) {
    m_column->m_editorValue = value;
}

void CGridCtrl::CCell::SetFocus() {}

CGridVariant CGridCtrl::CCell::GetEditorValue() {
    return m_column->m_editorValue;
}

void CGridCtrl::CCell::DrawText(QPainter& painter, const QRect& rect, const CGridVariant& value) const {
    // FormatText is virtual, so a date column draws its own format through this same call.
    DrawCellText(painter, rect, FormatText(value), m_column->m_alignment);
}

// ---- kind 1: edit box ----

CGridCtrl::CEditText::CEditText(CColumn* column, QWidget* parent) : QLineEdit(parent), m_column(column) {}

void CGridCtrl::CEditText::keyPressEvent(QKeyEvent* event) {
    if (!EndEditOnKey(*m_column->m_grid, event))
        QLineEdit::keyPressEvent(event);
}

void CGridCtrl::CEditText::focusOutEvent(QFocusEvent* event) {
    // A typed text is reported when the box loses the focus, not at each key.
    m_column->OnEditorChanged();
    QLineEdit::focusOutEvent(event);
}

void CGridCtrl::CCellText::CreateEditor(const QFont& font) {
    auto* edit = new CEditText(m_column, m_column->m_grid->viewport());
    edit->hide();
    edit->setFont(font);
    edit->setAlignment(EditAlignment(m_column->m_alignment));
    m_editor.reset(edit);
}

CGridCtrl::CEditText* CGridCtrl::CCellText::Edit() const {
    // The cast holds because CreateEditor puts nothing but a CEditText into m_editor; the result
    // is null before that.
    return static_cast<CEditText*>(m_editor.get());
}

void CGridCtrl::CCellText::SetEditorValue(const CGridVariant& value) {
    CCell::SetEditorValue(value);
    // PlainText rather than FormatText, so the editor does not start from a rounded number: 2.126
    // would otherwise open as 2.13 and be read back so.
    Edit()->setText(value.IsNoValue() ? QString() : PlainText(value));
}

void CGridCtrl::CCellText::SetFocus() {
    Edit()->setFocus(Qt::OtherFocusReason);
    Edit()->selectAll();
}

CGridVariant CGridCtrl::CCellText::GetEditorValue() {
    const QString text = Edit()->text();
    // An empty box means no value in a column of any type, text included.
    if (text.isEmpty())
        return CGridVariant::Null();
    CGridVariant value(text);
    if (ChangeVariantType(value, m_column->m_vt))
        return value;
    // After the tip the edit yields its starting value: "abc" typed over 5 in a whole-number
    // column gives 5.
    m_column->m_grid->ShowTip(Edit(), WhatColumnTakes(m_column->m_vt));
    return m_column->m_editorValue;
}

// ---- kinds 2 and 3: combo boxes ----

CGridCtrl::CEditDropdownlist::CEditDropdownlist(CColumn* column, QWidget* parent)
    : QComboBox(parent), m_column(column) {
    // A choice the user makes, by mouse or key; choices set by the grid are
    // no change.
    connect(this, &QComboBox::activated, this, [this] { m_column->OnEditorChanged(); });
}

void CGridCtrl::CEditDropdownlist::Refill() {
    const QSignalBlocker blocker(this);
    clear();
    // Item i of the box belongs to m_itemData[i], so both are emptied together and AddItem extends
    // both.
    m_itemData.clear();
    for (const CColumn::Choice& choice : m_column->m_choices) {
        CGridVariant text = choice.text;
        AddItem(choice.value, ChangeVariantType(text, VtBstr) ? text.TextValue() : QString());
    }
    // Qt selects the first item added to an empty box; this undoes it, and SelectValue must run
    // afterwards to pick one.
    setCurrentIndex(-1);
}

void CGridCtrl::CEditDropdownlist::AddItem(const CGridVariant& value, const QString& text) {
    // Blockers nest: this one restores the state it found, so signals stay blocked when Refill is
    // the caller.
    const QSignalBlocker blocker(this);
    addItem(text);
    m_itemData.push_back(value);
}

void CGridCtrl::CEditDropdownlist::SelectValue(const CGridVariant& value) {
    const QSignalBlocker blocker(this);
    int found = -1;
    // The loop runs on after a match so that the last one counts: with values 1, 2, 2, the value 2
    // selects index 2. No match leaves -1, which clears the selection.
    for (std::size_t i = 0; i < m_itemData.size(); ++i) {
        if (m_itemData[i] == value)
            found = static_cast<int>(i);
    }
    setCurrentIndex(found);
}

CGridVariant CGridCtrl::CEditDropdownlist::SelectedValue() const {
    const int index = currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_itemData.size())
        return CGridVariant::Null();
    return m_itemData[static_cast<std::size_t>(index)];
}

void CGridCtrl::CEditDropdownlist::keyPressEvent(QKeyEvent* event) {
    // An open list takes its own keys; this sees them only while it is closed.
    if (!EndEditOnKey(*m_column->m_grid, event))
        QComboBox::keyPressEvent(event);
}

CGridCtrl::CEditDropdown::CEditDropdown(CColumn* column, QWidget* parent) : CEditDropdownlist(column, parent) {
    setEditable(true);
    // Without this, Enter could add typed text as an item that has no entry in m_itemData.
    setInsertPolicy(QComboBox::NoInsert);
    // The combo box takes ownership of the line edit.
    setLineEdit(new CDropDownEdit(this, column));
    // Completion is the grid's own.
    setCompleter(nullptr);
}

void CGridCtrl::CEditDropdown::Complete() {
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    const int items = count();
    if (typed.isEmpty() || items == 0)
        return;
    for (int step = 1; step <= items; ++step) {
        // With three items the order is 1, 2, 0.
        const int index = step % items;
        const QString item = itemText(index);
        if (!item.startsWith(typed, Qt::CaseInsensitive))
            continue;
        {
            const QSignalBlocker blocker(this);
            setCurrentIndex(index);
        }
        // Selecting the item has replaced the edit text, so the typed letters are put back in
        // their own case: "be" with the item "Berlin" becomes "berlin" with "rlin" selected, and
        // the next key overwrites that part.
        edit->setText(typed + item.mid(typed.size()));
        edit->setSelection(typed.size(), static_cast<int>(item.size() - typed.size()));
        return;
    }
}

CGridCtrl::CEditDropdown::CDropDownEdit::CDropDownEdit(CEditDropdown* comboBox, CColumn* column)
    : QLineEdit(comboBox), m_comboBox(comboBox), m_column(column) {}

void CGridCtrl::CEditDropdown::CDropDownEdit::keyPressEvent(QKeyEvent* event) {
    if (!EndEditOnKey(*m_column->m_grid, event))
        QLineEdit::keyPressEvent(event);
}

void CGridCtrl::CEditDropdown::CDropDownEdit::keyReleaseEvent(QKeyEvent* event) {
    // Completion waits for the release, when the typed character is already in the text.
    QLineEdit::keyReleaseEvent(event);
    // These keys move or delete. Completing after Backspace would put the removed ending straight
    // back.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return;
    default:
        m_comboBox->Complete();
    }
}

void CGridCtrl::CCellDropdownlist::CreateEditor(const QFont& font) {
    auto* comboBox = new CEditDropdownlist(m_column, m_column->m_grid->viewport());
    comboBox->hide();
    comboBox->setFont(font);
    m_editor.reset(comboBox);
}

CGridCtrl::CEditDropdownlist* CGridCtrl::CCellDropdownlist::ComboBox() const {
    return static_cast<CEditDropdownlist*>(m_editor.get());
}

void CGridCtrl::CCellDropdownlist::MoveEditor(const QRect& rect, bool show) {
    // Refilling picks up changed choices and drops items added through AddItem. It also clears the
    // selection, so SetEditorValue has to follow.
    if (show)
        ComboBox()->Refill();
    // The box keeps its cell's height; its list drops below on its own.
    CCell::MoveEditor(rect, show);
}

void CGridCtrl::CCellDropdownlist::HideEditor() {
    // The open list is a window of its own, so it is closed before the box is hidden.
    ComboBox()->hidePopup();
    CCell::HideEditor();
}

void CGridCtrl::CCellDropdownlist::SetEditorValue(const CGridVariant& value) {
    CCell::SetEditorValue(value);
    ComboBox()->SelectValue(value);
}

void CGridCtrl::CCellDropdownlist::SetFocus() {
    ComboBox()->setFocus(Qt::OtherFocusReason);
}

CGridVariant CGridCtrl::CCellDropdownlist::GetEditorValue() {
    CGridVariant value = ComboBox()->SelectedValue();
    if (value.IsNoValue())
        return CGridVariant::Null();
    // The item carries its choice's value in whatever type that has, so it is converted to the
    // column's type; on failure the starting value stands.
    return ChangeVariantType(value, m_column->m_vt) ? value : m_column->m_editorValue;
}

void CGridCtrl::CCellDropdown::CreateEditor(const QFont& font) {
    auto* comboBox = new CEditDropdown(m_column, m_column->m_grid->viewport());
    comboBox->hide();
    comboBox->setFont(font);
    // CEditDropdown derives from CEditDropdownlist, so the inherited ComboBox() cast still holds.
    m_editor.reset(comboBox);
}

void CGridCtrl::CCellDropdown::AddItem(const CGridVariant& value, const QString& text) {
    if (auto* comboBox = static_cast<CEditDropdown*>(m_editor.get()))
        comboBox->AddItem(value, text);
}

// ---- kinds 4 and 5: date and time pickers ----

CGridCtrl::CEditDate::CEditDate(CColumn* column, bool time, QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_picker(new QDateTimeEdit(this)), m_bTime(time) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_picker, 1);
    // UTC has no daylight-saving gaps, so no time of day is skipped.
    m_picker->setTimeSpec(Qt::UTC);
    m_picker->setDisplayFormat(time ? QLocale().timeFormat(QLocale::ShortFormat)
                                    : QLocale().dateFormat(QLocale::ShortFormat));
    setFocusProxy(m_picker);
    // The check box decides between a value and Null; toggling it counts as a change even if the
    // date stays the same.
    connect(m_check, &QCheckBox::toggled, this, [this, column](bool checked) {
        m_picker->setEnabled(checked);
        column->OnEditorChanged();
    });
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, [column] { column->OnEditorChanged(); });
}

CGridVariant CGridCtrl::CEditDate::Value() const {
    if (!m_check->isChecked())
        return CGridVariant::Null();
    QDateTime picked = m_picker->dateTime();
    // A date column stores midnight, so no time left in the picker gets into the value.
    if (!m_bTime)
        picked.setTime(QTime(0, 0));
    const auto days = VariantDateFromDateTime(picked);
    return days ? CGridVariant::Date(*days) : CGridVariant::Null();
}

void CGridCtrl::CEditDate::SetValue(const CGridVariant& value) {
    // Loading a value must not count as a user's change. The blocked toggled signal would also
    // have enabled the picker, so that is done by hand below.
    const QSignalBlocker checkBlocker(m_check);
    const QSignalBlocker pickerBlocker(m_picker);
    CGridVariant date = value;
    QDateTime dateTime;
    // With no value, or one that is no date, dateTime stays invalid: the box is unchecked and the
    // picker keeps its previous date, disabled.
    if (!value.IsNoValue() && date.ChangeType(VtDate))
        dateTime = DateTimeFromVariantDate(date.DoubleValue());
    m_check->setChecked(dateTime.isValid());
    m_picker->setEnabled(dateTime.isValid());
    if (dateTime.isValid())
        m_picker->setDateTime(dateTime);
}

void CGridCtrl::CEditDate::FocusPicker() {
    m_picker->setFocus(Qt::OtherFocusReason);
}

void CGridCtrl::CCellDate::CreateEditor(const QFont& font) {
    auto* picker = new CEditDate(m_column, m_bTime, m_column->m_grid->viewport());
    picker->hide();
    picker->setFont(font);
    m_editor.reset(picker);
}

CGridCtrl::CEditDate* CGridCtrl::CCellDate::Picker() const {
    return static_cast<CEditDate*>(m_editor.get());
}

QString CGridCtrl::CCellDate::FormatText(const CGridVariant& value) const {
    CGridVariant date = value;
    if (!value.IsNoValue() && date.ChangeType(VtDate)) {
        const QDateTime dateTime = DateTimeFromVariantDate(date.DoubleValue());
        if (dateTime.isValid()) {
            return m_bTime ? QLocale().toString(dateTime.time(), QLocale::ShortFormat)
                           : QLocale().toString(dateTime.date(), QLocale::ShortFormat);
        }
    }
    // Values that are missing or are no date follow the base rules, for example empty text for no
    // value.
    return CCell::FormatText(value);
}

void CGridCtrl::CCellDate::SetEditorValue(const CGridVariant& value) {
    CCell::SetEditorValue(value);
    Picker()->SetValue(value);
}

void CGridCtrl::CCellDate::SetFocus() {
    Picker()->FocusPicker();
}

CGridVariant CGridCtrl::CCellDate::GetEditorValue() {
    CGridVariant value = Picker()->Value();
    // An unchecked box is a valid answer, so Null is returned as it is and does not fall back to
    // the starting value.
    if (value.IsNoValue())
        return value;
    return ChangeVariantType(value, VtDate) ? value : m_column->m_editorValue;
}
