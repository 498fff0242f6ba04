#pragma once

#include "dialogs/DialogImpl.h"

#include <array>
#include <functional>
#include <span>

class QCheckBox;

// Switches the main frame's three tool bars (File, View, Playing Bar) on and off:
// each click changes the frame's flag of that bar and shows or hides the bar at
// once. Close undoes nothing.
class CToolbarsSelDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 256;
    static constexpr int kBarCount = 3;
    // Shows (true) or hides a bar, 0 File, 1 View, 2 Playing Bar.
    using ShowBar = std::function<void(int bar, bool shown)>;

    // The frame's flags, one per bar (1 shown), which each click writes.
    CToolbarsSelDlg(std::span<int, kBarCount> frameFlags, ShowBar showBar, QWidget* parent = nullptr);

    // The close box and Escape end the dialog with 2, Close with 1.
    void reject() override { done(2); }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 810;
    // The check boxes' ids and text rows, in the order of the bars.
    static constexpr int kBoxIds[] = {2208, 2210, 2211};
    static constexpr int kBoxRows[] = {811, 812, 813};

    void OnBarClicked(int bar);

    std::span<int, kBarCount> m_frameFlags;
    ShowBar m_showBar;
    std::array<int, kBarCount> m_shown{};
    std::array<QCheckBox*, kBarCount> m_boxes;
    QAbstractButton* m_close;
};
