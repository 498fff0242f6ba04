#pragma once

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SharedPainter.h"
#include "tests/support/SongTicks.h"

#include "editing/ScrollSymbolEditor.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <functional>
#include <vector>

namespace nvtest {

// A symbol's property dialog opened as a double click opens it: through the
// scroll view's symbol editor of a main frame that shows a song of the test's
// notes with track 1 current, in simplified Chinese (the texts the checks
// name), with the song's undo history at hand.
template <class Dialog>
class CSymbolDialogTest : public CScrollRowsTest {
protected:
    // A quarter at the start and one in the second bar: the notes of the song
    // the dialogs open over.
    static inline const std::vector<PlacedNote> kNotes = {{0, kQuarter, 60}, {4 * kQuarter, kQuarter, 64}};

    void OpenSong(const std::vector<PlacedNote>& notes) {
        OpenMidiFile({notes});
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        Song().SetCurrentTrack(1);
        // The editor finds the selected symbol in the scroll view it works in.
        scroll.SetWindow(m_rows);
    }

    CUndoManager& Undo() { return Global::Instance().Song().Document()->Undo(); }
    int Steps() { return Undo().GetCurrent(); }

    // Answers the next modal dialog of the type with the steps.
    void Answer(const std::function<void(Dialog&)>& steps) { AnswerNextModal<Dialog>(m_answered, steps); }

    CScrollSymbolEditor scroll{Global::Instance(), nvtest::SharedPainter()};
    int m_answered = 0;
};

} // namespace nvtest
