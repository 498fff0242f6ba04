#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"

#include <array>
#include <functional>

class CEditSelection;
class CSongDocument;
class CSongEdit;
class QComboBox;
class QLabel;

// The batch adjustment of score symbols over the edit selection's tick range:
// the point size of the glyph symbols, or every symbol moved across or up, in
// the selection's track or in every track but the first. Each apply changes
// the song at once; the changes wait in the document's lasting edit, held by
// the dialog, which is recorded as one undo step when a later apply names
// another track, when every track is adjusted after one track was, when
// another edit of the song begins, and when the dialog closes
// (Escape and the close box close it as OK does). An amount that is no
// number is refused with the data-exchange message and nothing is applied.
// User-interface thread only.
class CSymbolsModifyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 390;
    enum : int {
        kFontSize = 3207, kMoveAcross, kMoveUp,
        kApplyToCurrentTrack = 3210, kApplyToAllTracks, kSelectRange, kSizeList,
        kAcrossEdit = 3214, kAcrossSpin = 2216, kUpEdit = 3216, kUpSpin = 2218,
        kRangeLabel = 3218, kRangeText = 3219, kClose = 1
    };
    // What an apply does, by the radio buttons' order.
    enum Option : int { kSetSize, kMoveHorizontally, kMoveVertically };
    static constexpr int kMinAmount = -100;
    static constexpr int kMaxAmount = 200;
    static constexpr int kDefaultSize = 16;

    struct Links {
        // The selection dialog's run, which leaves the edit selection empty when
        // it is cancelled.
        std::function<void()> chooseRange;
        // The score refreshed after an apply: 1 the current track, 0 every
        // visible track.
        std::function<void(int currentTrackOnly)> refresh;
    };
    CSymbolsModifyDlg(CSongDocument& document, const CEditSelection& selection, Links links,
                      QWidget* parent = nullptr);

    // The adjustment on the selection's track; nothing when it names none.
    void ApplyToCurrentTrack();
    // The adjustment on every track but the first.
    void ApplyToAllTracks();
    // Whether applied changes wait for their undo step.
    bool HasPendingChange() const;
    const QString& RangeText() const { return m_rangeText; }

    // Every way of closing records what waits.
    void reject() override;
    void done(int code) override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1054;
    static const ControlText kControlTexts[];

    void BuildControls();
    void OnSelectRange();
    void UpdateRangeText();
    // The option and both amounts from the controls; false at the first amount
    // that is no number, which has been reported.
    bool ReadControls();
    // The lasting edit the changes wait in, begun when none waits.
    CSongEdit& PendingEdit();
    // Records what waits as one undo step.
    void RecordPending();
    void Adjust(CSongEdit& edit, int track, bool allTracks) const;

    CSongDocument& m_document;
    const CEditSelection& m_selection;
    Links m_links;
    std::array<QAbstractButton*, 3> m_options{};
    QComboBox* m_sizes = nullptr;
    CSpinEdit m_across;
    CSpinEdit m_up;
    QLabel* m_range = nullptr;
    QString m_rangeText;
    int m_option = kSetSize;
    int m_size = kDefaultSize;
    // Whether the applied changes not recorded yet are changes of
    // m_pendingTrack alone, or of every track.
    bool m_allTracksPending = false;
    int m_pendingTrack = -1;
};
