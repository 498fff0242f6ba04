#pragma once

class CInstrumentScript;
class QListWidget;

// Fills the list with the script's entries (CInstrumentScript::PatchListTexts)
// and selects the item at selection, or the first when selection is past the
// list. An empty script leaves the list empty with nothing selected.
// User-interface thread only.
void FillPatchList(QListWidget& list, const CInstrumentScript& script, int selection);

// Fills the list with the 128 General MIDI program names of the current
// language, program 0 first, and selects the item at selection by the same rule.
void FillProgramList(QListWidget& list, int selection);
