#pragma once

#include "dialogs/DialogImpl.h"

#include <array>

class QAbstractButton;

// The choice of how pages are exported as pictures: the format (BMP or EMF) and
// the current page or all pages. It opens with BMP and all pages; the caller
// reads the choices after OK.
class COutputPictureDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 383;
    static constexpr int kBmpId = 3125;
    static constexpr int kEmfId = 3126;
    static constexpr int kCurrentPageId = 3139;
    static constexpr int kAllPagesId = 3140;
    enum Format : int { kBmp = 0, kEmf = 1 };
    enum PageChoice : int { kCurrentPage = 0, kAllPages = 1 };

    explicit COutputPictureDlg(QWidget* parent = nullptr);

    // The choices as the dialog closed with OK.
    int GetFormat() const { return m_format; }
    int GetPageChoice() const { return m_pageChoice; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 908;
    static const ControlText kControlTexts[];

    std::array<QAbstractButton*, 2> m_formats;
    std::array<QAbstractButton*, 2> m_pages;
    int m_format = kBmp;
    int m_pageChoice = kAllPages;
};
