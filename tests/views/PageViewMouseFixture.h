#pragma once

// A song of two tracks opened through the main frame, its page laid out with
// the first row selected, and the page view found in the frame, with the
// pointer's gestures sent to it.
#include "views/PageViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongEdits.h"
#include "tests/views/TwoTrackNotes.h"

#include "app/MainFrame.h"
#include "editing/EditSelection.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "model/TimeGrid.h"
#include "model/UndoManager.h"
#include "render/HitTests.h"
#include "shell/SongDocument.h"
#include "symbols/GraphCtrls.h"
#include "symbols/RgnSelCtrl.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <optional>
#include <stdexcept>

namespace nvtest {

inline QPoint Centre(const platform::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class PageViewMouse : public CScrollRowsTest {
public:
    // The frame's page view, as large as the tests lay the page out in, with
    // the first row selected; null when the frame has none.
    static CPageViewCtrl* ReadyPageView(CMainFrame& frame) {
        // The view declares no meta-object of its own, so it is found by its type.
        auto* view = FindView<CPageViewCtrl>(frame);
        if (view != nullptr)
            Ready(*view);
        return view;
    }
    // The view as large as the tests lay the page out in, with the first row selected.
    static void Ready(CPageViewCtrl& view) {
        // What attaching to the song gives the editor, without joining the
        // engine's clock, which the frame destroys before its windows.
        view.GetSymbolEditor().SetWindow(&view);
        view.resize(900, 1200);
        SelectFirstRow(view);
    }
    // Lays the pages out, selects the first row and draws the page, as the
    // view shows it: the notes are found where they were drawn.
    static void SelectFirstRow(CPageViewCtrl& view) {
        CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
        pages.Relayout();
        pages.SelectAtBar(0);
        DrawPage(view);
    }
    void SelectFirstRow() { SelectFirstRow(*m_view); }
    // What a shown view paints after each change; the page's notes are hit
    // where the view last drew them.
    static void DrawPage(CPageViewCtrl& view) {
        gdi::CDcState dc;
        view.DrawPageContent(dc);
    }
    void DrawPage() { DrawPage(*m_view); }
    // The selected row, looked up each time: every refresh lays the pages out anew.
    static const CRgnSelCtrl& Row() {
        const CRgnSelCtrl* row = Global::Instance().Pages().GetSelectedRow();
        if (row == nullptr)
            throw std::logic_error("no row is selected");
        return *row;
    }
    // The first shown row of the first system that belongs to another track.
    static std::optional<platform::Rect> OtherTrackRow(int track) {
        for (CMultiRow& system : Global::Instance().Pages().GetCurrentPage()->GetSystems())
            for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                const CRgnSelCtrl& row = system.GetTrackRow(r).GetNumberedRow();
                if (row.GetTrackIndex() != track && row.GetBounds().bottom > row.GetBounds().top)
                    return row.GetBounds();
            }
        return std::nullopt;
    }
    // The tick under x in the selected system, as the context lays it out.
    static int TickAt(const CDrawContext& context, int x) {
        const CRowSystem* system = Global::Instance().Pages().GetSelectedMultiRow();
        return XToTick(Global::Instance().Song().GetMeasureInfo(), x, system, CTimeRulerCtrl::kTimeAxisOffset,
                       context.XScale());
    }
    int TickAt(int x) { return TickAt(Context(), x); }
    // A point of the row (the selected one without a row given) on which a
    // note is drawn.
    static std::optional<QPoint> NotePoint(const CDrawContext& context,
                                           std::optional<platform::Rect> in = std::nullopt) {
        const platform::Rect r = in.value_or(Row().GetBounds());
        int track = -1;
        int event = -1;
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2)
                if (CScoreHitTests(context).HitTestPageNote(x, y, track, event) && event >= 0)
                    return QPoint(x, y);
        return std::nullopt;
    }
    std::optional<QPoint> NotePoint(std::optional<platform::Rect> in = std::nullopt) {
        return NotePoint(Context(), in);
    }
    // A point of the ruler band above the selected row, a third of the way
    // along: the band's first line from the top.
    std::optional<QPoint> RulerBandPoint() {
        const platform::Rect r = Row().GetBounds();
        const int x = (r.left * 2 + r.right) / 3;
        for (int y = r.top - 40; y < r.bottom; ++y)
            if (CScoreHitTests(Context()).HitTestRulerBand(x, y, &Row(), CTimeRulerCtrl::kTimeAxisOffset) > 0)
                return QPoint(x, y);
        return std::nullopt;
    }
    bool Empty(QPoint at) {
        int track = -1;
        int index = -1;
        CScoreHitTests hits(Context());
        return hits.HitTestPageSymbol(at.x(), at.y(), track, index) == nullptr &&
               !hits.HitTestPageNote(at.x(), at.y(), track, index);
    }
    // Adds a shape to the selected row's track, as an edit step, and the view
    // draws the page again; the track.
    static int AddRowShape(CPageViewCtrl& view, const CSymbolScene& scene) {
        const CRgnSelCtrl& row = Row();
        const int track = row.GetTrackIndex();
        auto shape = std::make_unique<CGraphCtrls>();
        shape->SetTrackIndex(track);
        const platform::Rect r = row.GetBounds();
        shape->SetBounds(scene, r.left + 200, r.top + 4, r.left + 260, r.top + 34, &row);
        nvtest::EditTrack(track, [&](midi::CMidiTrack& edited) { edited.InsertSymbol(std::move(shape)); });
        SelectFirstRow(view);
        return track;
    }
    int AddRowShape() { return AddRowShape(*m_view, Context().Scene()); }

protected:
    void SetUp() override {
        OpenMidiFile({kNotes, kNotes});
        m_view = ReadyPageView(Frame());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
        Global::Instance().Settings().User().noteInputMode = 0;
        CScrollRowsTest::TearDown();
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, keys);
        QCoreApplication::sendEvent(m_view, &event);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        DrawPage();
        Send(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void Press(QPoint at) {
        DrawPage();
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }

    CUndoManager& Undo() { return Global::Instance().Song().Document()->Undo(); }
    int Steps() { return Undo().GetCurrent(); }
    CEditSelection& Selection() { return Frame().Editing().Selection(); }

    CPageViewCtrl* m_view = nullptr;
};

} // namespace nvtest
