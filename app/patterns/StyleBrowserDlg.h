#pragma once

#include "accomp/StyleFiles.h"
#include "dialogs/DialogImpl.h"

#include <array>
#include <vector>

class CStyleSettingExDlg;
class QTreeWidget;

// The style browser (dialog 426, "伴奏风格浏览管理"), modal over the
// configuration window for one of its style rows: the styles of the row's
// time signature as the style-header list holds them, the styles folder
// opened in the desktop's file manager, the list rescanned, and the chosen
// style given to the row (then the accompaniment follows it). Resizable, no
// smaller than its first size; the size it had is held by this object only.
// User-interface thread only.
class CStyleBrowserDlg final : public CDialogImpl {
public:
    enum : int { kList = 3113, kFolder = 3431, kBrowseFolder = 3430, kRefresh = 3432, kUseStyle = 3433, kClose = 1 };
    static constexpr int kCaptionRow = 1531;

    CStyleBrowserDlg(int numerator, int denominator, int styleRow, CStyleSettingExDlg& owner, QWidget* parent);

    // The list from the style-header list for the time signature.
    void FillList(int numerator, int denominator);
    void FillRows(const std::vector<midi::StyleHeaderInfo>& rows);
    // The styles folder in the desktop's file manager (through the URL opener).
    void OnBrowseFolder();
    // The folder rescanned, the owner's rows made again, then the list filled.
    void OnRefresh();
    // The selected style to the owner's row; then the accompaniment follows.
    void OnUseStyle();

    QTreeWidget& List() { return *m_list; }
    const std::vector<midi::StyleHeaderInfo>& Rows() const { return m_rows; }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr std::array<int, 6> kWidths = {50, 60, 210, 77, 220, 60};
    static constexpr std::array<int, 6> kTitles = {229, 231, 1534, 1535, 1536, 1537};
    static const ControlText kControlTexts[];
    static constexpr int kLocalStylesRow = 1532;
    // Dialog units of the template.
    static constexpr int kWidthUnits = 536;
    static constexpr int kHeightUnits = 283;

    // The folder the styles load from.
    QString StylesFolder() const;

    CStyleSettingExDlg& m_owner;
    int m_numerator;
    int m_denominator;
    int m_styleRow;
    std::vector<midi::StyleHeaderInfo> m_rows;
    QTreeWidget* m_list = nullptr;
};
