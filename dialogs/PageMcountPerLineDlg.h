#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "shell/ScoreSettingCommands.h"

class CMultiRow;
class CPagesManager;
class CSongDocument;

// The number of bars of the line that holds a system, 1 to 64. "应用" and OK
// fix the line at the count shown and break the lines after it anew, one undo
// step each; a count the line already has changes nothing and records nothing.
// The dialog keeps the line's index, not the system, which a new layout made by
// "应用" replaces. A count that is no number is refused: the data-exchange box
// names it and nothing is stored.
class CPageMcountPerLineDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 367;
    static constexpr int kCountId = 2950;
    static constexpr int kCountSpinId = 2951;
    static constexpr int kApplyId = 2952;

    CPageMcountPerLineDlg(CSongDocument& document, CPagesManager& pages, const CMultiRow& system,
                          QWidget* parent = nullptr);

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 946;
    static constexpr int kCountLabelId = 2894;
    static const ControlText kControlTexts[];

    // The count shown into the layout; false when it is no number.
    bool Apply();

    CSongDocument& m_document;
    CPagesManager& m_pages;
    const int m_lineIndex;
    const int m_shownCount;
    CSpinEdit m_count;
};

// The frame's bars-per-line dialog: the one above, run modally over the
// document's song and the frame's page layout (neither owned).
class CBarsPerLineCommand final : public CBarsPerLineDialog {
public:
    CBarsPerLineCommand(CSongDocument& document, CPagesManager& pages) : m_document(document), m_pages(pages) {}
    void Run(QObject* parent, CMultiRow& system) override;

private:
    CSongDocument& m_document;
    CPagesManager& m_pages;
};
