/*
 * Keeps one state record per command id and copies it to Qt actions by two routes. The setters go
 * through Change, which marks a record dirty only when a value differs. PushToToolBars then visits
 * the dirty records and clears their marks, while ApplyToMenu copies the current state into a
 * popup on request and leaves the marks alone. The records are made once in the constructor from a
 * fixed id list, and a lookup that fails turns a call into a no-op or a default answer.
 */
#include "commands/UpdateUiTable.h"

#include "commands/CommandIds.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace commands {
namespace {

// Grouped by the popups of the child menu.
constexpr int kEntryIds[] = {
    // File
    kFileNew, kFileOpen, kFileRecentFiles, kFileSave, kFileSaveAs, kFileExportMidi, kFileImportMusicXml,
    kFileExportNoteText, kFileImportNoteText, kFileRecordMp3, kFileExportPictures, kFileFindBackups, kFileGetVersion,
    kFilePrint, kFilePrintPreview, kFilePageSetup, kAppExit,
    // Edit
    kEditUndo, kEditRedo, kEditSelect, kEditCut, kEditCopy, kEditPaste, kEditDelete, kEditInsertDurations,
    // Score
    kScoreLayout, kScoreType, kScoreTitleInfo, kScorePageNumber, kScoreTrackNames, kScoreBarsPerLine,
    kScoreRulerMode, kScoreTrackSettings, kScoreTrackSelection, kScoreMeasureProperties, kScoreRowProperties,
    kScoreSystemProperties, kScoreInstrumentGroups, kScoreDrumConversion, kScoreBatchSymbols, kScoreQuantisation,
    // Play
    kPlayToStart, kPlayRewind, kPlayTransportPanel, kPlayPlay, kPlayPause, kPlayStop, kPlayForward, kPlayToEnd,
    kPlayLoop, kPlayRecord,
    // Accompaniment
    kAccompConfigure, kAccompChordSelect, kAccompDrumSelect, kAccompStyleFromMidi, kAccompChordEditor,
    kAccompDrumEditor, kAccompAnalysisTool,
    // Karaoke
    kKaraokeControl, kKaraokeSongList,
    // Setting
    kSettingMidiDevices, kSettingAudioDevices, kSettingPlugins, kSettingKeyAndMeter, kSettingTrackSound,
    kSettingTempo, kSettingMarks, kSettingVelocity, kSettingRepeats, kSettingProject, kSettingGlobalParameters,
    kSettingSkin, kSettingLanguageSimplified, kSettingLanguageTraditional, kSettingLanguageEnglish,
    // Window
    kViewToolBar, kViewStatusBar, kWindowScrollView, kWindowPageView, kWindowTracks, kWindowMidiKeyboard,
    kWindowOnline, kWindowCascade, kWindowTileHorizontally, kWindowTileVertically, kWindowRefresh,
    // Help
    kHelpContents, kAppAbout,
};

} // namespace

CUpdateUiTable::CUpdateUiTable() {
    m_entries.reserve(std::size(kEntryIds));
    for (int id : kEntryIds)
        m_entries.push_back(Entry{.id = id});
}

std::span<const int> CUpdateUiTable::EntryIds() { return kEntryIds; }

CUpdateUiTable::Entry* CUpdateUiTable::Find(int id) {
    // The cast only takes back the const added on this same line, since the table itself is not
    // const here.
    return const_cast<Entry*>(static_cast<const CUpdateUiTable*>(this)->Find(id));
}

const CUpdateUiTable::Entry* CUpdateUiTable::Find(int id) const {
    // A linear scan where the first match wins, so an id listed twice would leave its second
    // record unreachable by id.
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
    // The pointer stays valid because the vector does not grow after the constructor.
    return found == m_entries.end() ? nullptr : &*found;
}

bool CUpdateUiTable::HasEntry(int id) const { return Find(id) != nullptr; }

// The member pointer picks the field, so the four setters share one compare-and-mark rule. T is
// deduced from both the field and the value, which must therefore have the same type.
template <typename T>
void CUpdateUiTable::Change(int id, T Entry::*field, const T& value) {
    Entry* entry = Find(id);
    // An equal value leaves the mark as it was. Enable false and then true between two pushes
    // still ends dirty, because the first call set the mark.
    if (!entry || entry->*field == value)
        return;
    entry->*field = value;
    entry->dirty = true;
}

void CUpdateUiTable::SetAvailable(int id, bool available) { Change(id, &Entry::available, available); }
void CUpdateUiTable::Enable(int id, bool enabled) { Change(id, &Entry::enabled, enabled); }
void CUpdateUiTable::SetCheck(int id, bool checked) { Change(id, &Entry::checked, checked); }
void CUpdateUiTable::SetText(int id, const QString& text) { Change(id, &Entry::text, text); }

bool CUpdateUiTable::IsAvailable(int id) const {
    const Entry* entry = Find(id);
    return !entry || entry->available;
}

bool CUpdateUiTable::IsEnabled(int id) const {
    const Entry* entry = Find(id);
    return !entry || entry->Shown();
}

bool CUpdateUiTable::IsChecked(int id) const {
    const Entry* entry = Find(id);
    return entry && entry->checked;
}

QString CUpdateUiTable::Text(int id) const {
    const Entry* entry = Find(id);
    return entry ? entry->text : QString();
}

bool CUpdateUiTable::IsDirty(int id) const {
    const Entry* entry = Find(id);
    return entry && entry->dirty;
}

void CUpdateUiTable::Register(int id, QAction* action) {
    // Registering does not set the dirty mark, so an action added to a clean entry takes its state
    // at a forced push or after the next change.
    if (Entry* entry = Find(id))
        entry->actions.emplace_back(action);
}

void CUpdateUiTable::PushToToolBars(bool force) {
    for (Entry& entry : m_entries) {
        if (!entry.dirty && !force)
            continue;
        for (QAction* action : entry.actions) {
            // A QPointer turns null when its action is destroyed, so toolbars may go away without
            // unregistering.
            if (!action)
                continue;
            action->setEnabled(entry.Shown());
            action->setChecked(entry.checked);
        }
        entry.dirty = false;
    }
}

void CUpdateUiTable::ApplyToMenu(QMenu* popup, MenuTexts texts) const {
    for (QAction* item : popup->actions()) {
        bool hasId = false;
        // Data that is no number converts to 0 and clears hasId, so the lookup result counts only
        // together with hasId. Separators without data drop out this way.
        const Entry* entry = Find(item->data().toInt(&hasId));
        if (!hasId || !entry)
            continue;
        item->setEnabled(entry->Shown());
        item->setChecked(entry->checked);
        // An empty text means that none was set, and the item then keeps its own.
        if (texts == MenuTexts::kApply && !entry->text.isEmpty())
            item->setText(entry->text);
    }
}

} // namespace commands
