#pragma once

#include <QRect>

class CDrawContext;
class CShellServices;
struct ScoreViewServices;
class QPainter;

// What the scroll view draws over its rows, by work mode: the input line, the
// band of a range drag, the accompaniment frame, note input's pointer line and
// mark, the symbol tool's input frame and anchor line, and the play line. It
// keeps where the play line stands, which in note-to-note mode moves only when
// playback reaches another note. User-interface thread only.
class CScrollViewMarks {
public:
    // What the view tells of itself for one drawing.
    struct ViewFacts {
        int cursorX = 0;
        int height = 0;
        int firstVisibleBar = 0;
        // The pointer is over the score area, not the header or the ruler band.
        bool pointerOnScore = false;
        QRect rubberBand;
    };

    void Draw(QPainter& painter, CShellServices& services, const ScoreViewServices& peers, CDrawContext& context,
              const ViewFacts& view);

    // The x the play line was last drawn at, -1 before the first.
    int PlayLineX() const { return m_playLineX; }

private:
    void DrawPlayLine(QPainter& painter, const CShellServices& services, const ViewFacts& view);
    // Whether the play position has reached a note of the current track other
    // than the one it reached last.
    bool IsPlayPositionOnNewNote(const CShellServices& services);

    int m_playLineX = -1;
    // The event of the current track's note the play line last stood at.
    int m_playLineNote = -1;
};
