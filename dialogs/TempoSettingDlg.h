#pragma once

#include "dialogs/DialogImpl.h"

#include <array>
#include <memory>
#include <vector>

class CMusicScore;
class CSongDocument;
class QAbstractButton;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

// The tempo dialog: changes the tempo in force at a position or inserts a tempo
// at a bar:beat:tick position, and lists every tempo of the song, whose rows can
// be deleted. It edits working copies of the tracks that hold tempo events (and
// of the tempo track, where new tempos go); the exit button puts them into the
// song as one edit (an undo step, the song marked modified, the play lists out
// of date). Cancel leaves the song as it was.
class CTempoSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 251;
    // The controls (the exit button is OK).
    enum : int {
        kExit = 1, kBarSpin = 2501, kBeatSpin, kTickSpin, kTempoSpin, kChangeMode, kInsertMode, kApply,
        kListToggle, kList, kDelete, kSelectAll, kInvert
    };
    static constexpr int kMinBpm = 8;
    static constexpr int kMaxBpm = 1000;
    // The bar spin's highest bar: the grid's measures, at most this.
    static constexpr int kMaxBar = 500;

    // The song's tempos at the tick (the input cursor's).
    CTempoSettingDlg(CSongDocument& document, int tick, QWidget* parent = nullptr);
    ~CTempoSettingDlg() override;

    void accept() override;

    // The tick the fields show.
    int FieldsTick() const;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 797;
    // The labels have no ids of their own; they are found by their rows.
    static constexpr std::array<int, 5> kLabelRows = {798, 799, 801, 802, 800};
    static constexpr int kDeleteRow = 803;
    static constexpr int kToggleRow = 805;
    static constexpr std::array<ControlText, 2> kModeTexts = {{{kChangeMode, 806}, {kInsertMode, 807}}};
    // The apply button's text in each mode.
    static constexpr std::array<int, 2> kApplyRows = {808, 809};
    static constexpr std::array<int, 3> kColumnRows = {229, 232, 236};
    static constexpr std::array<int, 3> kColumnWidths = {60, 60, 112};
    static constexpr int kSelectAllRow = 561;
    static constexpr int kInvertRow = 1353;
    static constexpr int kExitRow = 1354;
    // The list toggle while the list shows; kToggleRow while it is hidden.
    static constexpr int kListShownRow = 1355;
    static constexpr int kAskDeleteRow = 1356;

    void BuildControls();
    // The fields at the opening tick, the change mode and the list shown.
    void LoadFields();
    // Runs a handler; a failure is shown with its own text and the dialog stays.
    template <typename Handler>
    void Guarded(Handler handler);
    void OnBarChanged();
    void OnModeChanged();
    void OnApply();
    void OnDelete();
    void OnSelectAll();
    void OnInvertSelection();
    void ToggleList();
    void FillList();
    void EnableControls();
    void SelectRow(int row);
    // Puts the working tracks into the song as one edit.
    void Commit();

    CSongDocument& m_document;
    CMusicScore& m_song;
    // The song as the dialog edits it: it shares the song's tracks but those it
    // copied for its edits.
    std::unique_ptr<CMusicScore> m_working;
    std::vector<int> m_copiedTracks;
    bool m_changed = false;
    int m_positionTick;
    int m_mode = 0;
    bool m_collapsed = true;

    QSpinBox* m_bar = nullptr;
    QSpinBox* m_beat = nullptr;
    QSpinBox* m_tick = nullptr;
    QSpinBox* m_tempo = nullptr;
    std::array<QAbstractButton*, 2> m_modes{};
    QPushButton* m_apply = nullptr;
    QPushButton* m_toggle = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QWidget* m_listPart = nullptr;
    std::vector<QWidget*> m_positionControls;
};
