// The page view's mouse: the events go to the tool of the work mode, which
// works on the page through the view's side of CScoreToolHost here: hit tests
// of the page's rows, notes and symbols, the rows a press selects, the cursor
// inside the selected system, and the pitch a note-input pointer picks.
#include "views/PageViewCtrl.h"

#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/ScoreRefresh.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/TimeGrid.h"
#include "playback/PlaybackEngine.h"
#include "shell/ShellServices.h"
#include "shell/ScoreViewPeers.h"
#include "symbols/RgnSelCtrl.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

namespace {

// The page's ways: every click settles the view and every mode has its
// cursor and its context menu.
constexpr ScoreViewHabits kPageHabits{
    .settlesSymbolPress = true,
    .refreshesPageOnClick = true,
    .refreshesChordDefinitions = true,
    .editorFollowsHover = true,
    .cursorInEveryMode = true,
    .contextMenuInEveryMode = true,
    .noteEditRefreshesCurrentTrack = true,
};

} // namespace

void CPageViewCtrl::AttachEditor() { m_editor.SetWindow(this); }

// Tools work in page coordinates and Qt events come in window coordinates; this and ToWindow are
// the two directions between them.
QPoint CPageViewCtrl::ToScore(QPointF windowPoint) const { return Services().Pages().ViewToPage(windowPoint); }

QPoint CPageViewCtrl::ToWindow(QPoint scorePoint) const { return Services().Pages().PageToView(scorePoint); }

// The window's lower right corner in page coordinates, so the result is measured in the same units
// as the points the tools get and not in widget pixels.
QSize CPageViewCtrl::GetClientSize() const {
    const QPoint corner = ToScore(QPointF(width(), height()));
    return {corner.x(), corner.y()};
}

void CPageViewCtrl::ShowBand(const QRect& band) {
    if (m_band == nullptr)
        m_band = new QRubberBand(QRubberBand::Rectangle, this);
    // A drag up or to the left gives a rectangle with negative width or height, so its edges are
    // put in order before it is turned into window coordinates.
    m_band->setGeometry(Services().Pages().PageToView(band.normalized()));
    m_band->show();
}

void CPageViewCtrl::HideBand() {
    if (m_band != nullptr)
        m_band->hide();
}

void CPageViewCtrl::mousePressEvent(QMouseEvent* event) { m_mouse.Press(*event); }

void CPageViewCtrl::mouseReleaseEvent(QMouseEvent* event) { m_mouse.Release(*event); }

void CPageViewCtrl::mouseMoveEvent(QMouseEvent* event) { m_mouse.Move(*event); }

void CPageViewCtrl::mouseDoubleClickEvent(QMouseEvent* event) { m_mouse.DoubleClick(*event); }

bool CPageViewCtrl::HasSong() const { return Services().Song().Document() != nullptr; }

const ScoreViewHabits& CPageViewCtrl::Habits() const { return kPageHabits; }

ScoreHit CPageViewCtrl::NoteAt(QPoint point) {
    ScoreHit hit;
    hit.found = CScoreHitTests(DrawContext()).HitTestPageNote(point.x(), point.y(), hit.track, hit.index);
    return hit;
}

ScoreHit CPageViewCtrl::SymbolAt(QPoint point) {
    ScoreHit hit;
    hit.symbol = CScoreHitTests(DrawContext()).HitTestPageSymbol(point.x(), point.y(), hit.track, hit.index);
    hit.found = hit.symbol != nullptr;
    return hit;
}

bool CPageViewCtrl::InRulerBand(QPoint point) {
    return CScoreHitTests(DrawContext()).HitTestRulerBand(point.x(), point.y(), Services().Pages().GetSelectedRow(),
                                                kTimeAxisOffset) > 0;
}

// Gives the ruler's band code unchanged, but 0 when there is no current track or it is an
// accompaniment track. InRulerBand makes the same hit test without looking at the track.
int CPageViewCtrl::MeasureWidthBandAt(QPoint point) {
    const midi::CMidiTrack* current = Services().Song().GetCurrentTrack();
    if (current == nullptr || current->IsAccompaniment())
        return 0;
    return CScoreHitTests(DrawContext()).HitTestRulerBand(point.x(), point.y(), Services().Pages().GetSelectedRow(),
                                                kTimeAxisOffset);
}

const CRgnSelCtrl* CPageViewCtrl::RulerRow() { return Services().Pages().GetSelectedRow(); }

// Without a current track this can still be true inside the band, where MeasureWidthBandAt gives
// 0; both refuse an accompaniment track.
bool CPageViewCtrl::RightReleaseInRulerBand(QPoint point) {
    const midi::CMidiTrack* current = Services().Song().GetCurrentTrack();
    return InRulerBand(point) && (current == nullptr || !current->IsAccompaniment());
}

// Both edges of the selected system count as outside: for a system from 40 to 700, x = 41 and x =
// 699 pass, 40 and 700 do not. CursorToX keeps the same limits.
bool CPageViewCtrl::OnTimeAxis(int x) {
    const CMultiRow* system = Services().Pages().GetSelectedMultiRow();
    return system != nullptr && x > system->GetLeft() && x < system->GetRight();
}

// The axis gets the offset and scale that CursorToX also uses, so ticks worked out from either
// agree. It is built on the selected system, so it has to be asked for again when the selection
// changes.
std::optional<ScoreTimeAxis> CPageViewCtrl::TimeAxis() {
    const CMultiRow* system = Services().Pages().GetSelectedMultiRow();
    if (system == nullptr)
        return std::nullopt;
    const CRowSystem* geometry = system;
    return ScoreTimeAxis{geometry, kTimeAxisOffset, DrawContext().XScale()};
}

// On a numbered row the pitch comes from the pointer's height; drums need x as well, because their
// limits depend on the key at that place. Other row kinds ask the note entry, and without a
// selected row there is no pitch.
std::optional<int> CPageViewCtrl::InputPitchAt(QPoint point) {
    CShellServices& services = Services();
    const CRgnSelCtrl* row = services.Pages().GetSelectedRow();
    if (row == nullptr)
        return std::nullopt;
    if (row->GetRowKind() == kNumberedRows)
        return services.Song().IsCurrentTrackDrum() ? DrumPitchFromInputY(point.x(), point.y())
                                                  : PitchFromInputY(point.y());
    return m_peers.noteEntry.GetKeyAtInputY(1);
}

bool CPageViewCtrl::HasRowForPress() { return Services().Pages().GetSelectedRow() != nullptr; }

void CPageViewCtrl::MakeSelectedRowCurrent() {
    CShellServices& services = Services();
    const CRgnSelCtrl* row = services.Pages().GetSelectedRow();
    CMusicScore& song = services.Song().GetMusicScore();
    // The song is asked for the track as well, so a row whose track it does not have leaves the
    // current track as it is. The row part is reset only together with a real switch.
    if (row != nullptr && row->GetTrackIndex() != song.GetCurrentTrack() && song.GetTrack(row->GetTrackIndex())) {
        song.SetCurrentTrack(row->GetTrackIndex());
        services.Work().SetRowPart(-1);
    }
}

// True comes back only when a side handle selected a staff row. A press on a row gives false even
// when it changed the selection, so the answer does not tell whether the selection moved.
bool CPageViewCtrl::SelectRowUnderPress(QPoint point) {
    CShellServices& services = Services();
    CPagesManager& pages = services.Pages().GetPagesManager();
    const CPageRowAccess* hit = CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y());
    const CPageRowAccess* selected = services.Pages().GetSelectedRow();
    if (hit != nullptr) {
        if (hit != selected) {
            pages.SelectRowAt(point);
            // The row has to be selected first: CursorToX measures against the selected system and
            // would otherwise use the one selected before.
            CursorToX(point.x());
            Redraw();
        }
        return false;
    }
    // Off the rows (unless a symbol is under the pointer) a side handle may
    // select a staff row.
    if (m_pointer.symbolHover == 0 && pages.SelectStaffRowAt(point)) {
        Redraw();
        return true;
    }
    return false;
}

bool CPageViewCtrl::SelectInputRowUnderPress(QPoint point, bool mouseInput) {
    CShellServices& services = Services();
    CPagesManager& pages = services.Pages().GetPagesManager();
    if (mouseInput) {
        if (!pages.SelectStaffRowAt(point))
            return false;
        Redraw();
        return true;
    }
    // From a keyboard a press on another row only selects it.
    if (CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y()) == services.Pages().GetSelectedRow())
        return false;
    // The row itself is tried first, then a side handle. The answer is true even when neither
    // takes the press, so a press off the rows while a row is selected also ends here.
    if (pages.SelectRowAt(point) || pages.SelectStaffRowAt(point))
        Redraw();
    return true;
}

// Changes the selected row alone; unlike SelectRowUnderPress it neither moves the cursor nor asks
// for a redraw.
void CPageViewCtrl::FollowRowUnderPress(QPoint point) {
    CShellServices& services = Services();
    const CPageRowAccess* hit = CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y());
    if (hit != nullptr && hit != services.Pages().GetSelectedRow())
        services.Pages().GetPagesManager().SelectRowAt(point);
}

// True means that a system is selected, not that the cursor moved: CursorToX leaves the cursor
// alone when x is outside the system.
bool CPageViewCtrl::PrepareRightPress(QPoint point) {
    if (Services().Pages().GetSelectedMultiRow() == nullptr)
        return false;
    CursorToX(point.x());
    return true;
}

bool CPageViewCtrl::RemoveOwnSymbol(const CSymbolBase& symbol, CSongEdit& edit) {
    CSinglePage* page = Services().Pages().GetCurrentPage();
    // The search compares addresses, so it finds the very object passed in and not one equal to
    // it. Without a page the list is empty and the search fails, which keeps the null page from
    // being used below.
    const std::vector<CSymbolBase*> symbols = page != nullptr ? page->GetSymbols() : std::vector<CSymbolBase*>{};
    const auto found = std::find(symbols.begin(), symbols.end(), &symbol);
    if (found == symbols.end())
        return false;
    // Reached only once the symbol is known to be on this page, so a miss leaves the edit
    // untouched; it comes before the page changes.
    edit.Song();
    page->RemoveSymbolAt(static_cast<int>(found - symbols.begin()));
    return true;
}

void CPageViewCtrl::CursorToX(int x) {
    CShellServices& services = Services();
    const CMultiRow* system = services.Pages().GetSelectedMultiRow();
    const CMeasureInfo& grid = services.Song().GetMusicScore().GetMeasureInfo();
    if (system == nullptr || grid.GetMeasureCount() == 0 || x <= system->GetLeft() || x >= system->GetRight())
        return;
    const CRowSystem* geometry = system;
    services.Work().SetCursorTick(XToTick(grid, x, geometry, kTimeAxisOffset, DrawContext().XScale()));
    CScoreRefresh(DrawContext()).SetCurrentPosition(services.Work().CursorTick());
}

void CPageViewCtrl::SeekTo(int tick) {
    Engine().Seek(tick);
    Engine().SetStartTick(tick);
}

void CPageViewCtrl::RefreshScore(int currentTrackOnly) {
    CScoreRefresh(DrawContext()).RefreshScore(currentTrackOnly, 0);
}

bool CPageViewCtrl::PlayerPaused() const { return Engine().IsPaused(); }

void CPageViewCtrl::RepaintMarks() {
    SetDirtyFlag(0);
    RepaintForeground();
}

// Only x is compared, with both edges of the row included, so the pointer counts as over the row
// at every height.
void CPageViewCtrl::TrackPointer(QPoint point) {
    const CRgnSelCtrl* row = Services().Pages().GetSelectedRow();
    m_rowHover = row != nullptr && point.x() >= row->GetBounds().left && point.x() <= row->GetBounds().right ? 2 : 0;
}

void CPageViewCtrl::UpdateToolButtons() {
    if (m_form != nullptr)
        m_form->UpdateToolButtons();
}

void CPageViewCtrl::ShowContextMenu(QPoint point) {
    CScoreContextMenu& menu = m_peers.contextMenu;
    // The menu is placed in window coordinates, but its kind is looked up with the page
    // coordinates, so the point is converted for the first use alone.
    menu.ShowMenu(*this, ToWindow(point), menu.GetPageMenuKind(DrawContext(), point.x(), point.y()));
}

// Counts whole steps up from the row's base line. With the base line at 300 and a step height of
// 6, y = 270 gives 5 steps; the division cuts toward zero, so y from 295 to 305 gives 0. Without a
// row or a current track the count is 0 as well.
int CPageViewCtrl::PitchFromInputY(int y) const {
    CShellServices& services = Services();
    const CRgnSelCtrl* row = services.Pages().GetSelectedRow();
    const int baseLine = row != nullptr ? row->GetBottom() - row->GetBaseLineMargin() : y;
    const int stepHeight = std::clamp(services.NoteInput().NumberedStepHeight(), 3, 8);
    const int steps = services.Song().GetCurrentTrack() != nullptr ? (baseLine - y) / stepHeight : 0;
    return midi::CNoteOnMessage::MakeWhiteKeyPitch(services.NoteInput().InputOctaveShift(), steps,
                                                   services.Song().IsCurrentTrackDrum());
}

int CPageViewCtrl::DrumPitchFromInputY(int x, int y) const {
    const int key = CGridQueries(DrawContext()).GetKeyAtX(x);
    // The limits 35 and 81 hold for the key pitch, so the value is converted from movable-do
    // before the clamp and back after it. Clamping the movable-do value would shift the range with
    // the key.
    const int keyPitch = std::clamp(midi::CNoteOnMessage::MovableDoToKeyPitch(key, PitchFromInputY(y)), 35, 81);
    return midi::CNoteOnMessage::KeyPitchToMovableDo(key, keyPitch);
}
