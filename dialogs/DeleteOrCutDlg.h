#pragma once

#include "dialogs/DialogImpl.h"

#include <array>

// Asks what a delete or a cut removes from the edit selection's tick range: the
// MIDI events, the score symbols and the range's time, on the selection's track
// or on all tracks. Every opening starts from the same choices (events and
// symbols); the opener reads them after the dialog ended, whichever way it ended.
class CDeleteOrCutDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 261;
    enum Mode : int { kCut = 0, kDelete = 1 };
    // The check boxes, in the order of the choices.
    enum : int { kEvents = 2360, kSymbols = 2361, kDurations = 2362, kAllTracks = 2363 };

    // Every opening starts from these, whatever was chosen before.
    static constexpr std::array<int, 4> kStartChoices = {1, 1, 0, 0};

    explicit CDeleteOrCutDlg(int mode, QWidget* parent = nullptr);

    int GetMode() const { return m_mode; }
    int RemovesEvents() const { return m_choices[0]; }
    int RemovesSymbols() const { return m_choices[1]; }
    int RemovesDurations() const { return m_choices[2]; }
    int AppliesToAllTracks() const { return m_choices[3]; }

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 501;
    static constexpr int kCutCaptionRow = 1323;
    // The rows of the three removal boxes and the all-tracks box.
    static constexpr std::array<int, 4> kBoxRows = {502, 503, 504, 1324};
    static constexpr std::array<int, 4> kBoxIds = {kEvents, kSymbols, kDurations, kAllTracks};

    void ReadChoices();

    const int m_mode;
    std::array<int, 4> m_choices = kStartChoices;
    std::array<QAbstractButton*, 4> m_boxes{};
};
