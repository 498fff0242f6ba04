/*
 * Paints the scroll window from scratch at every paint event: background, ruler, then the rows
 * track by track. The song comes from the shared notation painter and the rows are drawn by the
 * row painter set from outside, so PaintRows stops early at whichever of them is absent.
 */
#include "app/ScrollRowsWidget.h"

#include "model/MusicScore.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "render/RowPainter.h"
#include "render/ScrollTrackRows.h"

#include <QPainter>

#include <vector>

namespace {
constexpr std::uint32_t kWhite = 0x00FFFFFF;
}

CScrollRowsWidget::CScrollRowsWidget(QWidget* parent) : QWidget(parent) {}

void CScrollRowsWidget::PaintRows(gdi::CDcState& dc) {
    dc.FillRect(rect(), kWhite);
    // Glyph cells drawn opaque would wipe the staff lines and the heads, stems
    // and flags drawn before them.
    dc.SetBkMode(gdi::kTransparent);
    CNotationPainter& painter = g_NotationPainter();
    CMusicScore* song = painter.Song();
    if (song == nullptr)
        return;
    painter.DrawTimeRuler(dc, 0, 0, width(), kScrollViewOriginX, false);
    if (m_rows == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    int first = 0;
    int last = 0;
    painter.GetVisibleMeasureRange(first, last);
    // Done before the loop because the row calls get only the measure range, no height. Repeating
    // it at each paint picks up changed tracks or another score type.
    LayoutScrollTrackRows(*song, kRulerHeight);
    const std::vector<ScrollRowPart> parts = GetScrollRowParts(song->GetOptions().scoreType);
    for (int i = 0; i < song->GetTrackCount(); ++i) {
        // A track without a row, or one the row painter does not take, is skipped with its lyrics.
        if (!HasScrollTrackRow(*song, i) || m_rows->SetTrack(i) == 0)
            continue;
        for (const ScrollRowPart part : parts) {
            if (part == ScrollRowPart::kNumbered)
                m_rows->DrawScrollNumberedRow(dc, first, last);
            else
                m_rows->DrawScrollStaffRow(dc, first, last);
        }
        // The lyrics stand under the lower row.
        if (parts.back() == ScrollRowPart::kNumbered)
            m_rows->DrawScrollLyrics(dc, first, last);
        else
            m_rows->DrawScrollStaffLyrics(dc, first, last);
    }
}

void CScrollRowsWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    gdi::CDcState dc(&painter);
    PaintRows(dc);
}
