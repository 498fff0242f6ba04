#pragma once

class QLineEdit;
class QWidget;

// The data-exchange failure every dialog reports alike, for the dialogs of any
// layer. A control's id is its object name (the id in decimal).
namespace data_exchange {

// The control's id; 0 when the name is not a number.
unsigned ControlId(const QWidget& control);
// "DDX error during exchange with control: %u" with the control's id, in a box
// captioned "DovizezEredo1" with the exclamation icon; then the control has
// the focus.
void ReportError(QWidget& control);
// Reads a signed whole number from the edit into the value; when the text is
// no such number, reports it, leaves the value as it was and answers false.
bool ReadInt(QLineEdit& edit, int& value);

} // namespace data_exchange
