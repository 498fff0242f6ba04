#pragma once

class CMusicScore;
class CSongEdit;

// The title's time signature takes the song's meter: past a pickup with a meter
// of its own (more than one change) the second measure's, else the first's.
void ShowSongMeterInTitle(CMusicScore& song);

// What follows an accepted key and time-signature dialog, which has changed the
// song's list of meter and key changes itself inside the edit. The edit is
// committed, one undo step:
// - every track is taken into the edit;
// - the bar grid is built again from the changes (origin measure 0, 60 measures
//   past the content) and the tempo track's time and key signatures are written
//   from them;
// - ordinary tracks keep their written notes and take the pitches of the new
//   keys; ordinary tracks on the drum channel keep their pitches and get their
//   notation anew; accompaniment parts stay as they are;
// - the title's time signature shows the song's meter (ShowSongMeterInTitle);
// User-interface thread only, as the document.
void RebuildMeterKey(CSongEdit& edit);
