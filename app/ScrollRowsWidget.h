#pragma once

#include <QWidget>

class CRowPainter;
namespace gdi {
class CDcState;
}

// The scroll window's contents until the scroll view takes its place: the time
// ruler on top and, under it, every visible track's rows of the song's score
// type (numbered, staff, or both in the type's order) with the lyrics under the
// lower one, over the measures that fit the window, one track under the other.
// No scrolling, no editing. Its row painter is the frame's scroll-view one.
// User-interface thread only.
class CScrollRowsWidget final : public QWidget {
public:
    explicit CScrollRowsWidget(QWidget* parent = nullptr);

    // The frame's scroll-view row painter (not owned); nothing but the
    // background and the ruler is drawn without one.
    void SetRowPainter(CRowPainter* painter) { m_rows = painter; }
    // The whole picture: the white background, the ruler and the rows.
    void PaintRows(gdi::CDcState& dc);

    // The ruler band's height; the rows start under it.
    static constexpr int kRulerHeight = 32;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRowPainter* m_rows = nullptr;
};
