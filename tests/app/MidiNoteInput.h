#pragma once

#include "app/toolwindows/PianoKeyShapes.h"
#include "shell/Global.h"
#include "shell/WorkState.h"

#include <QTest>

namespace nvtest {

// Note input from the MIDI keyboard at the cursor tick, a quarter note without
// dots or triplet to begin with.
inline void StartMidiNoteInput(int cursorTick) {
    Global& global = Global::Instance();
    global.Work().SetWorkMode(CWorkState::kWorkNoteInput);
    global.Settings().User().noteInputMode = 2;
    global.NoteInput().SetInputDuration(3);
    global.NoteInput().SetInputDurationModifier(0);
    global.NoteInput().SetTripletInput(0);
    global.Work().SetCursorTick(cursorTick);
}

// The middle of a key's lower (or only) part on an on-screen piano.
inline QPoint PianoKeyFoot(const CPianoCtrl& piano, int note) {
    const CPianoCtrl::CPianoKey& key = piano.Key(note - piano.GetLowNote());
    return (key.Lower().isNull() ? key.Upper() : key.Lower()).center();
}

// A click on the key, pressed and released where the user would.
inline void ClickPianoKey(CPianoCtrl& piano, int note) {
    QTest::mousePress(&piano, Qt::LeftButton, {}, PianoKeyFoot(piano, note));
    QTest::mouseRelease(&piano, Qt::LeftButton, {}, PianoKeyFoot(piano, note));
}

} // namespace nvtest
