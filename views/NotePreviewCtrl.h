#pragma once

#include "model/ScoreFont.h"

#include <QPixmap>
#include <QWidget>

class CNoteInput;
class CNotationPainter;
class QMouseEvent;
class QPaintEvent;
namespace gdi {
class CDcState;
}

// The note-input palette's preview of the next note: the palette's digit with
// the input accidental, the input duration's underlines or dashes, its dots,
// the octave dots of the input octave, and the palette's velocity under it. It
// paints through a surface kept between paints, so the window is never seen
// half drawn; clicks do nothing. Whoever changes the input state repaints it.
// User-interface thread only.
class CNotePreviewCtrl : public QWidget {
public:
    CNotePreviewCtrl(const CNoteInput& input, CNotationPainter& painter, QWidget* parent = nullptr);

    // The whole preview at the control's size.
    void DrawNote(gdi::CDcState& dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const CNoteInput& m_input;
    CNotationPainter& m_painter;
    QPixmap m_surface;
    CScoreFont m_velocityFont;
};
