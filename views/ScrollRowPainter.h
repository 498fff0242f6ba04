#pragma once

#include "render/RowPainter.h"

#include <QFont>
#include <QSize>
#include <QString>

class CDrawContext;
class CMeasureInfo;
struct GridXScale;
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
    // With an area, only the tracks whose rows reach into it.
    void DrawRows(gdi::CDcState& dc, CScrollViewCtrl& view, CSymbolEditor& editor, const QFont& nameFont,
                  const QRect* area = nullptr);

    // The end of the bars a view of the width shows from the grid's origin.
    static int VisibleEndBar(const CMeasureInfo& grid, int width, const GridXScale& scale);
    // "%d:" with the track's index and its name, cut as above.
    static QString HeaderName(int index, const QString& name);
    // Whether any of the track's parts shown by the score type lies in the
    // client height below the ruler band.
    static bool IsTrackRowVisible(const midi::CMidiTrack& track, int scoreType, int clientHeight);
    // From the top of the room over the track's upper row shown by the score
    // type to the bottom of its lower one (top past bottom when it shows none).
    struct RowBand {
        int top = 0;
        int bottom = 0;
    };
    static RowBand TrackBand(const midi::CMidiTrack& track, int scoreType);
    // The band widened by what a row may draw past the room the layout keeps
    // it: ledger lines and stems beyond it, the digits of a numbered row that
    // takes no room, symbols over it.
    static RowBand DrawnBand(const midi::CMidiTrack& track, int scoreType);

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
