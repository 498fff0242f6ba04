#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/PageRowPlace.h"
#include "dialogs/SpinEdit.h"
#include "model/TrackScoreSettings.h"

#include <cstddef>
#include <functional>

class CRgnSelCtrl;
namespace midi {
class CMidiTrack;
}
class QCheckBox;

// The properties of one numbered-notation row (kind 0) or staff row (kind 1)
// of the page layout: the gap above it, and for its track the hiding of empty
// bars, of bar lines and of the track name, on the row's line or the whole
// track. Each button changes the song at once as one undo step; OK leaves the
// gap and the name flag for StoreToRow, which the opener runs in its step. A
// gap that cannot be read is refused: the data-exchange box names it.
class CScoreRowProertyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 377;
    static constexpr int kGapId = 2263;
    static constexpr int kGapSpinId = 2216;
    static constexpr int kHideEmptyId = 2254;
    static constexpr int kHideBarLinesId = 2255;
    static constexpr int kHideNameId = 2256;
    static constexpr int kEmptyOnLineId = 3458;
    static constexpr int kBarLinesOnLineId = 3457;
    static constexpr int kNameOnLineId = 3460;
    static constexpr int kBarLinesOnTrackId = 3462;
    static constexpr int kEmptyOnTrackId = 3463;
    static constexpr int kNameOnTrackId = 3464;
    static constexpr std::size_t kBarLineHiddenWord = midi::TrackBarRecord::kBarLineHiddenWord;

    CScoreRowProertyDlg(const PageRowServices& services, CRgnSelCtrl& row, int kind, QWidget* parent = nullptr);

    // The confirmed gap into the row and the show-name value into its track
    // row, in the layout as it now stands. Returns 1.
    int StoreToRow();

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kNumberedCaptionRow = 969;
    static constexpr int kStaffCaptionRow = 970;
    static constexpr int kGapLabelId = 3112;
    static constexpr int kGroupId = 3459;
    // "应用到当前轨" and "隐藏音轨名".
    static constexpr int kOnTrackRow = 1440;
    static constexpr int kHideNameRow = 1620;
    static const ControlText kControlTexts[];

    // The edit read, then the bars first..end (held to the track's records) of
    // the row's track take the word's value as one undo step; nothing when
    // the edit is refused, without the track or when no bar changes.
    void SetBarWords(int first, int end, std::size_t word, const std::function<int(const midi::CMidiTrack&, int)>& value);
    void HideEmptyBars(int first, int end);
    void HideBarLines(int first, int end);
    // The show-name flag from the check box into the row's track row, or into
    // the first track row of the track in every system, as one undo step.
    void ShowNameOnLine();
    void ShowNameOnTrack();
    int ShowNameValue() const;

    const PageRowServices m_services;
    const CPageRowPlace m_place;
    const int m_kind;
    const int m_track;
    const int m_firstBar;
    const int m_endBar;
    int m_showName;
    CSpinEdit m_gap;
    QCheckBox* m_hideEmpty;
    QCheckBox* m_hideBarLines;
    QCheckBox* m_hideName;
};
