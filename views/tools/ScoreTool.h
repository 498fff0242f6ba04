#pragma once

#include "shell/ScoreKeyMap.h"
#include "views/tools/ScoreMouseEvent.h"
#include "views/tools/ScoreToolHost.h"

#include <QCursor>

#include <optional>

class CChordDialogs;
class CEditSelection;
class CLyricCaret;
class CMeasureWidthPopup;
class CNoteEntryService;
class CNoteInputWindows;
class CNotePropertyEditor;
class CPianoRollSelection;
class CScoreKeyCommands;
class CShellServices;
class CSymbolPaletteKeys;
class CTransportControl;

// The windows and services of other parts of the program that the tools call,
// each there for as long as the tools are.
struct ScoreToolPeers {
    CEditSelection& selection;
    CTransportControl& transport;
    CNoteEntryService& noteEntry;
    CNoteInputWindows& noteInputWindows;
    CScoreKeyCommands& scoreKeys;
    CPianoRollSelection& pianoRoll;
    CChordDialogs& chordDialogs;
    CMeasureWidthPopup& measureWidth;
    CNotePropertyEditor& noteProperties;
    CLyricCaret& lyricCaret;
    CSymbolPaletteKeys& symbolPalette;
};

// What the mouse and the keys do in one work mode, in any score view: the
// tool acts on the song and the application state through the edit
// transaction and the program's services, and on the view through its host.
// A tool keeps nothing between events (the view keeps what the pointer was
// over), so one tool serves every view. The entry points check what every
// mode checks; a mode's tool overrides the steps after them.
// User-interface thread only.
class CScoreTool {
public:
    CScoreTool(CShellServices& services, const ScoreToolPeers& peers) : m_services(services), m_peers(peers) {}
    virtual ~CScoreTool() = default;
    CScoreTool(const CScoreTool&) = delete;
    CScoreTool& operator=(const CScoreTool&) = delete;

    // The left button.
    void Press(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    void Release(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    void DoubleClick(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    // A move, with the cursor of the mode after it.
    void Move(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    // The right button.
    void RightPress(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    void RightRelease(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    // A key of the score key map's action; the result of Undo and Redo, else 0.
    virtual int OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const;

protected:
    // How a press handler ended: settled presses show the tempo and take the
    // focus, ended ones leave both.
    enum class PressEnd { kEnded, kSettled };

    virtual PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const;
    virtual void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    virtual void DoubleClicked(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    virtual void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    virtual std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const;
    // After the shared handling of a note under the pointer.
    virtual void RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    virtual void RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    // After a settled press.
    virtual void Settle(CScoreToolHost& host) const;

    // Steps several modes share.
    // The note under a press: the hover flag, and the list of clicked notes
    // (kept on without a note while Ctrl is held).
    ScoreHit ClickNote(CScoreToolHost& host, const ScoreMouseEvent& event) const;
    // The hover flags at a move: the symbol under the pointer, else the note.
    static void UpdateHover(CScoreToolHost& host, QPoint point);
    // The first selected note sounds on the track's instrument; the note
    // entered or clicked last sounds.
    void AuditionClickedNote(int track) const;
    void PlayPreviewNote() const;
    // At a move, the measure-width window hides (a changed width laid out), and
    // its change goes into the song when asked; not while the right button that
    // opened it is held, whose click always moves a little.
    void HideMeasureWidth(const ScoreMouseEvent& move, bool commit) const;
    // The chord selection dialogs go to the cursor; 1 when one did.
    int SyncChordDialogs() const;
    // The measure-width window aimed at the ruler band under a right press;
    // whether it was.
    bool AimMeasureWidth(CScoreToolHost& host, QPoint point) const;
    // The cursor over notes and symbols of normal editing: a hand over a
    // note, else the symbol editor's.
    static std::optional<QCursor> PointingCursor(CScoreToolHost& host, QPoint point);
    // A double click: the symbol editor's dialog, then the score refreshed.
    static void OpenSymbolDialog(CScoreToolHost& host, QPoint point);
    // A right release of normal editing and symbol adding: the symbol's dialog,
    // else the context menu when the mode opens one there.
    static void EditSymbolOrOpenMenu(CScoreToolHost& host, QPoint point, bool menu);

    CShellServices& m_services;
    const ScoreToolPeers m_peers;

private:
    // A right press on a note: the current track's note opens its property
    // dialog, another track's makes that track current. Whether a note was there.
    bool EditOrPickNote(CScoreToolHost& host, QPoint point) const;
};
