#pragma once

#include "render/RowPainter.h"

#include <QFont>
#include <QSize>
#include <QString>

class CDrawContext;
class CMusicScore;
class CScoreDrawing;
class CScrollViewCtrl;
class CSymbolEditor;
class CWorkState;
namespace midi {
class CMidiTrack;
}

// Paints the scroll view's cached background below the ruler band: the header
// column, and for every visible track (the tempo track, track 0, never) its
// header and rows over the visible bars, then the instrument groups' bar lines. The
// notes are drawn by the row painter of render/; this class adds what only the
// scroll view shows: the header column with each track's number, name, key and
// time signature, the current track's header marks and the row lines.
// User-interface thread only, inside the view's paint.
class CScrollRowPainter {
public:
    // The header column's width and colours.
    static constexpr int kHeaderWidth = 100;
    // A track's name longer than kNameLimit characters is cut to kNameKept and "...".
    static constexpr int kNameLimit = 14;
    static constexpr int kNameKept = 12;

    // The group bar lines come from the score drawing; the work state tells the
    // row part with the cursor and whether a file is being imported.
    CScrollRowPainter(const CScoreDrawing& drawing, const CWorkState& work) : m_drawing(drawing), m_work(work) {}

    // The whole background of the rows of the song the view's drawing context
    // draws. The view lays the rows out and its first visible bar becomes the
    // grid's origin.
    void DrawRows(gdi::CDcState& dc, CScrollViewCtrl& view, CSymbolEditor& editor, const QFont& nameFont);

    // "%d:" with the track's index and its name, cut as above.
    static QString HeaderName(int index, const QString& name);
    // Whether any of the track's parts shown by the score type lies in the
    // client height below the ruler band.
    static bool IsTrackRowVisible(const midi::CMidiTrack& track, int scoreType, int clientHeight);

    // The visible bars [first, end) and the list positions of the first and
    // last visible track, as the last DrawRows found them (-1 for none).
    int FirstBar() const { return m_firstBar; }
    int EndBar() const { return m_endBar; }
    int FirstTrack() const { return m_firstTrack; }
    int LastTrack() const { return m_lastTrack; }
    // The list positions drawn by the last DrawRows.
    int DrawnTracks() const { return m_drawnTracks; }

private:
    void FindVisibleTracks(const CMusicScore& song, int clientHeight);
    void DrawCurrentTrackHeader(gdi::CDcState& dc, const CMusicScore& song, const midi::CMidiTrack& track,
                                int scoreType, QSize client);
    void DrawNumberedRow(const CDrawContext& context, gdi::CDcState& dc, int index, CSymbolEditor& editor,
                         const QFont& nameFont, int width);
    void DrawStaffRow(const CDrawContext& context, gdi::CDcState& dc, int index, CSymbolEditor& editor,
                      const QFont& nameFont, int width);
    void DrawName(gdi::CDcState& dc, int index, int y, const QFont& nameFont);

    const CScoreDrawing& m_drawing;
    const CWorkState& m_work;
    CRowPainter m_painter;
    int m_firstBar = 0;
    int m_endBar = 0;
    int m_firstTrack = -1;
    int m_lastTrack = -1;
    int m_drawnTracks = 0;
};
