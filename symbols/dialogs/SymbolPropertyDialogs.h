#pragma once

class CSymbolBase;
class CSymbolScene;
class QObject;

// Opens the property dialog of the symbol's class, modally over the parent
// when it is a window, and returns its result; 1 for a class without a dialog
// here. Its default buttons set what the scene's new symbols start with. The
// window layer's symbol scene opens the symbols' dialogs through it.
int OpenSymbolPropertyDialog(const CSymbolScene& scene, CSymbolBase& symbol, QObject* parent);
