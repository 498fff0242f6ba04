#pragma once

#include "dialogs/DialogImpl.h"
#include "library/BatchAnalysis.h"
#include "platform/gui/UiPoster.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class CFileChooser;
class CLangTexts;
class QLabel;
class QLineEdit;
class QTreeWidget;

// The batch analysis tool: every standard MIDI file of a folder tree with its
// time signatures and tempos, one of them opened in the editor or copied to
// another folder. It is a pane inside the frame's tool window, made hidden at
// start-up and kept for the run; Close hides the window.
//
// Threads: the window lives on the user-interface thread. Parse starts one
// worker, which owns the run's CBatchAnalysis (its records, its count and the
// songs it reads) until the run ends; Send To starts one worker for a copy.
// Neither touches a widget or shows a box: each hands its lines, rows and
// results to the window through the window's own CUiPoster (m_poster), which
// runs them on the user-interface thread. Only the stop flag is shared, and it
// is atomic. A second Parse during a run, and a second Send To during a copy,
// are refused. The window joins its workers when it goes.
class CMeterSearchDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 336;
    static constexpr int kFolderLabel = 2644;
    static constexpr int kFolderEdit = 2568;
    static constexpr int kBrowse = 2565;
    static constexpr int kParse = 2566;
    static constexpr int kProgress = 2571;
    static constexpr int kSubFolders = 2255;
    static constexpr int kFileEdit = 2264;
    static constexpr int kOpen = 2567;
    static constexpr int kStop = 2573;
    static constexpr int kSendTo = 2572;
    static constexpr int kClearAll = 2569;
    static constexpr int kClose = 1;
    static constexpr int kResultList = 2552;
    static constexpr int kCaptionRow = 644;

    // The frame's open of a file as the current song, after its save prompt
    // when the song has changes.
    using OpenFile = std::function<void(const QString& path)>;

    CMeterSearchDlg(const CLangTexts& texts, CFileChooser& folders, OpenFile openFile, QWidget& window);
    ~CMeterSearchDlg() override;

    // The caption, the controls' texts and the column heads of the current
    // language, and the dialog colour.
    void ApplyUiTexts();
    // Shows the window normally when show is 1, hides it otherwise.
    void ShowTool(int show);

    // The commands of the controls.
    void OnBrowse();
    void OnParse();
    void OnRowClicked();
    void OnOpen();
    void OnSendTo();
    void OnStop();
    void OnClearAll();

    // Appends the record's row, numbered after the rows already there.
    void AddResultRow(const BatchAnalysisRecord& record);

    // Whether a run or a copy is going on, as the window knows it.
    bool IsParsing() const { return m_parsing; }
    bool IsCopying() const { return m_copying; }
    const QString& Folder() const { return m_folder; }
    const QString& SelectedFile() const { return m_selectedFile; }
    const QString& Destination() const { return m_destination; }

protected:
    void LoadTexts() override { ApplyUiTexts(); }
    void done(int code) override;

private:
    static const ControlText kControlTexts[];
    // "Index", "File Path", "Meter" and "BPM", and the columns' widths in pixels.
    static constexpr int kColumnRows[] = {654, 655, 656, 657};
    static constexpr int kColumnWidths[] = {50, 300, 80, 60};
    // "复制数据时出错!"
    static constexpr int kCopyFailedRow = 1359;

    // How a copy went.
    enum class CopyResult { kCopied, kExists, kFailed };
    class CPostingSink;

    void ShowPaths();
    void OnRunEnded();
    // Copies the selected file into the destination on a worker; overwrite
    // replaces a file already there.
    void CopySelectedFile(bool overwrite);
    void OnCopied(CopyResult result, const QString& target, bool overwrite);
    static void JoinWorker(std::thread& worker);

    const CLangTexts& m_texts;
    CFileChooser& m_folderChooser;
    OpenFile m_openFile;
    QWidget& m_window;
    QString m_folder;
    QString m_selectedFile;
    QString m_destination;
    int m_descend = 1;
    bool m_parsing = false;
    bool m_copying = false;
    QLineEdit* m_folderEdit;
    QLineEdit* m_fileEdit;
    QLabel* m_progress;
    QTreeWidget* m_results;
    // Destroyed after the workers are joined, with any call they left.
    platform::CUiPoster m_poster;
    // The run's analysis; between runs the window only clears its stop flag.
    std::unique_ptr<CBatchAnalysis> m_analysis = std::make_unique<CBatchAnalysis>();
    std::thread m_runWorker;
    std::thread m_copyWorker;
};
