#pragma once

#include "dialogs/DialogImpl.h"

#include <array>
#include <vector>

class CMusicScore;
class CScoreQuantizer;
class QCheckBox;
class QTreeWidget;

// Score quantisation: the song's tracks (the tempo track left out) with check
// boxes, the current track checked, and the six rule switches of the
// application state. Quantise runs the checked tracks with the switches shown,
// which it stores; the default button stores the default switches. Closing
// keeps no switch changed since. Its texts are its own in every language but
// the list's column titles.
class CScoreQuantizationDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 412;
    static constexpr int kTrackList = 3337;
    static constexpr int kSelectAll = 3338;
    static constexpr int kClearAll = 3339;
    static constexpr int kQuantize = 3340;
    static constexpr int kDefaults = 3341;
    // The switches' boxes, in the order of the switches.
    static constexpr std::array<int, 6> kSwitchIds = {2254, 2255, 2257, 2258, 2259, 2260};

    CScoreQuantizationDlg(CMusicScore& song, CScoreQuantizer& quantizer, QWidget* parent = nullptr);

    // One row per track from 1: "index: name", the channel from 1, the length in bars.
    void FillTrackList();
    // The song indices of the checked rows, in list order.
    std::vector<int> GetCheckedTracks() const;
    // The checked tracks quantised with the shown switches; the boxes tell what
    // is missing or went wrong.
    void OnQuantize();

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kColumnTitleRows[] = {564, 565, 566};
    static constexpr int kColumnWidths[] = {100, 80, 80};
    static constexpr int kCaptionRow = 1316;
    static constexpr int kNoTrackRow = 1319;
    static constexpr int kBackupQuestionRow = 1320;
    static constexpr int kQuantizeCaptionRow = 1321;
    static constexpr int kFailedRow = 1322;
    // The buttons' and the switches' texts.
    static const ControlText kControlTexts[];

    void CheckAll(bool checked);
    void OnDefaults();
    // The application state's switches into the boxes, or the boxes' into it.
    void ExchangeSwitches(bool save);

    CMusicScore& m_song;
    CScoreQuantizer& m_quantizer;
    QTreeWidget* m_tracks;
    std::array<QCheckBox*, 6> m_switches{};
};
