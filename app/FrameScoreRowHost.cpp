/*
 * Answers what score rows and systems ask of the program, mostly by passing each question to the
 * shell services and each drawing request to a painter over the shared drawing context. The
 * properties dialogs take a longer path: RowDialogServices() gathers the open document, the pages
 * and the refresh callbacks, and gives nothing when no document is open. Accepted changes to a row
 * are then stored through a layout step, while the system dialog is simply run.
 */
#include "app/FrameScoreRowHost.h"

#include "dialogs/LayoutStep.h"
#include "dialogs/MultiRowPropertyDlg.h"
#include "dialogs/ScoreRowProertyDlg.h"
#include "layout/MultiRow.h"
#include "layout/SongPages.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/RowPainter.h"
#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "render/StaffElements.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "symbols/JpuRow.h"
#include "symbols/StaffRow.h"

#include <algorithm>

namespace {

// The staff start's area and line gap on a page row.
constexpr int kStaffStartWidth = 50;
constexpr int kStaffLineGap = 8;

} // namespace

const CSymbolScene& CFrameScoreRowHost::GetScene() const { return m_context.Scene(); }

const CDrawnNotes& CFrameScoreRowHost::GetDrawnNotes() const { return m_context.PageNotes(); }

float CFrameScoreRowHost::GetPageZoom() const { return m_services.Pages().PageZoom(); }

platform::Rect CFrameScoreRowHost::GetPageRect() const { return m_services.Pages().PageRect(); }

// Goes by the work mode and not by the playback engine, so it follows mode changes.
bool CFrameScoreRowHost::IsPlaying() const { return m_services.Work().GetWorkMode() == CWorkState::kWorkPlaying; }

bool CFrameScoreRowHost::IsFreePagePlacement() const { return m_services.Pages().FreePagePlacement() != 0; }

const NotationLayout& CFrameScoreRowHost::GetNotationLayout() const { return m_services.Drawing().GetNotationLayout(); }

void CFrameScoreRowHost::SetLastMeasureToDraw(int measure) { m_services.Drawing().SetLastMeasureToDraw(measure); }

void CFrameScoreRowHost::DrawRowRuler(gdi::CDcState& dc, int top, const CPageRowAccess& row) {
    CRulerPainter(m_context).DrawRowRuler(dc, top, &row);
}

void CFrameScoreRowHost::DrawKeyMark(gdi::CDcState& dc, int x, int y, int key, int height, std::uint32_t colour) {
    m_context.Painter().DrawKeyMark(dc, x, y, key, height, colour);
}

void CFrameScoreRowHost::DrawTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator,
                                           int height, std::uint32_t colour) {
    m_context.Painter().DrawTimeSignature(dc, x, y, numerator, denominator, height, colour);
}

void CFrameScoreRowHost::DrawNumberedBars(gdi::CDcState& dc, CJpuRow& row) {
    m_pageRows.DrawNumberedRow(m_context, dc, row);
}

void CFrameScoreRowHost::DrawStaffBars(gdi::CDcState& dc, CStaffRow& row) {
    m_pageRows.DrawStaffRow(m_context, dc, row);
}

void CFrameScoreRowHost::DrawStaffStart(gdi::CDcState& dc, int x, int y, int clef, int measure,
                                        const midi::CMidiTrack& track) {
    CStaffElements(m_context).DrawStaffStart(&dc, x, y, kStaffStartWidth, kStaffLineGap, clef, measure, track);
}

void CFrameScoreRowHost::DrawStaffTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator,
                                                int size, std::uint32_t colour) {
    m_context.Painter().DrawTimeSignatureOnDC(&dc, x, y, numerator, denominator, size, colour);
}

// Input line and play line get one x from the view state, and differ only in their look: colour
// and width for both, opacity and head shape for the play line.
RowPositionLines CFrameScoreRowHost::GetPositionLines() {
    const UserSettings& settings = m_services.Settings().User();
    // The x of the current position in its page row, which the painter keeps.
    const int positionX = m_services.Work().ViewState().currentPositionX;
    RowPositionLines lines;
    lines.inputColour = settings.inputLine.color;
    lines.inputWidth = settings.inputLine.width;
    lines.inputX = positionX;
    lines.playColour = settings.pagePlayLine.color;
    lines.playWidth = settings.pagePlayLine.width;
    lines.playAlpha = settings.pagePlayLine.opacity;
    lines.roundPlayHead = settings.roundPlayLineHead != 0;
    lines.playX = positionX;
    return lines;
}

std::optional<PageRowServices> CFrameScoreRowHost::RowDialogServices() {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr)
        return std::nullopt;
    // The callbacks build a new refresh helper each time they run and capture this object, so it
    // has to outlive the dialogs that hold them.
    return PageRowServices{*document, m_services.Pages().GetPagesManager(),
                           [this] { CScoreRefresh(m_context).RedrawBothViews(); },
                           [this] { CScoreRefresh(m_context).RelayoutPageSymbols(1); }, m_editGroups};
}

int CFrameScoreRowHost::EditRowProperties(CRgnSelCtrl& row, QObject* parent) {
    // The result is tested only after FindCurrentTrackRow() has run, so that lookup takes place
    // even with no document. The test then stops before LinkTrackRow(), and nothing is linked
    // without one.
    std::optional<PageRowServices> services = RowDialogServices();
    m_services.Pages().FindCurrentTrackRow();
    if (!services || m_services.Pages().LinkTrackRow(row) == nullptr)
        return 0;
    // The dialog tells staff rows from the rest by this number: 1 for a staff row, 0 for every
    // other kind.
    const int kind = row.GetRowKind() == kStaffRows ? 1 : 0;
    CScoreRowProertyDlg dialog(*services, row, kind, qobject_cast<QWidget*>(parent));
    // Cancel returns 1 as well: the result says that the dialog was shown, not that something
    // changed.
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    // The row is written inside the callback, so the change happens within the recorded step. The
    // callback's result tells the step whether StoreToRow() reported a change with a value other
    // than 0.
    RecordLayoutStep(services->document, services->pages, [&dialog](CMusicScore&) { return dialog.StoreToRow() != 0; });
    return 1;
}

int CFrameScoreRowHost::EditSystemProperties(CMultiRow& system, QObject* parent) {
    std::optional<PageRowServices> services = RowDialogServices();
    if (!services)
        return 0;
    CMultiRowPropertyDlg dialog(*services, system, qobject_cast<QWidget*>(parent));
    // Its result is not looked at, so OK and Cancel both lead to 1.
    dialog.exec();
    return 1;
}

platform::Rect CFrameScoreRowHost::GetPageMargins() const { return m_services.Pages().PageMargins(); }

int CFrameScoreRowHost::GetRowIndent() const {
    const int indent = CGridQueries(m_context).GetRowIndent();
    CMusicScore* song = m_context.Song();
    // With no song or with the names hidden there is nothing to make room for, and the grid's
    // indent stands as it is.
    if (song == nullptr || !m_context.IsTrackNamesShown())
        return indent;
    // A name longer than the indent and the left margin hold pushes the rows
    // right, as far as keeps it on the paper.
    constexpr int kFromPaperEdge = 12;
    // Dividing by the zoom brings the margin to the unzoomed units of the indent, cut to a whole
    // number. A left margin of 90 at zoom 1.5 gives 60.
    const int margin = static_cast<int>(static_cast<float>(GetPageMargins().left) / GetPageZoom());
    // The larger of the two wins, so names can widen the indent but never narrow it. With an
    // indent of 40 and a margin of 60, names needing 100 give 100 + 12 - 60 = 52, which is used;
    // names needing 70 give 22, and 40 stays.
    return std::max(indent, SongPages(*song).GetTrackName().GetRoomForNames(*song) + kFromPaperEdge - margin);
}

CScoreFont& CFrameScoreRowHost::GetBarNumberFont() { return m_context.Painter().Font(CNotationPainter::kBarMarkFont); }

QPointF CFrameScoreRowHost::GetBarNumberOffset() const {
    return {m_services.Drawing().BarNumberDX(), m_services.Drawing().BarNumberDY()};
}

void CFrameScoreRowHost::DrawSystemDecorations(gdi::CDcState& dc, CMultiRow& system) {
    m_services.Drawing().DrawSystemGroupBarLines(m_context, dc, system);
    system.DrawBarNumbers(dc);
}
