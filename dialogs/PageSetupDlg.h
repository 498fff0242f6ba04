#pragma once

#include "dialogs/DialogImpl.h"
#include "layout/PageSize.h"

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
namespace print {
class CPrinterPageSource;
}

// The paper of the score pages: an entry of the paper table, its orientation,
// the four margins and the size of the user-defined entry, in whole
// millimetres, and the printer's own page (the table's last entry), taken from
// the printer's set-up dialog. The width and height edits are enabled only for
// the user-defined entry (the second-to-last).
//
// Only OK changes the table, the "use the printer's page" flag included, so
// Cancel leaves everything as it was. A value the user did not change keeps its
// exact hundredths of a millimetre (15.5 mm stays 1550). OK refuses a size of
// no area and margins that leave no room for the score, and an edit whose text
// is no number (the data-exchange box names it): the dialog stays open. The
// caller lays the pages out again after OK.
class CPageSetupDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 376;
    static constexpr int kPaperListId = 3093;
    static constexpr int kPortraitId = 3094;
    static constexpr int kLandscapeId = 3095;
    static constexpr int kLeftId = 2263;
    static constexpr int kRightId = 2264;
    static constexpr int kTopId = 2265;
    static constexpr int kBottomId = 2266;
    static constexpr int kWidthId = 2267;
    static constexpr int kHeightId = 2268;
    static constexpr int kPrinterPageId = 3105;
    static constexpr int kUsePrinterPageId = 2254;
    // What OK refuses, in a box with this caption.
    // "纸张大小或页边距无效!".
    static constexpr int kBadPageRow = 1363;

    CPageSetupDlg(CPageSize& paper, print::CPrinterPageSource& printer, QWidget* parent = nullptr);

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 913;
    static constexpr int kSizeLabelId = 3092;
    static constexpr int kPaperGroupId = 3100;
    static constexpr int kOrientationGroupId = 3096;
    static constexpr int kMarginGroupId = 3097;
    static constexpr int kWidthLabelId = 3101;
    static constexpr int kHeightLabelId = 3104;
    static constexpr int kLeftLabelId = 3098;
    static constexpr int kRightLabelId = 3099;
    static constexpr int kTopLabelId = 3102;
    static constexpr int kBottomLabelId = 3103;
    static const ControlText kControlTexts[];

    // A value in hundredths of a millimetre shown in whole millimetres; storing
    // back the millimetres shown gives the exact value again.
    struct KeptValue {
        int hundredths = 0;
        int Shown() const { return hundredths / 100; }
        int Stored(int shown) const { return shown == Shown() ? hundredths : shown * 100; }
    };
    enum Edge : std::size_t { kLeft, kRight, kTop, kBottom };

    int UserDefinedIndex() const { return static_cast<int>(m_paper.GetTable().size()) - 2; }
    int PrinterIndex() const { return static_cast<int>(m_paper.GetTable().size()) - 1; }
    // The size of an entry as this run sees it: the printer's page as last taken.
    std::array<KeptValue, 2> EntrySize(int index) const;
    void OnPaperChosen(int index);
    void OnOrientation();
    void OnUsePrinterPage();
    void OnPrinterPage();
    // The edits and the check box into the working values; false at the first
    // edit that holds no number.
    bool ReadControls();
    void WriteControls();
    void EnableSizes();
    // Selects the entry without the list's change handling.
    void SelectEntry(int index);
    // Whether the stored size and margins leave a page with room for the score.
    bool HasContentArea(int width, int height, const platform::Rect& margins) const;

    CPageSize& m_paper;
    print::CPrinterPageSource& m_printer;
    QComboBox* m_list;
    std::array<QAbstractButton*, 2> m_orientations;
    std::array<QLineEdit*, 4> m_marginEdits;
    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
    QCheckBox* m_usePrinter;

    int m_orientation = 0;
    std::array<KeptValue, 4> m_margins;
    std::array<int, 4> m_shownMargins{};
    std::array<KeptValue, 2> m_size;
    std::array<int, 2> m_shownSize{};
    // The printer's page as this run knows it: its name and size.
    QString m_printerName;
    std::array<KeptValue, 2> m_printerSize;
    int m_usePrinterPage = 0;
};
