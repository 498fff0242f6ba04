/*
 * Turns one snapshot of the player, the recorder, the selection and the undo history into enabled
 * and checked states in the update-UI table. Nothing is remembered between calls: each command
 * touched here gets a state computed from the inputs alone. A command that is not named here, such
 * as kEditPaste, is left untouched.
 */
#include "commands/CommandStates.h"

#include "commands/CommandIds.h"
#include "commands/UpdateUiTable.h"

#include <initializer_list>

namespace commands {
namespace {

void EnableAll(CUpdateUiTable& table, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        table.Enable(id, enabled);
}

} // namespace

void UpdateCommandStates(CUpdateUiTable& table, const CommandStateInputs& in) {
    const bool notPlaying = !in.playing;
    EnableAll(table, {kFileSave, kFileSaveAs, kFileExportMidi, kFileRecordMp3}, true);
    table.Enable(kFilePrintPreview, in.previewAllowed);
    EnableAll(table, {kScoreLayout, kScoreTitleInfo, kScorePageNumber, kScoreTrackNames, kScoreBarsPerLine},
              notPlaying);
    EnableAll(table, {kScoreRulerMode, kScoreTrackSettings, kScoreTrackSelection, kScoreMeasureProperties}, true);
    EnableAll(table, {kScoreRowProperties, kScoreSystemProperties}, notPlaying);
    table.Enable(kPlayToStart, !in.recording);
    // A paused player still counts as playing, so the paused test is what lets playback resume.
    // With playing and paused both true, Play and Stop are on while Pause and Record are off.
    table.Enable(kPlayPlay, (notPlaying || in.paused) && !in.recording);
    table.Enable(kPlayPause, in.playing && !in.paused && !in.recording);
    table.Enable(kPlayStop, in.playing || in.recording);
    table.Enable(kPlayToEnd, !in.recording);
    table.SetCheck(kPlayLoop, in.loop);
    table.Enable(kPlayRecord, notPlaying && !in.recording);
    table.Enable(kEditUndo, in.canUndo && notPlaying);
    table.Enable(kEditRedo, in.canRedo && notPlaying);
    EnableAll(table, {kEditCut, kEditCopy, kEditDelete}, in.selection && notPlaying);
    table.Enable(kEditInsertDurations, notPlaying && !in.recording);
    EnableAll(table,
              {kSettingMidiDevices, kSettingAudioDevices, kSettingPlugins, kSettingTempo, kSettingMarks,
               kSettingTrackSound, kSettingRepeats, kSettingKeyAndMeter},
              notPlaying);
    EnableAll(table,
              {kAccompConfigure, kAccompChordSelect, kAccompDrumSelect, kAccompStyleFromMidi, kAccompChordEditor,
               kAccompDrumEditor, kAccompAnalysisTool},
              notPlaying);
    // Comes last, after the table has received every state above.
    table.PushToToolBars(true);
}

} // namespace commands
