#pragma once

#include "editing/PianoRollModel.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "render/PianoKeyColumn.h"

#include "tests/support/ServicesOverSong.h"
#include "tests/support/SongEdits.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <string>
#include <vector>

namespace nvtest {

inline constexpr int kRollTrack = 1;
inline constexpr int kRollStep = 12; // a 32nd at 96 ticks per quarter

struct RollNote {
    int tick;
    int key;
    int velocity;
    int length = 96;
    QString text;
};

// A song of eight bars over its own services, its piano roll laid out in a
// scene at zoom 2 with a key column 1200 pixels wide.
class CPianoRollFixture : public CServicesOverSong {
public:
    CPianoRollFixture() {
        // Eight bars, every split of a beat as wide as the others.
        CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
        grid.SetLayoutMode(CMeasureInfo::kBeatMode);
        grid.UpdateMeasureCount(1, 8);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, 1200);
        model.SetView(&scene, &column);
    }

    CMusicScore& Song() { return document.Song(); }
    midi::CMidiTrack& Track(int index = kRollTrack) { return *CSongBuilder(Song()).Track(index); }

    // The notes put into the track as the song's starting state, no undo step
    // left for them, and the roll built from it.
    void MakeNotes(const std::vector<RollNote>& notes) {
        EditTrack(document, kRollTrack, [&notes](midi::CMidiTrack& track) {
            for (const RollNote& spec : notes) {
                midi::CMidiEvent event = NoteOnEvent(0, spec.key, spec.velocity, spec.length, spec.tick);
                if (!spec.text.isEmpty())
                    midi::NoteOnOf(event)->SetSubstituteText(spec.text);
                track.InsertNote(spec.tick, std::move(event));
            }
            track.Events().Normalize();
        });
        document.StartHistory();
        model.Rebuild();
    }
    int UndoStep() { return document.Undo().GetCurrent(); }
    // "tick:key:length:velocity:text" of each note-on of the track.
    std::vector<std::string> Notes() {
        std::vector<std::string> notes;
        for (const midi::CMidiEvent& event : Track().GetEvents()) {
            if (!event.IsNoteOn())
                continue;
            const midi::CNoteOnMessage* on = midi::NoteOnOf(event);
            notes.push_back(std::to_string(event.GetTick()) + ":" + std::to_string(on->GetKey()) + ":" +
                            std::to_string(on->GetNoteLength()) + ":" + std::to_string(on->GetVelocity()) + ":" +
                            on->GetSubstituteText().toStdString());
        }
        return notes;
    }
    int X(int tick) {
        return TickToX(Song().GetMeasureInfo(), tick, GridRounding::kNearest, nullptr, kScrollViewOriginX,
                       scene.GetXScale());
    }
    // A point inside the note's bar.
    QPoint Inside(const CPianoRollEventCtrl& note) {
        const platform::Rect bounds = note.GetBounds(scene, nullptr);
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }
    int LaneMiddle(int key) {
        const platform::Rect lane = column.GetKeyLaneRect(key);
        return (lane.top + lane.bottom) / 2;
    }

    CTestScene scene{&document.Song()};
    CPianoKeyColumn column;
    CPianoRollModel model{{services.Song(), services.NoteInput(), services.Audition()}};
};

} // namespace nvtest
