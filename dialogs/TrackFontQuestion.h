#pragma once

class CScoreFont;
class CSongDocument;

// Asks whether the font should go to every free note of the song's current
// track and, on yes, gives it to them as one edit of the document, so that
// undo takes it back. True when the track changed. User-interface thread only.
bool AskApplyFreeNoteFontToTrack(CSongDocument& document, const CScoreFont& font);
