#pragma once

#include "model/SymbolBase.h"

class CScoreFont;
class CSongDocument;

// Asks whether the font should go to every symbol of the kind (free notes,
// ornaments) on the song's current track and, on yes, gives it to them as one
// edit of the document, so that undo takes it back. True when the track
// changed. User-interface thread only.
bool AskApplyFontToTrack(CSongDocument& document, const CScoreFont& font, SymbolKind kind);
