#pragma once

#include <QPoint>

#include <functional>

class CMeasureWidthPopup;
class CNotePropertyEditor;
class CRgnSelCtrl;
class CSongAccess;
class QWidget;

// What both score views do through the windows of other parts of the program.
namespace score_view {

// The note property dialog on a note-on of the current track; a confirmed
// change replaces the note in a copy of the track as one undo step. True when
// the song changed (the caller refreshes as its view does).
bool EditNoteProperties(const CSongAccess& song, CNotePropertyEditor& editor, QWidget& view, int track, int event);

// The measure-width window aimed at the measure part of the ruler band under
// the point (of a page row, or of the scroll view's ruler without one) and
// shown at its anchor x, 3 pixels above the point. The point is in the view's
// score coordinates, which toWindow takes to the view's window.
void ShowMeasureWidthPopup(CMeasureWidthPopup& popup, QWidget& view, QPoint point, int bandPart,
                           const CRgnSelCtrl* row, const std::function<QPoint(QPoint)>& toWindow);

} // namespace score_view
