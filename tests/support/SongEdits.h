#pragma once

#include "model/MidiTrack.h"
#include "model/SongEdit.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include <stdexcept>

namespace nvtest {

// The open document of the application state; a test without one is wrong.
inline CSongDocument& OpenDocument() {
    CSongDocument* document = Global::Instance().Song().Document();
    if (document == nullptr)
        throw std::logic_error("the test opened no document");
    return *document;
}

// Changes the document song's track as the program edits it: one committed
// edit, an undo step, the views told.
template <class Change>
void EditTrack(CSongDocument& document, int track, const Change& change) {
    CSongEdit edit = document.Edit();
    change(*edit.Track(track, false));
    edit.Commit();
}

template <class Change>
void EditTrack(int track, const Change& change) {
    EditTrack(OpenDocument(), track, change);
}

} // namespace nvtest
