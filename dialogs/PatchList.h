#pragma once

class CInstrumentScript;
class QListWidget;

// Fills the list with the script's entries (CInstrumentScript::PatchListTexts)
// and selects the item at selection, or the first when selection is past the
// list. An empty script leaves the list empty with nothing selected.
// User-interface thread only.
void FillPatchList(QListWidget& list, const CInstrumentScript& script, int selection);
