#include "views/RightNemu.h"

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "editing/EditSelection.h"
#include "model/MidiTrack.h"
#include "playback/PlaybackEngine.h"
#include "render/HitTests.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <span>
#include <utility>

namespace {

// The items of the two menus in order, kSeparator between the groups. Each
// shows the text-table row of the frame's menu item of the same id.
constexpr int kScoreSettingsItems[] = {
    commands::kScoreLayout, commands::kSettingKeyAndMeter, commands::kScorePageNumber, commands::kScoreTrackNames,
    commands::kScoreBarsPerLine, commands::kSeparator,
    commands::kScoreMeasureProperties, commands::kScoreRowProperties, commands::kScoreSystemProperties,
    commands::kSeparator,
    commands::kWindowRefresh,
};
constexpr int kEditItems[] = {
    commands::kEditSelect, commands::kEditCut, commands::kEditDelete, commands::kEditCopy, commands::kEditPaste,
    commands::kSeparator,
    commands::kEditInsertDurations, commands::kScoreMeasureProperties, commands::kSettingKeyAndMeter,
    commands::kSettingTrackSound, commands::kSettingVelocity, commands::kSettingRepeats, commands::kSeparator,
    commands::kWindowRefresh,
};

// The commands a context menu carries out: those of its items and a few more
// that the frame's menu holds.
constexpr int kRunnableCommands[] = {
    commands::kSettingMidiDevices, commands::kSettingTempo, commands::kEditDelete, commands::kEditInsertDurations,
    commands::kSettingRepeats, commands::kSettingTrackSound, commands::kSettingProject, commands::kEditSelect,
    commands::kScoreLayout, commands::kScoreBarsPerLine, commands::kScoreRulerMode, commands::kScoreTrackSettings,
    commands::kScoreTrackSelection, commands::kScoreMeasureProperties, commands::kScoreSystemProperties,
    commands::kSettingVelocity, commands::kScoreRowProperties, commands::kScoreTitleInfo, commands::kScorePageNumber,
    commands::kScoreTrackNames, commands::kSettingKeyAndMeter, commands::kSettingAudioDevices,
    commands::kSettingGlobalParameters, commands::kWindowRefresh, commands::kSettingMarks, commands::kEditCopy,
    commands::kEditCut, commands::kEditPaste, commands::kEditUndo, commands::kEditRedo,
};

std::span<const int> MenuItems(int kind) {
    if (kind == kScoreSettingsMenu)
        return kScoreSettingsItems;
    if (kind == kScoreEditMenu)
        return kEditItems;
    return {};
}

// The accompaniment part number of the current track: -1 for an ordinary
// track, and without a song or a track.
int CurrentPart(const CSongAccess& song) {
    if (song.Document() == nullptr)
        return -1;
    const midi::CMidiTrack* track = song.GetCurrentTrack();
    return track != nullptr ? track->Accompaniment().GetKind() : -1;
}

// The kind a point calls for: an accompaniment part track's wherever the point
// is, else none on a note or symbol and the view's menu elsewhere.
template <class Hit>
int KindAt(const CSongAccess& song, int viewMenu, Hit onNoteOrSymbol) {
    if (const int part = CurrentPart(song); part != -1)
        return part < -1 ? part : kAccompanimentPanel;
    int track = -1;
    int index = -1;
    return onNoteOrSymbol(track, index) ? kNoScoreMenu : viewMenu;
}

} // namespace

CRightNemu::CRightNemu(const CSongAccess& song, CEditSelection& selection, const midi::CPlaybackEngine& engine,
                       FrameHooks hooks)
    : m_song(song), m_selection(selection), m_engine(engine), m_hooks(std::move(hooks)) {}

int CRightNemu::GetPageMenuKind(const CDrawContext& context, int x, int y) const {
    return KindAt(m_song, kScoreSettingsMenu, [&context, x, y](int& track, int& index) {
        CScoreHitTests hits(context);
        return hits.HitTestPageNote(x, y, track, index) || hits.HitTestPageSymbol(x, y, track, index) != nullptr;
    });
}

int CRightNemu::GetScrollMenuKind(const CDrawContext& context, int x, int y) const {
    return KindAt(m_song, kScoreEditMenu, [&context, x, y](int& track, int& index) {
        CScoreHitTests hits(context);
        return hits.HitTestScrollNote(x, y, track, index) || hits.HitTestTrackSymbol(x, y, track, index) != nullptr;
    });
}

void CRightNemu::ShowMenu(QWidget& window, const QPoint& point, int kind) {
    if (kind == kNoScoreMenu)
        return;
    if (kind != kScoreSettingsMenu && kind != kScoreEditMenu) {
        if (CurrentPart(m_song) != -1 && m_hooks.showAccompanimentPanel)
            m_hooks.showAccompanimentPanel();
        return;
    }
    int chosen = 0;
    {
        QMenu menu(&window);
        FillMenu(menu, kind);
        if (const QAction* action = menu.exec(MenuPoint(window, point)))
            chosen = action->data().toInt();
    }
    // The menu is gone before the command opens its dialogs.
    RunCommand(chosen);
}

void CRightNemu::FillMenu(QMenu& menu, int kind) const {
    // The clipboard commands wait while the song plays or is paused.
    const bool idle = IsTransportIdle();
    for (const int id : MenuItems(kind)) {
        if (id == commands::kSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* item = menu.addAction(g_LangTexts().Row(commands::FindCommand(id)->row));
        item->setData(id);
        if (id == commands::kEditCut || id == commands::kEditDelete || id == commands::kEditCopy)
            item->setEnabled(idle && m_selection.IsSelected() != 0);
        else if (id == commands::kEditPaste)
            item->setEnabled(idle && m_selection.IsPasteAvailable());
    }
}

void CRightNemu::RunCommand(int id) const {
    if (std::find(std::begin(kRunnableCommands), std::end(kRunnableCommands), id) == std::end(kRunnableCommands))
        return;
    if (m_hooks.runCommand)
        m_hooks.runCommand(id);
}

QPoint CRightNemu::MenuPoint(const QWidget& window, const QPoint& point) {
    const QPoint screen = window.mapToGlobal(point);
    return screen.x() < 1 && screen.y() < 1 ? QPoint(10, 10) : screen;
}

bool CRightNemu::IsTransportIdle() const { return !m_engine.IsPlaying() && !m_engine.IsPaused(); }
