#pragma once

#include <functional>

class CMusicScore;
class CSongDocument;

// The title's time signature takes the song's meter: past a pickup with a meter
// of its own (more than one change) the second measure's, else the first's.
void ShowSongMeterInTitle(CMusicScore& song);

// What follows an accepted key and time-signature dialog, which has changed the
// song's list of meter and key changes itself. One undo step:
// - every track is replaced by a copy for the edit;
// - the bar grid is built again from the changes (origin measure 0, 60 measures
//   past the content) and the tempo track's time and key signatures are written
//   from them;
// - ordinary tracks keep their written notes and take the pitches of the new
//   keys; ordinary tracks on the drum channel keep their pitches and get their
//   notation anew; accompaniment parts stay as they are;
// - the title's time signature shows the song's meter (ShowSongMeterInTitle);
// - refreshScore runs (the score refreshed with the measure records rebuilt),
//   then the undo step is recorded, so that it holds the refreshed pages.
// User-interface thread only, as the document.
void RebuildMeterKey(CSongDocument& document, const std::function<void()>& refreshScore);
