#pragma once

#include <QRegion>
#include <QSize>

#include <optional>
#include <vector>

class CMusicScore;

// What the scroll view's rows were drawn over: the window's size and scroll,
// the zoom, the score type, the current track and its row part, the batch
// mode, the visible tracks with the places of their rows, and the x of every
// visible bar line. Over equal frames every row stands where it stood.
struct ScrollRowsFrame {
    QSize client;
    int firstBar = 0;
    int endBar = 0;
    int vertPos = 0;
    float zoom = 1.0f;
    int scoreType = 0;
    int currentTrack = 0;
    int rowPart = 0;
    int batchMode = 0;
    std::vector<int> tracks;
    // Each visible track's row metrics, six numbers a track.
    std::vector<int> rows;
    std::vector<int> barX;

    bool operator==(const ScrollRowsFrame&) const = default;
};

// Which of the scroll view's drawn rows an edit left stale. The view tells it
// the frame of each drawing and the tracks each edit changed the notes of;
// before it draws again, the area those tracks' rows take is all that needs
// drawing, as long as the rows stand where they were drawn. Anything else
// (nothing drawn yet, the frame moved, no edit told) needs the whole view.
// User-interface thread only.
class CScrollRowsDamage {
public:
    // The rows were drawn over the frame: nothing of them is stale.
    void Drawn(ScrollRowsFrame frame);
    // An edit changed the tracks' notes alone (none: the rows may have moved,
    // nothing else changed).
    void Edited(const std::vector<int>& tracks);
    // The area to draw again over the frame now, when less than the whole view:
    // the drawn band of every edited track the frame shows (as
    // CScrollRowPainter::DrawnBand widens it) across the view, and the chord
    // strip's band when given (empty when the edits changed no track shown);
    // nothing when no edit was told since the drawing or the frame is not the
    // one drawn.
    std::optional<QRegion> StaleArea(const CMusicScore& song, const ScrollRowsFrame& now,
                                     const std::optional<QRect>& chordStrip) const;

private:
    std::optional<ScrollRowsFrame> m_drawn;
    std::vector<int> m_edited;
    bool m_told = false;
};
