#pragma once

#include "platform/Rect.h"
#include "views/TimeRulerCtrl.h"

#include <array>
#include <atomic>
#include <functional>

// The page view: one page of the laid-out song as it will print, at a zoom,
// exactly as large as the page with a 2-pixel shadow. It draws the page into
// its cached background (grey around a white page, the page's systems, title
// block, page symbols and number) and the work mode's marks over it, and a
// click selects the row under the pointer and moves the cursor there.
//
// The page container places it and scrolls it; zooming changes the page
// rectangle, which the container is told of through the layout callback.
// Threads as its base says: OnTick runs on the timer thread and reads only the
// editing-view flag; everything else is the user-interface thread's.
class CPageViewCtrl final : public CTimeRulerCtrl {
public:
    static constexpr std::array<float, 16> kPageZoomSteps = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f,
                                                             0.875f, 1.0f,   1.25f,  1.5f, 2.0f,   3.0f,
                                                             4.0f,   8.0f,   8.0f,   0.0f};
    static constexpr int kStartZoomIndex = 7;
    static constexpr int kLargestZoomIndex = 14;

    explicit CPageViewCtrl(midi::CPlaybackEngine& engine, QWidget* parent = nullptr);

    // What a failure while following playback is shown with.
    static constexpr const char* kPageTickErrorText = "OnTickByPageViewCtrl error!";

    // Timer thread: posts the tick message only while the page view is the
    // editing view.
    void OnTick(midi::CMMTimer& timer) override;
    // User-interface thread: whether the page view is the editing view.
    void SetEditingView(bool shown) { m_isEditingView = shown; }

    // Called after the page rectangle changed (the container lays out again).
    void SetLayoutCallback(std::function<void()> callback) { m_layoutChanged = std::move(callback); }

    // The page drawn again whole; unless the song plays, the layout marks its
    // current system and row first.
    void Redraw();
    // One zoom step in or out (within 0.125 and 8): the page rectangle and its
    // systems follow, and the current page is placed again.
    void ZoomIn();
    void ZoomOut();
    int GetZoomIndex() const { return m_zoomIndex; }

protected:
    // While playing, the page shows the row of the tick and keeps it in view.
    void FollowPosition(int tick) override;
    // The position goes back to where the song started, and the frame is refreshed.
    void OnSongFinished() override;
    QString TickErrorText() const override { return QString::fromLatin1(kPageTickErrorText); }
    void OnDrawBackground(QPainter& painter) override;
    void OnDrawForeground(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Wheel turns scroll the container.
    void wheelEvent(QWheelEvent* event) override;

private:
    void ZoomTo(int index);

    midi::CPlaybackEngine& m_engine;
    int m_zoomIndex = kStartZoomIndex;
    // Written on the user-interface thread, read by OnTick on the timer thread.
    std::atomic<bool> m_isEditingView{false};
    std::function<void()> m_layoutChanged;
};
