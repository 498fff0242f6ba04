/*
 * Feeds the mouse to the symbol editor for placing and moving symbols, and the keyboard to the
 * symbol palette. Press, move and release all reach the editor, whatever is under the pointer,
 * except for presses taken by a row or the header column. The bar-line tool shares this whole flow
 * and replaces just the PlaceAt step with a song edit of its own.
 */
#include "views/tools/SymbolTool.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/ShellServices.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"

#include <exception>

CScoreTool::PressEnd CSymbolTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const {
    host.MakeSelectedRowCurrent();
    if (host.SelectRowUnderPress(event.point))
        return PressEnd::kEnded;
    // Returns before PlaceAt, so a click in the header column places nothing; it redraws only if
    // the track changed.
    if (host.InHeaderColumn(event.point)) {
        if (trackChanged)
            host.Redraw();
        return PressEnd::kEnded;
    }
    // Virtual step: the editor's press here, a bar line in CBarLineTool. The note click after it
    // runs in both cases.
    PlaceAt(host, event);
    const ScoreHit note = ClickNote(host, event);
    if (!note.found && host.Habits().symbolClickMovesCursor)
        host.CursorToX(event.point.x());
    host.Redraw();
    return PressEnd::kSettled;
}

void CSymbolTool::PlaceAt(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    host.Editor().OnLButtonDown(event.KeyFlags(), event.point);
}

void CSymbolTool::Released(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    host.Editor().OnLButtonUp(event.KeyFlags(), event.point);
    host.SymbolReleased();
    host.UpdateToolButtons();
}

void CSymbolTool::DoubleClicked(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    OpenSymbolDialog(host, event.point);
}

void CSymbolTool::Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    HideMeasureWidth(event, false);
    host.Editor().OnMouseMove(event.KeyFlags(), event.point);
    host.Redraw();
}

std::optional<QCursor> CSymbolTool::CursorAt(CScoreToolHost& host, QPoint point) const {
    // The arrow stands in when the editor has no cursor for this point.
    return host.Editor().GetCursorAt(point.x(), point.y()).value_or(QCursor(Qt::ArrowCursor));
}

void CSymbolTool::RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (AimMeasureWidth(host, event.point))
        return;
    host.EditorRightPress(event.KeyFlags(), event.point);
    host.UpdateToolButtons();
}

void CSymbolTool::RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    EditSymbolOrOpenMenu(host, event.point, host.Habits().contextMenuInEveryMode);
}

int CSymbolTool::OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const {
    if (action != ScoreKeyAction::kSymbolKey)
        return CScoreTool::OnKey(action, press);
    OnPaletteKey(press.key);
    return 0;
}

void CSymbolTool::OnPaletteKey(int key) const {
    CSymbolPaletteKeys& palette = m_peers.symbolPalette;
    try {
        // The palette handles the key first, so the entry read below already reflects a choice
        // made by this very key.
        palette.HandleKey(key);
        int shortcut = 0;
        int kind = 0;
        if (!palette.GetChosenEntry(shortcut, kind))
            return;
        // A shortcut key thus chooses and adds in one stroke, while Space adds the entry chosen
        // earlier. Nothing is added when no notes are listed or the entry's kind is 1.
        if ((key == Qt::Key_Space || key == shortcut) && !m_services.SelectedNotes().SmartAddNoteList().empty() &&
            kind != 1)
            palette.AddChosenToNotes();
    } catch (const std::exception&) {
    }
}

void CBarLineTool::PlaceAt(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    const std::optional<ScoreTimeAxis> axis = host.TimeAxis();
    CSongDocument* document = m_services.Song().Document();
    // Leaving here keeps the tool armed, so a press without a time axis, document or measures does
    // not use it up.
    if (!axis.has_value() || document == nullptr || document->Song().GetMeasureInfo().GetMeasureCount() == 0)
        return;
    CSongEdit edit = document->Edit();
    edit.Content().MeasureInfo().SetBarLineAtX(event.point.x(), axis->row, axis->x0, axis->scale,
                                               m_services.SymbolTools().CurrentSymbolCode());
    // Disarmed after the symbol code is read but before Commit, so the tool is off even if the
    // commit throws.
    m_services.SymbolTools().SetBarLineToolArmed(0);
    edit.Commit();
}
