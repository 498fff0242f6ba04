#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

#include <array>
#include <filesystem>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fileio {
class CUserDict;
}

// The user dictionary editor (modal): lists the dictionary's pairs of a typed
// input and the note text it stands for, and adds, replaces or removes the pair
// in its two edits. Each change is written to the dictionary file at once, so
// that OK and Cancel only close the window. A pair with an empty input or note
// text is refused with a box; a file that cannot be written is told with a box
// and the change is kept. User-interface thread only.
class CInputCollectDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 468;
    enum : int {
        kList = 3113,
        kInputEdit = 3591,
        kScriptEdit = 3592,
        kInputLabel = 3593,
        kScriptLabel = 3594,
        kCollect = 3595,
        kRemove = 3596,
    };
    // The box that refuses a pair with an empty half.
    static constexpr int kEmptyPairRow = 1476;

    // The edits start with the input and the note text; the dictionary is saved
    // at the path after each change.
    CInputCollectDlg(fileio::CUserDict& dictionary, std::filesystem::path path, const QString& input,
                     const QString& script, QWidget* parent = nullptr);

    // The list rebuilt from the dictionary: a row per pair, numbered from 1.
    void FillList();
    // Whether a change reached the dictionary, so that what it offers is looked
    // up again.
    bool Changed() const { return m_changed; }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 636;
    static const ControlText kControlTexts[];
    static constexpr std::array<int, 3> kColumnRows = {641, 642, 643};
    static constexpr std::array<int, 3> kColumnWidths = {60, 60, 150};

    void BuildControls();
    void OnRowClicked(const QTreeWidgetItem& row);
    // Adds the pair, replacing the note text of its input.
    void OnCollect();
    void OnRemove();
    // Both edits read back.
    void ReadPair();
    void Save();

    fileio::CUserDict& m_dictionary;
    const std::filesystem::path m_path;
    QString m_input;
    QString m_script;
    bool m_changed = false;
    QLineEdit* m_inputEdit = nullptr;
    QLineEdit* m_scriptEdit = nullptr;
    QTreeWidget* m_list = nullptr;
};
