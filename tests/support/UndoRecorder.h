#pragma once

#include "model/SongEdit.h"
#include "model/UndoManager.h"

#include <vector>

namespace nvtest {

// A song's edits recorded in an undo history of its own, as a document records
// them, with what each changed: for the model's own tests and benchmarks, which
// have no document.
class CUndoRecorder final : public CEditRecorder {
public:
    void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) override {
        undo.AddStep(song, what);
        scopes.push_back(scope);
    }

    CUndoManager undo;
    std::vector<SongEditScope> scopes;
};

} // namespace nvtest
