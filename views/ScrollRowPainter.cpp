/*
 * Paints the track rows of the scroll view: header column, names, key and time signatures, notes,
 * symbols and lyrics, then the group bar lines. DrawRows lays the rows out at the scroll position,
 * sets the grid's origin to the first visible bar, finds the span of visible tracks and draws
 * their parts in turn. The order counts: the bar range and the track span are kept in members for
 * the drawing that follows, and the note painter must hold the row's track before a row method
 * runs. With an area given, tracks whose drawn band misses it are left out.
 */
#include "views/ScrollRowPainter.h"

#include "editing/SymbolEditor.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/QtRect.h"
#include "render/NotationPainter.h"
#include "render/ScrollTrackRows.h"
#include "render/StaffElements.h"
#include "shell/ShellServices.h"
#include "views/ScrollViewCtrl.h"
#include "symbols/StaffRow.h"

#include <QColor>
#include <QPen>

#include <algorithm>
#include <limits>

namespace {

const QColor kHeaderColumn = QColor::fromRgba(0xFFA5B4C3);
const QColor kHeaderRowLine = QColor::fromRgba(0xFFDCDCDC);
const QColor kRowLine = QColor::fromRgba(0xFFBCC7D8);
const QColor kCurrentHeader(215, 220, 222);
const QColor kActivePartHeader(215, 215, 222);
const QColor kActivePartMark(255, 106, 106);
constexpr int kMarkSize = 18;
// The time signature stands right of a wide key's marking.
constexpr int kMeterX = 50;
constexpr int kWideKeyMeterX = 60;
// A staff-only track's name stands under its staff.
constexpr int kStaffNameBelow = 30;
// What a row may draw past its band (see DrawnBand).
constexpr int kOverflowSpaces = 8;
constexpr int kMinOverflow = 64;

// Whether the score type shows the part (1 numbered, 2 staff) of the track.
bool ShowsPart(const midi::CMidiTrack& track, int scoreType, int part) {
    // An accompaniment track has a numbered part under any score type, and no staff.
    if (track.IsAccompaniment())
        return part == 1;
    // Score types and parts are numbered differently: type 1 shows the staff, part 2, alone; types
    // 2 and 3 show both parts; other values show the numbered part alone.
    switch (scoreType) {
    case 1: return part == 2;
    case 2:
    case 3: return true;
    default: return part == 1;
    }
}

} // namespace

QString CScrollRowPainter::HeaderName(int index, const QString& name) {
    // The limit and the kept length are separate: a name within the limit stays whole, a longer
    // one is cut to the kept length and gets dots. Track 3 named Bass reads "3:Bass" if it fits.
    const QString shown = name.size() > kNameLimit ? name.left(kNameKept) + QStringLiteral("...") : name;
    return QString::number(index) + QLatin1Char(':') + shown;
}

CScrollRowPainter::RowBand CScrollRowPainter::TrackBand(const midi::CMidiTrack& track, int scoreType) {
    const midi::ScrollRowMetrics& rows = track.Settings().GetScrollRowMetrics();
    // Starts as an empty band, top above any value and bottom below any, so that the staff's min
    // and max work with or without a numbered part. A numbered part from 80 to 130 and a staff
    // part from 175 to 260 give 80 to 260.
    RowBand band{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    if (ShowsPart(track, scoreType, 1)) {
        band.top = rows.numberedY - rows.numberedMargin;
        band.bottom = rows.numberedY + rows.numberedHeight;
    }
    if (ShowsPart(track, scoreType, 2)) {
        band.top = std::min(band.top, rows.staffY - rows.staffMargin);
        band.bottom = std::max(band.bottom, rows.staffY + rows.staffHeight);
    }
    return band;
}

CScrollRowPainter::RowBand CScrollRowPainter::DrawnBand(const midi::CMidiTrack& track, int scoreType) {
    const RowBand band = TrackBand(track, scoreType);
    if (band.top > band.bottom)
        return band;
    // Room for eight staff spaces past either edge, and a numbered row's own
    // room over its base line.
    const midi::ScrollRowMetrics& rows = track.Settings().GetScrollRowMetrics();
    // The largest of the four wins. With small margins, a line spacing of 10 gives 80 pixels,
    // while a spacing of 6 gives 48 and is raised to 64.
    const int overflow = std::max({kOverflowSpaces * track.Settings().GetStaffLineSpacing(), rows.numberedMargin,
                                   rows.staffMargin, kMinOverflow});
    return {band.top - overflow, band.bottom + overflow};
}

int CScrollRowPainter::VisibleEndBar(const CMeasureInfo& grid, int width, const GridXScale& scale) {
    // The end is exclusive: if measure 7 lies at the right edge the result is 8, and the rows draw
    // up to 7. The grid's drawn end caps it.
    return std::min(grid.GetMeasureAtX(width, scale) + 1, grid.GetDrawnMeasureEnd());
}

bool CScrollRowPainter::IsTrackRowVisible(const midi::CMidiTrack& track, int scoreType, int clientHeight) {
    const RowBand band = TrackBand(track, scoreType);
    // A row that ends above the ruler band's lower edge is hidden behind the ruler and counts as
    // not visible.
    return band.bottom > CScrollViewCtrl::kRulerBand - 1 && band.top <= clientHeight;
}

void CScrollRowPainter::FindVisibleTracks(const CMusicScore& song, int clientHeight) {
    const std::vector<int>& list = song.GetVisibleTracks();
    const int scoreType = song.GetOptions().scoreType;
    const auto visible = [&](int position) {
        const midi::CMidiTrack* track = song.GetTrack(list[static_cast<std::size_t>(position)]);
        return track != nullptr && IsTrackRowVisible(*track, scoreType, clientHeight);
    };
    const int count = static_cast<int>(list.size());
    // These are positions in the visible-track list, not track indices: in a list of 1, 4, 7 with
    // 4 and 7 on screen they become 1 and 2. If no row is visible both stay -1, which DrawRows
    // takes as nothing to draw.
    m_firstTrack = -1;
    m_lastTrack = -1;
    for (int p = 0; p < count && m_firstTrack < 0; ++p) {
        if (visible(p))
            m_firstTrack = p;
    }
    for (int p = count - 1; p >= 0 && m_lastTrack < 0; --p) {
        if (visible(p))
            m_lastTrack = p;
    }
}

void CScrollRowPainter::DrawRows(gdi::CDcState& dc, CScrollViewCtrl& view, CSymbolEditor& editor,
                                 const QFont& nameFont, const QRect* area) {
    const QSize client = view.GetClientSize();
    dc.FillRectArgb(QRect(0, -1, kHeaderWidth, client.height() + 1), kHeaderColumn);
    m_drawnTracks = 0;
    CDrawContext& context = view.DrawContext();
    CMusicScore* song = context.Song();
    // Only the tracks drawn now keep where their notes were drawn before.
    CDrawnNotes& drawnNotes = context.ScrollNotes();
    // A full repaint starts the drawn-note record afresh; a partial one keeps the entries of
    // tracks it does not redraw.
    if (area == nullptr)
        drawnNotes.Clear();
    if (song == nullptr)
        return;
    const CDrawContext::CRecordDrawnNotes recording(context, drawnNotes);
    // The layout comes before the bands are used, as both the visible span and the test against
    // the area read the tracks' row metrics.
    view.LayoutTrackRows(view.GetVertScrollPos(), context.Painter().FirstTrackTopGap() + CScrollViewCtrl::kRulerBand);
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return;
    // The return on an empty grid above is needed here: with no measures the upper bound would be
    // -1, below the lower one, and std::clamp is undefined for that.
    grid.SetOriginMeasure(std::clamp(view.GetFirstVisibleBar(), 0, grid.GetMeasureCount() - 1));
    // Glyph cells drawn opaque would wipe the staff lines and the heads, stems
    // and flags drawn before them.
    dc.SetBkMode(gdi::kTransparent);
    m_firstBar = grid.GetOriginMeasure();
    m_endBar = VisibleEndBar(grid, client.width(), context.XScale());
    FindVisibleTracks(*song, client.height());
    if (m_firstTrack < 0)
        return;
    const int scoreType = song->GetOptions().scoreType;
    const std::vector<int>& list = song->GetVisibleTracks();
    for (int p = m_firstTrack; p <= m_lastTrack; ++p) {
        const int index = list[static_cast<std::size_t>(p)];
        // Track 0 holds the tempo map: it takes its room but shows no row.
        if (index <= 0 || index >= song->GetTrackCount())
            continue;
        // The test uses the widened band, since notes and symbols can reach past the row's own
        // edges into the area. Both edges count as inside.
        if (area != nullptr) {
            const RowBand band = DrawnBand(*song->GetTrack(index), scoreType);
            if (band.bottom < area->top() || band.top > area->bottom())
                continue;
        }
        // The track's old entries go before it is drawn again, or a partial repaint would leave
        // them beside the new ones.
        drawnNotes.ForgetTrack(index);
        if (m_painter.SetTrack(context, index) == 0)
            continue;
        ++m_drawnTracks;
        const midi::CMidiTrack& track = *song->GetTrack(index);
        // The header is filled before the parts are drawn, or it would cover the name, key mark
        // and clef.
        DrawCurrentTrackHeader(dc, *song, track, scoreType, client);
        for (const ScrollRowPart part : GetScrollRowParts(scoreType)) {
            if (part == ScrollRowPart::kNumbered)
                DrawNumberedRow(context, dc, index, editor, nameFont, client.width());
            else
                DrawStaffRow(context, dc, index, editor, nameFont, client.width());
        }
    }
    // Drawn once, after the rows, over the same bar range. The early returns above skip it.
    m_drawing.DrawScrollGroupBarLines(context, dc, m_firstBar, m_endBar);
}

void CScrollRowPainter::DrawCurrentTrackHeader(gdi::CDcState& dc, const CMusicScore& song,
                                               const midi::CMidiTrack& track, int scoreType, QSize client) {
    // The track is compared by address, so it must be the song's own object and not a copy.
    if (song.GetTrack(song.GetCurrentTrack()) != &track)
        return;
    const platform::Rect source{0, 0, client.width(), client.height()};
    for (const int part : {1, 2}) {
        if (ShowsPart(track, scoreType, part))
            dc.FillRectArgb(platform::ToQRect(track.Settings().GetRowHeaderRect(source, part)), kCurrentHeader);
    }
    // The active part is filled a second time over the current track's colour and gets a red line
    // at its left. If the score type does not show that part, the header keeps the plain
    // current-track fill.
    const int active = m_work.RowPart() == CWorkState::kStaffRow ? 2 : 1;
    if (!ShowsPart(track, scoreType, active))
        return;
    const QRect header = platform::ToQRect(track.Settings().GetRowHeaderRect(source, active));
    dc.FillRectArgb(header, kActivePartHeader);
    const QPen previous = dc.SelectPen(QPen(kActivePartMark, 2));
    dc.DrawLine(header.left(), header.top(), header.left(), header.bottom());
    dc.SelectPen(previous);
}

void CScrollRowPainter::DrawName(gdi::CDcState& dc, int index, int y, const QFont& nameFont) {
    // The name comes from the track the note painter holds, so SetTrack must have succeeded for
    // the same index.
    const midi::CMidiTrack& track = *m_painter.GetTrack();
    const gdi::CDcState::SelectedFont previous = dc.SelectFont(nameFont);
    dc.SetTextColor(0);
    dc.TextOut(0, y, HeaderName(index, track.GetName()));
    dc.SelectFont(previous);
}

void CScrollRowPainter::DrawNumberedRow(const CDrawContext& context, gdi::CDcState& dc, int index,
                                        CSymbolEditor& editor, const QFont& nameFont, int width) {
    const midi::CMidiTrack& track = *m_painter.GetTrack();
    CMusicScore& song = *context.Song();
    CMeasureInfo& grid = song.DerivedMeasureInfo();
    const int origin = grid.GetOriginMeasure();
    // The grid can hold more measures than the song has bars. With 12 bars and an origin of 14,
    // the origin is put back to 11 and this row is not drawn; a song without bars gets 0.
    if (origin >= song.GetBarCount()) {
        grid.SetOriginMeasure(std::max(song.GetBarCount() - 1, 0));
        return;
    }
    const int h = track.FontMeasures().lyricHeight;
    const int y = track.Settings().GetScrollRowMetrics().numberedY;
    const std::uint32_t colour = track.Settings().GetNoteColor();
    context.Painter().SelectLinePen(&dc, colour, 1);
    const int key = context.TrackMeasureKey(origin, &track);
    // The header marks are placed upward from the base line: with y at 200 and a lyric height of
    // 12, the key mark goes to 166, the time signature to 160 and the name to 186.
    context.Painter().DrawKeyMark(dc, 0, y - 2 * h - 10, key, kMarkSize, colour);
    const MeasureStepInfo& measure = grid.GetMeasure(origin);
    context.Painter().DrawTimeSignature(dc, CMeasureInfo::IsWideKey(grid.GetKey(origin)) ? kWideKeyMeterX : kMeterX,
                                y - 2 * h - 16, measure.numerator, measure.denominator, kMarkSize, colour);
    DrawName(dc, index, y - h - 2, nameFont);
    // The pen saved here is the one put back after both lines; the second SelectPen's result is
    // dropped, as it is just the header line's pen.
    QPen previous = dc.SelectPen(QPen(kHeaderRowLine, 1));
    dc.DrawLine(0, y, kHeaderWidth, y);
    dc.SelectPen(QPen(kRowLine, 1));
    dc.DrawLine(kHeaderWidth, y, width, y);
    dc.SelectPen(previous);
    // Symbols keep their drawn layout in themselves.
    editor.DrawRowPartSymbols(dc, *song.DerivedTrack(index), 1);
    // While a file is imported the whole track is drawn, bar by bar as it comes.
    const bool importing = m_work.GetBatchMode() == CWorkState::kBatchImport;
    const int first = importing ? 0 : m_firstBar;
    // Both ends are inclusive, so the exclusive end bar loses one: an end of 8 draws up to bar 7.
    const int last = importing ? track.Events().GetBarCount() - 1 : m_endBar - 1;
    m_painter.DrawScrollNumberedRow(dc, first, last);
    // Under types 1 and 2 the lyrics belong to the staff row, which tests for the same two values,
    // so a track's lyrics are not drawn in both rows.
    const int scoreType = song.GetOptions().scoreType;
    if (scoreType != 1 && scoreType != 2)
        m_painter.DrawScrollLyrics(dc, first, last);
}

void CScrollRowPainter::DrawStaffRow(const CDrawContext& context, gdi::CDcState& dc, int index, CSymbolEditor& editor,
                                     const QFont& nameFont, int width) {
    const midi::CMidiTrack& track = *m_painter.GetTrack();
    CMusicScore& song = *context.Song();
    const int scoreType = song.GetOptions().scoreType;
    // An accompaniment track has no staff to draw. Type 1 shows staves alone, so its numbered row
    // is drawn here in the staff's place; under the other types this call adds nothing.
    if (track.IsAccompaniment()) {
        if (scoreType == 1)
            DrawNumberedRow(context, dc, index, editor, nameFont, width);
        return;
    }
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int origin = grid.GetOriginMeasure();
    const int y = track.Settings().GetScrollRowMetrics().staffY;
    const std::uint32_t colour = track.Settings().GetNoteColor();
    context.Painter().SelectLinePen(&dc, colour, 1);
    // A clef change at the first visible bar wins over the track's clef. 0 is a valid clef here,
    // and a negative value means no change.
    const int change = track.Settings().GetClefChange(origin);
    const int clef = change >= 0 ? change : track.Settings().GetTrackClef();
    // The width returned is the x where the time signature starts, so that it stands clear of the
    // staff's opening signs.
    const int startWidth = CStaffElements(context).DrawStaffStart(
        &dc, 0, y, kHeaderWidth, track.Settings().GetStaffLineSpacing(), clef, origin, track);
    const MeasureStepInfo& measure = grid.GetMeasure(origin);
    context.Painter().DrawTimeSignatureOnDC(&dc, startWidth, y, measure.numerator, measure.denominator,
                                            CStaffRow::kTimeSignatureSize, colour);
    // Under type 1 a staff track has no numbered row to carry its name, so the name is written
    // here; under the other types DrawNumberedRow writes it.
    if (scoreType == 1)
        DrawName(dc, index, y + kStaffNameBelow, nameFont);
    editor.DrawRowPartSymbols(dc, *song.DerivedTrack(index), 2);
    // The end bar is exclusive and the painter's last bar inclusive, hence the 1 taken off.
    m_painter.DrawScrollStaffRow(dc, m_firstBar, m_endBar - 1);
    if (scoreType == 1 || scoreType == 2)
        m_painter.DrawScrollStaffLyrics(dc, m_firstBar, m_endBar - 1);
}
