#pragma once

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "symbols/DrawnNotes.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/RecordedWindowLayer.h"

#include <gtest/gtest.h>

namespace nvtest {

class CEditCounter final : public CDocumentObserver {
public:
    void ModifiedChanged(bool) override {}
    void SongEdited(const SongEditScope&) override { ++edits; }
    void WorkModeChanged(int) override {}
    void EditingViewChanged(int) override {}
    void InputCursorMoved(int) override {}
    int edits = 0;
};

// A tempo track and two melody tracks of four notes each, the first current.
// Note k of a track is its event 2k (each note-on followed by its note-off),
// drawn at x = 100 k in both row kinds, numbered rows at y 50, staves at y 200.
class ListedNotes : public ::testing::Test {
protected:
    void SetUp() override {
        global.Song().SetDocument(&document);
        document.SetObserver(&observer);
        nvtest::AddTrack(Song());
        for (int t = 1; t <= 2; ++t) {
            midi::CMidiTrack& track = nvtest::AddTrack(Song());
            track.AssignChannel(0);
            for (int k = 0; k < 4; ++k)
                track.InsertNote(k * 96, nvtest::NoteOnEvent(0, 60 + k, 100, 48));
        }
        Song().SetCurrentTrack(1);
        for (int t = 1; t <= 2; ++t)
            for (int k = 0; k < 4; ++k) {
                midi::CNoteOnMessage* note = Note(t, k);
                ASSERT_NE(note, nullptr);
                const midi::CMidiEvent& event = Song().GetTrack(t)->GetEvents()[static_cast<std::size_t>(2 * k)];
                drawn.Record(CDrawnNotes::Kind::kNumbered, t, 2 * k, event, {100 * k, 50, 100 * k + 10, 62});
                drawn.Record(CDrawnNotes::Kind::kStaff, t, 2 * k, event, {100 * k, 200 + k, 100 * k + 12, 210 + k});
            }
        // the song as opened: the step an edit goes back to
        document.Undo().AddStep(Song(), QString());
    }

    CMusicScore& Song() { return document.Song(); }
    midi::CNoteOnMessage* Note(int track, int k) {
        return midi::NoteOnOf(Song().GetTrack(track)->GetEvents()[static_cast<std::size_t>(2 * k)]);
    }
    bool Marked(int track, int k) { return Song().Selection().IsSelected(*Note(track, k)); }

    // Where the view the notes are clicked in drew them.
    CDrawnNotes drawn;
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    CEditCounter observer;
    nvtest::CRecordedWindowLayer windows{global.Windows(), observer};
};

} // namespace nvtest
