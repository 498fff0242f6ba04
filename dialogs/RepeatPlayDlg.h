#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "model/PlayRange.h"

#include <array>
#include <optional>

class CMusicScore;
class QTreeWidget;

// The repeat-play dialog: the song's play ranges in the order they play, each a
// stretch of bars played a number of times, with Add, Insert, Modify, Delete and
// Default. It edits a copy of the list it is given, which the caller takes when
// the dialog ends by Close (Accepted); Escape and the close box drop it. From and
// to are 1-based bars (the range plays from .. to - 1) within 1 .. N + 1, N the
// bars the song uses; a field outside its range or no number is refused with the
// data-exchange error.
class CRepeatPlayDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 296;
    enum : int {
        kClose = 1, kFromEdit = 2377, kToEdit = 2378, kTimesEdit = 2382, kFromSpin = 2381, kToSpin = 2380,
        kTimesSpin = 2383, kFromLabel = 2376, kToLabel = 2379, kTimesLabel = 2384, kList = 2388, kInsert = 2387,
        kAdd = 2389, kModify = 2386, kDelete = 2385, kDefault = 2390
    };
    static constexpr int kMaxRepeat = 100;

    CRepeatPlayDlg(const CMusicScore& song, const midi::CPlayRanges& ranges, QWidget* parent = nullptr);

    // The list as the dialog has it.
    const midi::CPlayRanges& Ranges() const { return m_ranges; }
    // Shows the list again, the row selected (-1: none). A first range that does
    // not start at the first bar is made to start there, with a notice.
    void FillRangeList(int row);

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 726;
    static const ControlText kControlTexts[];
    static constexpr std::array<int, 4> kColumnRows = {735, 736, 737, 738};
    static constexpr std::array<int, 4> kColumnWidths = {50, 70, 70, 70};
    // "The start measure must less than end measure", "First row must begin from first measure!"
    static constexpr int kStartNotBeforeEndRow = 739;
    static constexpr int kFirstRowRow = 740;

    // The range the three fields give; none, after the error box or the notice,
    // when a field is refused or from is not before to.
    std::optional<PlayRange> ReadRange();
    void ShowFields(const PlayRange& range);
    void OnAdd();
    void OnInsert();
    void OnModify();
    void OnDelete();
    void OnDefault();
    void OnRowClicked();

    const CMusicScore& m_song;
    midi::CPlayRanges m_ranges;
    // The bars the song uses.
    int m_songBars = 0;
    QTreeWidget* m_list;
    CSpinEdit m_from;
    CSpinEdit m_to;
    CSpinEdit m_times;
};
