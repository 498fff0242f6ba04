#pragma once

#include "platform/MessageBox.h"
#include "shell/ScoreViewPeers.h"

#include <functional>

class CDrawContext;
class CShellServices;

// Note input for the score views over the application state's services: the
// notes clicked in, the key under the pointer, the input indicator and the
// note heard. Points are those of the views drawn through the drawing context,
// and a box that a refused note leaves goes to the window layer's presenter,
// both given at construction. User-interface thread only.
class CNoteEntry final : public CNoteEntryService {
public:
    using BoxPresenter = std::function<void(const platform::MessageBoxRequest&)>;
    CNoteEntry(CShellServices& services, const CDrawContext& context, BoxPresenter presentBox)
        : m_services(services), m_context(context), m_presentBox(std::move(presentBox)) {}

    int InsertNoteAtClick(int x, int y, int useSelection) override;
    int GetKeyAtInputY(int useSelection) override;
    void DrawInputCursor(QPainter& painter, int x, int useSelection) override;
    int GetFirstSelectedNote() override;
    void AuditionTrackNote(int tick, int track) override;
    void PlayInputNote() override;

private:
    CShellServices& m_services;
    const CDrawContext& m_context;
    BoxPresenter m_presentBox;
};
