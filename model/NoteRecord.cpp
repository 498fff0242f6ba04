#include "model/NoteRecord.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kNoteOn = 0x90;

// The quarters of duration codes 0 to 6, in eighths of a quarter.
constexpr std::array<int, 7> kCodeEighths = {1, 2, 4, 8, 16, 24, 32};

std::vector<midi::ImportedLyric> LyricsOf(const NoteCodeItem& item) {
    std::vector<midi::ImportedLyric> lyrics;
    for (const auto& [number, text] : item.lyrics)
        lyrics.push_back({number, text});
    return lyrics;
}

std::vector<midi::ImportedMark> MarksOf(const NoteCodeItem& item) {
    std::vector<midi::ImportedMark> marks;
    for (const NoteSlurMark& slur : item.slurs)
        marks.push_back({slur.type, slur.second, slur.number});
    return marks;
}

} // namespace

int DottedTicks(int ticks, int dots) {
    if (dots == 1)
        return static_cast<int>(ticks * 1.5);
    if (dots == 2)
        return static_cast<int>(ticks * 1.75);
    return ticks;
}

int InputDurationTicks(int code, int dots, int ticksPerQuarter, int inputDuration) {
    if (code == -1)
        code = inputDuration;
    const int ticks = code >= 0 && code < static_cast<int>(kCodeEighths.size())
                          ? kCodeEighths[static_cast<std::size_t>(code)] * ticksPerQuarter / 8
                          : ticksPerQuarter;
    return DottedTicks(ticks, dots);
}

int PitchFromNoteRecord(const NoteCodeItem& item, int key, int clef) {
    const int written = midi::CNoteOnMessage::PitchFromNotation(item.octave, item.step, item.accidental);
    return std::clamp(written + CClef::GetKeyAlteration(item.step, key, clef), 0, 127);
}

void InsertNoteRecord(midi::CMidiTrack& track, int tick, const NoteCodeItem& item, int clef,
                      const BeatVelocity& velocity, NoteRecordPairing pairing, int transpose) {
    if (item.step <= 0)
        return;
    const CMusicScore& song = *track.GetSong();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, measure, beat, step);
    const int key = grid.GetKey(measure);
    const int pitch = std::clamp(PitchFromNoteRecord(item, key, clef) + transpose, 0, 127);

    auto note = std::make_unique<midi::CNoteOnMessage>(kNoteOn, std::max(track.GetChannel(), 0), pitch,
                                                       velocity(beat), item.ticks);
    int octave = 0;
    int scaleStep = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(midi::CNoteOnMessage::KeyPitchToMovableDo(key, pitch),
                                          song.GetOptions().spelling, octave, scaleStep, accidental);
    note->SetOctave(octave);
    note->SetStep(scaleStep);
    note->SetEntryKey(key);
    note->SetAccidental(item.accidental);
    if (item.accidentalShown == 1)
        note->SetAccidentalDisplay(1);
    track.InsertNote(tick, midi::CMidiEvent(std::move(note), 0, tick));
    if (pairing == NoteRecordPairing::kNormalize)
        track.Normalize();
    track.AddImportedNote(tick, pitch, LyricsOf(item), MarksOf(item));
}
