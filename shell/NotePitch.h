#pragma once

#include "model/NoteCodeItem.h"

#include <QString>

// The pitches of typed notes in movable-do and their spelling. Any thread.

// A typed note's movable-do pitch: octave code x 12 plus its step's offset.
int StepOctaveToPitch(const NoteCodeItem& item);
// A natural pitch raised or lowered as the key signature (-7..7) alters its
// letter in clefs 0 to 3; other pitches, key 0 and other clefs keep it.
int ApplyKeySignature(int key, int clef, int pitch);
// The typed code of a movable-do pitch: accidental prefix, scale step and
// octave marks, black keys spelled with sharps ("#1" for 61).
QString PitchToNoteCode(int pitch);
