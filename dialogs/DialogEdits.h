#pragma once

class QLineEdit;
class QWidget;

// Line edits the dialogs share, each with its control id as its object name.
// An edit that shows a value and takes no typing.
QLineEdit* ReadOnlyEdit(QWidget* parent, int id);
// An edit that takes any whole number, with or without its sign.
QLineEdit* SignedNumberEdit(QWidget* parent, int id);
