#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

class CSmpVSTHost;
class QPlainTextEdit;

// The information text of a loaded plug-in, lines joined with "\r\n": its
// index and library, counts, flags, unique id, version, categories, what it
// can do, its bank file and its neighbours in its chain. Empty when the index
// names no plug-in.
QString PluginInfoText(CSmpVSTHost& host, int loadedIndex);

// A pane that shows the information text of one loaded plug-in. The frame
// makes it hidden in its tool window; nothing in the program shows or fills
// it. OK and Cancel hide the window it is in, which ShowInfo names.
// User-interface thread only.
class CVstInfoDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 392;
    static constexpr int kInfoEdit = 3221;
    // "VST INFO".
    static constexpr int kCaptionRow = 1815;

    CVstInfoDlg(CSmpVSTHost& host, QWidget* parent = nullptr);

    // Remembers the index, names the window after the plug-in and its current
    // program, and shows the plug-in's information text.
    void ShowInfo(int loadedIndex);
    int GetLoadedIndex() const { return m_loadedIndex; }
    const QString& GetNameText() const { return m_name; }
    QString GetInfoText() const;
    // The caption, the buttons and the information shown in the current
    // language; with a plug-in shown, the caption names it again.
    void ApplyUiTexts();

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    // A pane: the frame shows it in a tool window of its own.
    static constexpr DialogTemplate kTemplate{kDialogId, false, nullptr, true, true};

    CSmpVSTHost& m_host;
    int m_loadedIndex = -1;
    QString m_name;
    QPlainTextEdit* m_info;
};
