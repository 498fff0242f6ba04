#pragma once

class CSymbolBase;
class QObject;

// Opens the property dialog of the symbol's class, modally over the parent
// when it is a window, and returns its result; 1 for a class without a dialog
// here. The window layer's symbol scene opens the symbols' dialogs through it.
int OpenSymbolPropertyDialog(CSymbolBase& symbol, QObject* parent);
