#pragma once

#include "shell/ScoreViewPeers.h"

#include <functional>

class CEditSelection;
class CSongAccess;
class QMenu;
namespace midi {
class CPlaybackEngine;
}

// What a right click in a score view opens: nothing, the score-settings menu,
// the edit menu, or the chord or drum selection panel of an accompaniment part
// track. A kind below -1 is an accompaniment part number passed on as it is,
// which opens nothing.
enum ScoreMenuKind : int { kNoScoreMenu = 0, kScoreSettingsMenu = 1, kScoreEditMenu = 2, kAccompanimentPanel = 3 };

// The pop-up menus of a right click in the page view and the scroll view. The
// menus are made afresh for each opening with the current language's texts and
// the grey states of the moment; a chosen item goes through the main frame's
// routing of command ids, the one its menus, bars and keys use. Besides the
// frame's hooks it keeps no state. User-interface thread only.
class CRightNemu final : public CScoreContextMenu {
public:
    // What the menus ask of the main frame.
    struct FrameHooks {
        // Routes a command id as the frame's own menu does.
        std::function<void(int id)> runCommand;
        // Shows the chord or drum selection panel of the current accompaniment
        // part track.
        std::function<void()> showAccompanimentPanel;
    };

    // The open song's current track chooses the menu, the edit selection greys
    // the clipboard commands, and the engine tells whether the song plays or
    // is paused (none owned).
    CRightNemu(const CSongAccess& song, CEditSelection& selection, const midi::CPlaybackEngine& engine,
               FrameHooks hooks);

    // The kind a point of the page view (on the page) or of the scroll view (in
    // its window) calls for.
    int GetPageMenuKind(const CDrawContext& context, int x, int y) const override;
    int GetScrollMenuKind(const CDrawContext& context, int x, int y) const override;
    // Kinds 1 and 2 open their menu at the point and run the command chosen;
    // another kind but 0 shows the selection panel of an accompaniment part track.
    void ShowMenu(QWidget& window, const QPoint& point, int kind) override;

    // Fills an empty menu with the items of kind 1 or 2, each carrying its
    // command id as data; another kind leaves it empty.
    void FillMenu(QMenu& menu, int kind) const;
    // Runs the frame's command of an id the menus may send; 0 (nothing chosen)
    // and every other id do nothing.
    void RunCommand(int id) const;
    // The screen point a menu opens at for a point of the window: (10, 10) in
    // place of a point whose coordinates are both below 1.
    static QPoint MenuPoint(const QWidget& window, const QPoint& point);

private:
    // Neither playing nor paused.
    bool IsTransportIdle() const;

    const CSongAccess& m_song;
    CEditSelection& m_selection;
    const midi::CPlaybackEngine& m_engine;
    FrameHooks m_hooks;
};
