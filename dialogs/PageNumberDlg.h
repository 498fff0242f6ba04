#pragma once

#include "dialogs/DialogImpl.h"
#include "layout/PageNumber.h"

class CFontNameCtrl;
class CSongDocument;
class QCheckBox;
class QComboBox;
class QLineEdit;

// How the pages are numbered: where the number stands, how it reads, the first
// number, whether numbers show, and their font with a sample. The dialog works
// on a copy of the song's settings; OK writes them into the song as one edit of
// the document when any differs, which lays the pages' numbers out anew. The two
// lists always hold a choice, so no stored alignment or format lies outside
// them. A first number that is no number is refused: the data-exchange box
// names it and nothing is stored.
class CPageNumberDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 384;
    static constexpr int kAlignId = 3129;
    static constexpr int kFormatId = 3131;
    static constexpr int kFirstNumberId = 2263;
    static constexpr int kShowId = 2254;
    static constexpr int kFontId = 3133;
    static constexpr int kSampleId = 3134;

    explicit CPageNumberDlg(CSongDocument& document, QWidget* parent = nullptr);

    // The font sample made in place of its placeholder; null before the dialog
    // initialised.
    CFontNameCtrl* FontSample() const { return m_sample; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1004;
    static constexpr int kAlignLabelId = 3128;
    static constexpr int kFormatLabelId = 3130;
    static constexpr int kFirstNumberLabelId = 3132;
    // "居中", "左侧", "右侧", in the order of the alignments.
    static constexpr int kAlignRows[] = {1010, 1011, 1012};
    static const ControlText kControlTexts[];

    void OnFont();
    bool DiffersFromSong() const;

    CSongDocument& m_document;
    QComboBox* m_align;
    QComboBox* m_format;
    QLineEdit* m_firstNumber;
    QCheckBox* m_show;
    CFontNameCtrl* m_sample = nullptr;
    CPageNumber m_working;
};

// Runs the page-number dialog over the document's song; true when it closed
// with OK.
bool RunPageNumberDialog(CSongDocument& document, QWidget* parent);
