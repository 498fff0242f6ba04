#pragma once

#include "model/SongEdit.h"
#include "shell/DocumentObserver.h"

#include <functional>
#include <vector>

namespace nvtest {

// What the window layer is told of a document's edits, recorded: each edit's
// scope, and a hook run when one is told (to look at the document then).
class CEditObserver final : public CDocumentObserver {
public:
    void ModifiedChanged(bool) override {}
    void SongEdited(const SongEditScope& scope) override {
        edits.push_back(scope);
        if (onEdit)
            onEdit();
    }
    void WorkModeChanged(int) override {}
    void EditingViewChanged(int) override {}
    void InputCursorMoved(int) override {}

    std::vector<SongEditScope> edits;
    std::function<void()> onEdit;
};

} // namespace nvtest
