#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "shell/ScoreSettingCommands.h"

#include <array>
#include <cstdint>
#include <memory>

class CSongDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The marker dialog: the song's markers (Marker meta events) listed with their
// positions as bar:beat:tick and their texts, and the position and text fields
// from which Add puts a new marker into the tempo track, Modify moves the
// selected one there, and Delete removes the selected one; each is one edit of
// the document. It also sets whether markers show in the score. It is
// resizable (the list takes the room; never smaller than it opens) and opens at
// its own size every time. A bar outside the grid, a beat outside the bar or a
// tick outside the beat, and anything that is no number, are refused with the
// data-exchange error.
class CMarkSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 418;
    enum : int {
        kClose = 1, kAdd = 3407, kDelete = 3405, kModify = 3406, kTextLabel = 3409, kText = 3410, kShowMarks = 2254,
        kPositionLabel = 3401, kMeasureLabel = 3402, kMeasureEdit = 3396, kMeasureSpin = 3400, kBeatLabel = 3403,
        kBeatEdit = 3399, kBeatSpin = 3411, kTickLabel = 3404, kTickEdit = 3397, kTickSpin = 3398, kList = 3408
    };
    // The most bars the bar's field offers.
    static constexpr int kMaxMeasure = 500;

    // Opened at the tick; the check box edits the show-markers setting.
    CMarkSettingDlg(CSongDocument& document, int tick, std::int32_t& showMarks, QWidget* parent = nullptr);

    // The tick the position fields give, as they stand (the fields must lie
    // inside the grid).
    int PositionToTick() const;
    // Shows the markers again with the row (held to the last) focused, and
    // selected when asked.
    void FillMarkerList(int row, bool select);

    void done(int code) override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    // The template's size in dialog units, the smallest the dialog may be made.
    static constexpr int kTemplateWidth = 232;
    static constexpr int kTemplateHeight = 233;
    static constexpr DialogTemplate kTemplate{kDialogId, true};

    static constexpr int kCaptionRow = 793;
    static const ControlText kControlTexts[];
    // "Index", "Pos(M:B:T)", "Mark".
    static constexpr std::array<int, 3> kColumnRows = {229, 236, 233};
    static constexpr std::array<int, 3> kColumnWidths = {60, 80, 180};

    // The show-markers setting, the text and the position fields; false, after
    // the error box, when a field is refused.
    bool ReadFields();
    // The bar's beats and the beat's ticks become the ranges of the beat and
    // tick fields, which are held to them; nothing for a bar outside the grid.
    void OnMeasureChanged(int measure);
    void ShowPosition(int tick);
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnRowClicked();

    CSongDocument& m_document;
    std::int32_t& m_showMarks;
    int m_openTick;
    QLineEdit* m_text;
    QCheckBox* m_showBox;
    QTreeWidget* m_list;
    QPushButton* m_delete;
    CSpinEdit m_measure;
    CSpinEdit m_beat;
    CSpinEdit m_tick;
};

// The frame's marker command: the dialog above, run modally.
class CMarkSettingCommand final : public CMarkSettingDialog {
public:
    explicit CMarkSettingCommand(std::int32_t& showMarks) : m_showMarks(showMarks) {}
    void Run(QObject* parent, CSongDocument& document, int tick) override;

private:
    std::int32_t& m_showMarks;
};
