#include "app/FrameScoreRowHost.h"

#include "render/NotationPainter.h"
#include "render/RowPainter.h"
#include "shell/Global.h"
#include "symbols/JpuRow.h"

float CFrameScoreRowHost::GetPageZoom() const { return Global::Instance().PageZoom(); }

platform::Rect CFrameScoreRowHost::GetPageRect() const { return Global::Instance().PageRect(); }

bool CFrameScoreRowHost::IsPlaying() const { return Global::Instance().GetWorkMode() == Global::kWorkPlaying; }

bool CFrameScoreRowHost::IsFreePagePlacement() const { return Global::Instance().FreePagePlacement() != 0; }

const NotationLayout& CFrameScoreRowHost::GetNotationLayout() const {
    return Global::Instance().GetNotationLayout();
}

void CFrameScoreRowHost::SetLastMeasureToDraw(int measure) { Global::Instance().SetLastMeasureToDraw(measure); }

void CFrameScoreRowHost::DrawRowRuler(gdi::CDcState& dc, int top, const CPageRowAccess& row) {
    g_NotationPainter().DrawRowRuler(dc, top, &row);
}

void CFrameScoreRowHost::DrawKeyMark(gdi::CDcState& dc, int x, int y, int key, int height, std::uint32_t colour) {
    g_NotationPainter().DrawKeyMark(dc, x, y, key, height, colour);
}

void CFrameScoreRowHost::DrawTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator,
                                           int height, std::uint32_t colour) {
    g_NotationPainter().DrawTimeSignature(dc, x, y, numerator, denominator, height, colour);
}

void CFrameScoreRowHost::DrawNumberedBars(gdi::CDcState& dc, CJpuRow& row) { m_pageRows.DrawNumberedRow(dc, row); }

int CFrameScoreRowHost::EditRowProperties(CRgnSelCtrl& /*row*/, QObject* /*parent*/) { return 1; }
