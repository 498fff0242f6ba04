#pragma once

#include <QString>

#include <span>

class QAbstractButton;
class QLineEdit;
class QWidget;

// Moves values between a dialog's controls and its members. A control's id is
// its object name (the id in decimal). Loading puts the member into the control;
// saving reads the control into the member and, when the text cannot be read,
// leaves the member as it was, reports through OnDataExchangeError and answers
// false, so that the dialog can stop at the first control that fails.
class CWinDataExchange {
public:
    virtual ~CWinDataExchange() = default;

    // A signed whole number.
    bool DDX_Int(QLineEdit& edit, int& value, bool save);
    bool DDX_Text(QLineEdit& edit, QString& value, bool save);
    // A check box's state 0, 1 or 2 (unchecked, checked, indeterminate); a value
    // outside 0..2 is loaded as 0.
    static void DDX_Check(QAbstractButton& box, int& value, bool save);
    // A group of radio buttons numbered from 0 in order: loading checks the one
    // whose number is the value; saving gives the number of the checked one, -1
    // for none.
    static void DDX_Radio(std::span<QAbstractButton* const> group, int& value, bool save);

    // The control's id from its object name; 0 when the name is not a number.
    static unsigned ControlId(const QWidget& control);

    // "DDX error during exchange with control: %u" with the control's id, in a
    // box captioned "DovizezEredo1" with the exclamation icon; then the control
    // has the focus.
    virtual void OnDataExchangeError(QWidget& control, bool save);
};
