/*
 * Test doubles for the services that score views and tools call: each operation is logged as text,
 * so a test can drive a view or tool and then compare what it asked for, and in which order.
 * Questions are answered from public fields the test sets beforehand, or with fixed values. The
 * bundle at the end hands one recorder out under many interfaces, so calls through different
 * interfaces land in one ordered list. Transport calls go to a list of their own, so the order
 * between the two lists is not kept.
 */
#pragma once

// A provider of every score-view interface that records each call it gets.
#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "editing/EditSelection.h"
#include "shell/DocumentObserver.h"
#include "shell/ScoreKeyMap.h"
#include "shell/ScoreViewPeers.h"
#include "shell/ShellServices.h"
#include "shell/TransportControl.h"
#include "views/ScoreViewServices.h"
#include "views/tools/ScoreTool.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nvtest {

// Every call a provider gets, in order, as "Name(arguments)".
class CRecordedPeers final : public CNoteEntryService,
                             public CNoteInputWindows,
                             public CPianoKeys,
                             public CChordDialogs,
                             public CLyricCaret,
                             public CMeasureWidthPopup,
                             public CNotePropertyEditor,
                             public CScoreContextMenu,
                             public CScoreForm,
                             public CScoreKeyCommands,
                             public CPianoRollSelection,
                             public CSymbolPaletteKeys,
                             public CScoreKeyTarget,
                             public CDocumentObserver {
public:
    // The const queries, such as TranslateKey and GetChosenEntry, and KeyWidget add no entry, so a
    // test cannot tell from this list whether they were asked.
    std::vector<std::string> calls;
    // What the note property dialog answers: a new velocity, or none (cancelled).
    int editedVelocity = -1;
    int firstSelectedTick = 192;
    // The symbol palette's chosen entry (none while the kind is -1), and whether
    // its key handling fails.
    int chosenShortcut = 0;
    int chosenKind = -1;
    bool paletteThrows = false;
    // Whether the on-screen keyboard window counts as shown.
    bool keyboardShown = false;

    // Matches a whole entry, so the arguments or the empty parentheses belong in the text:
    // "ShowMenu(7)" or "PlayInputNote()", not the bare name.
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // For when the arguments don't matter. End the prefix with the opening parenthesis to name one
    // method: "Move" alone would match MoveTo and MoveSelectedSymbol alike.
    bool CalledStartingWith(const std::string& prefix) const {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
    }

    int InsertNoteAtClick(int x, int y, int useSelection) override {
        Log("InsertNoteAtClick", x, y, useSelection);
        return 0;
    }
    int GetKeyAtInputY(int useSelection) override {
        Log("GetKeyAtInputY", useSelection);
        return 67;
    }
    void DrawInputCursor(QPainter&, int x, int useSelection) override { Log("DrawInputCursor", x, useSelection); }
    int GetFirstSelectedNote() override {
        Log("GetFirstSelectedNote");
        return firstSelectedTick;
    }
    void AuditionTrackNote(int tick, int track) override { Log("AuditionTrackNote", tick, track); }
    void PlayInputNote() override { Log("PlayInputNote"); }
    void CycleDuration(bool up) override { Log("CycleDuration", up ? 1 : 0); }
    void FocusInput() override { Log("FocusInput"); }
    // The entry is built by hand because Log formats numbers only. It has a space after the comma,
    // unlike Log's entries: code "5" with key 53 gives "AppendCode(5, 53)".
    void AppendCode(const QString& code, int key) override {
        calls.push_back("AppendCode(" + code.toStdString() + ", " + std::to_string(key) + ")");
    }
    void EnterRest() override { Log("EnterRest"); }
    void UpdateInputButtons() override { Log("UpdateInputButtons"); }
    // Only the A key counts as a piano key. The note is set to 60 even when the answer is false,
    // so the return value decides whether it means anything.
    bool TranslateKey(int key, int& note) const override {
        note = 60;
        return key == Qt::Key_A;
    }
    void ReleaseKey(int note) override { Log("ReleaseKey", note); }
    bool IsShown() const override { return keyboardShown; }
    QWidget* KeyWidget() override { return nullptr; }
    int SyncSelectDialogs() override {
        Log("SyncSelectDialogs");
        return 0;
    }
    void RefreshDefineDialogs() override { Log("RefreshDefineDialogs"); }
    void MoveCaretToCursor() override { Log("MoveCaretToCursor"); }
    void SelectTrack(int index) override { Log("SelectTrack", index); }
    // Logs two flags instead of the values: a band part of 3 with a row gives "SetTarget(1,1)", a
    // band part of 0 without one "SetTarget(0,0)".
    void SetTarget(int, int, int bandPart, const CRgnSelCtrl* row) override {
        Log("SetTarget", bandPart > 0 ? 1 : 0, row != nullptr ? 1 : 0);
    }
    int GetAnchorX(int x, const CRgnSelCtrl*) const override { return x; }
    void CommitPendingChange() override { Log("CommitPendingChange"); }
    void MoveTo(const QPoint&) override { Log("MoveTo"); }
    void ShowPopup(bool show) override { Log("ShowPopup", show ? 1 : 0); }
    std::unique_ptr<midi::CNoteOnMessage> EditNote(QWidget*, const CMusicScore& song, int track, int event) override {
        Log("EditNote", track, event);
        // The call is logged before this, so a cancelled dialog still shows up in the list.
        // Velocity 0 is not a cancel; only negative values are.
        if (editedVelocity < 0)
            return nullptr;
        // The track and event must name a note-on message: for another kind the cast yields null,
        // which the clone below cannot work on.
        const auto* shown =
            dynamic_cast<const midi::CNoteOnMessage*>(song.GetTrack(track)->GetEvents()[event].GetMessage());
        // The song is const here, so the new velocity goes on a clone that the caller then owns.
        auto changed = shown->CloneNote();
        changed->SetData2(editedVelocity);
        return changed;
    }
    // The page and scroll answers differ and ignore the point, so a caller that passes its answer
    // on leaves "ShowMenu(7)" or "ShowMenu(8)", which tells which of the two it asked.
    int GetPageMenuKind(const CDrawContext&, int, int) const override { return 7; }
    int GetScrollMenuKind(const CDrawContext&, int, int) const override { return 8; }
    void ShowMenu(QWidget&, const QPoint&, int kind) override { Log("ShowMenu", kind); }
    void UpdateToolButtons() override { Log("UpdateToolButtons"); }
    void ShowTempo(int microsecondsPerQuarter) override { Log("ShowTempo", microsecondsPerQuarter); }
    // The command is logged as its enumerator's number, so an expected entry needs the same cast.
    int RunEditCommand(Command command) override {
        Log("RunEditCommand", static_cast<int>(command));
        return 0;
    }
    void MoveSelectedSymbol(int dx, int dy) override { Log("MoveSelectedSymbol", dx, dy); }
    void TransposeSelection(int semitones) override { Log("TransposeSelection", semitones); }
    void HandleKey(int key) override {
        // Logged before the throw, so a key whose handling fails is still on record.
        Log("HandleKey", key);
        if (paletteThrows)
            throw std::runtime_error("palette failed");
    }
    // Both outputs are written even when nothing is chosen; a kind of -1 makes the result false.
    bool GetChosenEntry(int& shortcutKey, int& kind) const override {
        shortcutKey = chosenShortcut;
        kind = chosenKind;
        return chosenKind != -1;
    }
    void AddChosenToNotes() override { Log("AddChosenToNotes"); }
    int OnScoreKey(const ScoreKeyPress& press) override {
        Log("OnScoreKey", press.workMode, press.key, press.modifiers);
        return 0;
    }
    void ModifiedChanged(bool modified) override { Log("ModifiedChanged", modified ? 1 : 0); }
    void SongEdited(const SongEditScope&) override { Log("SongEdited"); }
    void WorkModeChanged(int mode) override { Log("WorkModeChanged", mode); }
    void EditingViewChanged(int view) override { Log("EditingViewChanged", view); }
    void InputCursorMoved(int tick) override { Log("InputCursorMoved", tick); }
    void RefreshAll() override { Log("RefreshAll"); }

private:
    // Each argument must be something std::to_string accepts, which is why callers turn flags into
    // 1 or 0, cast enumerators and leave out painters and points.
    template <class... Args>
    void Log(const char* name, Args... args) {
        // The fold appends the arguments from left to right, with a comma only once the list has
        // text: 3, 5, 0 grows as "3", "3,5", "3,5,0". Without arguments it stays empty and the
        // entry ends in "()".
        std::string list;
        (list.append(list.empty() ? "" : ",").append(std::to_string(args)), ...);
        calls.push_back(std::string(name) + "(" + list + ")");
    }
};

// The transport as the tools reach it: each operation recorded by name.
class CRecordedTransport : public CTransportControl {
public:
    virtual ~CRecordedTransport() = default;
    void Play() override { calls.push_back("Play"); }
    void Pause() override { calls.push_back("Pause"); }
    void Stop() override { calls.push_back("Stop"); }
    void Record() override { calls.push_back("Record"); }
    void NextMeasure() override { calls.push_back("NextMeasure"); }
    void PrevMeasure() override { calls.push_back("PrevMeasure"); }
    void GoToStart() override { calls.push_back("GoToStart"); }
    void GoToEnd() override { calls.push_back("GoToEnd"); }
    void TogglePlayback() override { calls.push_back("TogglePlayback"); }
    // The argument is dropped, and as with the other transport entries there are no parentheses:
    // the text is just "MoveCursor".
    void MoveCursor(int) override { calls.push_back("MoveCursor"); }
    // Answers 1 and leaves no entry, so auditions cannot be checked through this list.
    int AuditionPatch(int, int, int, int) override { return 1; }
    void OpenMidiOutput() override { calls.push_back("OpenMidiOutput"); }

    std::vector<std::string> calls;
};

// What the score tools are handed, each call recorded, with an edit selection
// over the services' view state; a test of the palette hands its own.
struct CRecordedToolPeers {
    explicit CRecordedToolPeers(CShellServices& services) : selection(services.Work().ViewState()) {}
    // The recorder serves as the palette too, so chosenKind and paletteThrows steer what the tools
    // get from it.
    ScoreToolPeers Peers() { return Peers(recorded); }
    // What a score view of the tools reaches beside them.
    ScoreViewServices ViewPeers() { return {selection, recorded, recorded, transport, recorded, recorded, recorded}; }
    // The entries are matched to the fields of ScoreToolPeers by position, with the recorder
    // standing for a different interface each time, so a change of field order there must be
    // followed here. Calls to a palette passed in bypass the recorder's list.
    ScoreToolPeers Peers(CSymbolPaletteKeys& palette) {
        return {selection, transport, recorded, recorded, recorded, recorded,
                recorded,  recorded,  recorded, recorded, palette};
    }

    // The structs handed out refer to these members, so this object must outlive the tools and
    // views built from them.
    CRecordedPeers recorded;
    CRecordedTransport transport;
    CEditSelection selection;
};

} // namespace nvtest
