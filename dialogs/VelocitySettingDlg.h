#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/AppSettings.h"

#include <array>
#include <functional>

class CEditSelection;
class CSongDocument;
class CTrackEdits;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

// The velocity dialog: the velocity table of typed-in notes, one constant
// velocity or one per beat of a measure, each on an upside-down trackbar (top
// 127, bottom 1) with its edit; and the batch change that gives the notes of
// the edit selection's range the table's velocities. It edits a working copy
// of the settings' table and mode: Close writes it, Escape and the close box
// drop it. Modify is one edit of the document when a note changed.
class CVelocitySettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 364;
    using VelocityTable = CAppSettings::VelocityTable;
    static constexpr int kEntries = CAppSettings::kVelocityEntries;
    enum : int {
        // Entry k of the table: trackbar kFirstTrackbar + k, edit kFirstEdit + k;
        // entry 0 is the constant velocity, entry b the velocity of beat b.
        kFirstTrackbar = 3060, kFirstEdit = 2911, kFirstBeatLabel = 3040,
        kGroup = 3039, kConstant = 3035, kVarious = 3037, kRangeLabel = 3038, kRangeText = 2263,
        kSelectRange = 3034, kModify = 3036, kClose = 1
    };
    static constexpr int kMinVelocity = 1;
    static constexpr int kMaxVelocity = 127;

    // The selection dialog's run, which leaves the edit selection empty when
    // it is cancelled.
    using RangeChooser = std::function<void()>;
    CVelocitySettingDlg(CSongDocument& document, CAppSettings& settings, const CTrackEdits& edits,
                        const CEditSelection& selection, RangeChooser chooseRange, QWidget* parent = nullptr);

    // The working copy's table into the trackbars and edits, its mode into the
    // radio buttons, and the range text.
    void LoadTable();
    // The edit selection in words, shown.
    void UpdateRangeText();
    // The constant velocity's controls in constant mode; otherwise those of the
    // beats up to the song's largest numerator.
    void EnableBeatControls();

    const VelocityTable& Table() const { return m_table; }
    int Mode() const { return m_mode; }
    const QString& RangeText() const { return m_rangeText; }

    // Close: the working copy into the settings.
    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 992;
    static constexpr int kModifiedRow = 1001;
    static const ControlText kControlTexts[];

    void BuildControls();
    void OnEditChanged(int entry);
    void OnTrackbarMoved(int entry, int position);
    void OnModeClicked();
    void OnSelectRange();
    void OnModify();
    void ShowEntry(int entry);

    CSongDocument& m_document;
    CAppSettings& m_settings;
    const CTrackEdits& m_edits;
    const CEditSelection& m_selection;
    RangeChooser m_chooseRange;
    VelocityTable m_table{};
    int m_mode = 1;
    QString m_rangeText;
    std::array<QSlider*, kEntries> m_trackbars{};
    std::array<QLineEdit*, kEntries> m_valueEdits{};
    std::array<QAbstractButton*, 2> m_modes{};
    QPlainTextEdit* m_range = nullptr;
};
