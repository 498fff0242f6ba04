#pragma once

#include <vector>

namespace midi {

class CMidiTrack;

// The chord of every bar as a melody suggests it. Degrees are 1..7: in a
// major key the chords on the major scale's steps, in a minor key degree 1 is
// the chord on step 6 (la), 2 on 7, 3 on 1 and so on; 0 marks a bar without
// notes. Roots are semitones above the tonic of the key written as C major. A
// key mode is 1 major, 0 minor. Pure functions of the track and its song.
namespace melodychords {

// The indices of the track's note ons from a sixty-fourth note before
// fromTick up to a sixty-fourth before toTick, ascending (replaced).
void CollectBarNotes(const CMidiTrack& track, int fromTick, int toTick, std::vector<int>& indices);
// The key mode the melody's last bar with notes tells; 1 without a song or notes.
int DetectKeyMode(const CMidiTrack& melody);
// The degree of the bar's chord in the key mode; 0 outside the song or
// without notes.
int DetectBarChord(const CMidiTrack& melody, int bar, int majorKey);
int DegreeToRoot(int degree, int majorKey);
// 0 major or 3 minor.
int DegreeMode(int degree, int majorKey);

} // namespace melodychords
} // namespace midi
