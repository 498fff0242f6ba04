/*
 * Runs a batch analysis of a folder on a worker thread, lists its results as rows, and opens the
 * chosen file or copies it elsewhere on a second worker. A worker never touches a widget: it posts
 * closures through m_poster, and these update the window on the user-interface thread. m_parsing
 * and m_copying are read and written on that thread alone, so they need no lock. A flag is set
 * before its worker starts and cleared by the posted end call, OnRunEnded or OnCopied, which also
 * joins the thread. Rows from several runs pile up until Clear All.
 */
#include "dialogs/MeterSearchDlg.h"

#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "platform/gui/FileChooser.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

const CDialogImpl::ControlText CMeterSearchDlg::kControlTexts[] = {
    {kFolderLabel, 646}, {kBrowse, 647}, {kParse, 648}, {kProgress, 645}, {kSubFolders, 653},
    {kOpen, 649},        {kStop, 652},   {kSendTo, 651}, {kClearAll, 650}};

namespace {

// The longest path a row click takes.
constexpr int kMaxPath = 260;

constexpr char kCopyCaption[] = "文件复制";
constexpr char kReplaceQuestion[] = "该文件已经存在，你确定要覆盖它么？";
constexpr char kCopyDone[] = "文件复制完成";

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

} // namespace

// Hands what a run tells to the window, on the user-interface thread.
class CMeterSearchDlg::CPostingSink final : public CBatchAnalysisSink {
public:
    explicit CPostingSink(CMeterSearchDlg& window) : m_window(window) {}
    void Progress(const QString& line) override {
        // Captures the window's address and a copy of the text, not the sink itself: the sink
        // lives on the worker's stack and may be gone by the time the call runs.
        m_window.m_poster.Post([window = &m_window, line] { window->m_progress->setText(line); });
    }
    void CurrentFile(const QString& path) override {
        m_window.m_poster.Post([window = &m_window, path] { window->m_fileEdit->setText(path); });
    }
    void Row(const BatchAnalysisRecord& record) override {
        m_window.m_poster.Post([window = &m_window, record] { window->AddResultRow(record); });
    }

private:
    CMeterSearchDlg& m_window;
};

CMeterSearchDlg::CMeterSearchDlg(const CLangTexts& texts, CFileChooser& folders, OpenFile openFile, QWidget& window)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_texts(texts), m_folderChooser(folders),
      m_openFile(std::move(openFile)), m_window(window), m_folderEdit(Named(new QLineEdit(this), kFolderEdit)),
      m_fileEdit(Named(new QLineEdit(this), kFileEdit)), m_progress(Named(new QLabel(this), kProgress)),
      m_results(Named(new QTreeWidget(this), kResultList)) {
    // Creates a button and gives it its id. Control<QPushButton>(id) looks buttons up later, so
    // the connections below must come after the layouts that create them.
    const auto button = [this](int id) { return Named(new QPushButton(this), id); };
    // What is typed into the two boxes is never read: Browse and a row click set them.
    m_folderEdit->setReadOnly(true);
    m_fileEdit->setReadOnly(true);
    auto* subFolders = Named(new QCheckBox(this), kSubFolders);
    subFolders->hide();
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_results->setColumnCount(4);
    m_results->setRootIsDecorated(false);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setAllColumnsShowFocus(true);
    m_results->setUniformRowHeights(true);
    m_results->header()->setStretchLastSection(false);
    for (int column = 0; column < 4; ++column)
        m_results->setColumnWidth(column, kColumnWidths[column]);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Named(new QLabel(this), kFolderLabel));
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(button(kBrowse));
    folderRow->addWidget(button(kParse));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit, 1);
    for (const int id : {kOpen, kStop, kSendTo, kClearAll, kClose})
        fileRow->addWidget(button(id));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(m_progress);
    layout->addWidget(subFolders);
    layout->addWidget(separator);
    layout->addLayout(fileRow);
    layout->addWidget(m_results, 1);
    Control<QPushButton>(kClose)->setDefault(true);

    const auto onClick = [this](int id, void (CMeterSearchDlg::*command)()) {
        connect(Control<QPushButton>(id), &QPushButton::clicked, this, command);
    };
    onClick(kBrowse, &CMeterSearchDlg::OnBrowse);
    onClick(kParse, &CMeterSearchDlg::OnParse);
    onClick(kOpen, &CMeterSearchDlg::OnOpen);
    onClick(kStop, &CMeterSearchDlg::OnStop);
    onClick(kSendTo, &CMeterSearchDlg::OnSendTo);
    onClick(kClearAll, &CMeterSearchDlg::OnClearAll);
    connect(Control<QPushButton>(kClose), &QPushButton::clicked, this, [this] { done(kClose); });
    connect(m_results, &QTreeWidget::itemClicked, this, &CMeterSearchDlg::OnRowClicked);

    // The pane fills the tool window given by the caller. Title, size and visibility are set on
    // that window, not on this dialog.
    auto* windowLayout = new QVBoxLayout(&m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    m_window.resize(DialogUnitsToPixels(398, 270, fontMetrics()));
    ShowPaths();
    ApplyUiTexts();
}

// The stop request comes first, so that the join need not wait for the whole folder; a copy has no
// such flag and is waited for to its end. Both joins are needed, because the workers use this
// object and destroying a joinable std::thread ends the program.
CMeterSearchDlg::~CMeterSearchDlg() {
    m_analysis->RequestStop();
    JoinWorker(m_runWorker);
    JoinWorker(m_copyWorker);
}

// A thread that was never started or is already joined is not joinable, so this may be called at
// any time from the user-interface thread.
void CMeterSearchDlg::JoinWorker(std::thread& worker) {
    if (worker.joinable())
        worker.join();
}

// Can be called again after a change of language: it sets texts and colour but creates no
// controls.
void CMeterSearchDlg::ApplyUiTexts() {
    m_window.setWindowTitle(m_texts.Row(kCaptionRow));
    LoadControlTexts(kControlTexts);
    // Button 1 is Close here, not OK.
    SetCommonText(*Control<QPushButton>(kClose), kCloseButton);
    QStringList heads;
    for (const int row : kColumnRows)
        heads << m_texts.Row(row);
    m_results->setHeaderLabels(heads);
    ApplyDialogColor();
}

void CMeterSearchDlg::ShowTool(int show) {
    if (show == 1)
        m_window.showNormal();
    else
        m_window.hide();
}

// QDialog's accept and reject both end in done, so Escape as well as Close hides the whole tool
// window. The base version is not called, which would hide just this pane and leave an empty
// window.
void CMeterSearchDlg::done(int) { m_window.hide(); }

void CMeterSearchDlg::ShowPaths() {
    m_folderEdit->setText(m_folder);
    m_fileEdit->setText(m_selectedFile);
}

void CMeterSearchDlg::OnBrowse() {
    const QString folder = m_folderChooser.ChooseFolder(window(), m_folder);
    // An empty answer means no folder was chosen, and the earlier one stays.
    if (folder.isEmpty())
        return;
    m_folder = folder;
    ShowPaths();
}

void CMeterSearchDlg::OnParse() {
    // One run at a time: a run owns the records, the reader and the songs.
    if (m_folder.isEmpty() || m_parsing)
        return;
    // Assigning to a std::thread that is still joinable ends the program, so the old one must be
    // joined first. OnRunEnded has normally done so already, and then this does nothing.
    JoinWorker(m_runWorker);
    m_parsing = true;
    // Cleared here, so that Stop pressed at once still stops this run.
    m_analysis->ClearStop();
    // The folder and the descend flag are copied into the thread, so a Browse during the run
    // changes the next run and not this one.
    m_runWorker = std::thread([this, folder = m_folder, descend = m_descend] {
        CPostingSink sink(*this);
        // Whatever goes wrong in a run ends it without a word.
        try {
            m_analysis->Run(folder, descend, sink);
        } catch (const std::exception&) {
        }
        // Posted after the catch, so a run that failed with a std::exception also clears m_parsing
        // and lets Parse work again.
        m_poster.Post([this] { OnRunEnded(); });
    });
}

// Posting this call is the worker's last step, so the join has next to nothing to wait for.
void CMeterSearchDlg::OnRunEnded() {
    m_parsing = false;
    JoinWorker(m_runWorker);
}

// The number follows from the rows present: after 12 rows the next is 13, also when a new run adds
// it. After Clear All it starts at 1 again, even in the middle of a run.
void CMeterSearchDlg::AddResultRow(const BatchAnalysisRecord& record) {
    auto* row = new QTreeWidgetItem(
        {QString::number(m_results->topLevelItemCount() + 1), record.path, record.meters, record.tempos});
    m_results->addTopLevelItem(row);
}

void CMeterSearchDlg::OnRowClicked() {
    const QList<QTreeWidgetItem*> selected = m_results->selectedItems();
    if (selected.isEmpty())
        return;
    // Column 1 holds the path; AddResultRow puts the row number in column 0. A path beyond
    // kMaxPath characters is cut to that length.
    m_selectedFile = selected.front()->text(1).left(kMaxPath);
    ShowPaths();
}

void CMeterSearchDlg::OnOpen() {
    // Calling an empty std::function would throw.
    if (m_openFile)
        m_openFile(m_selectedFile);
}

// Only asks for the stop. m_parsing stays true until OnRunEnded arrives, so Parse is still refused
// for that time.
void CMeterSearchDlg::OnStop() { m_analysis->RequestStop(); }

void CMeterSearchDlg::OnClearAll() {
    // The records are the run's own; the window's rows go.
    m_results->clear();
}

void CMeterSearchDlg::OnSendTo() {
    if (m_copying)
        return;
    const QString destination = m_folderChooser.ChooseFolder(window(), m_destination);
    // A cancelled chooser leaves m_destination as it was. With an earlier destination the copy
    // goes there; without one the next check ends the command.
    if (!destination.isEmpty())
        m_destination = destination;
    if (m_destination.isEmpty() || m_selectedFile.isEmpty())
        return;
    CopySelectedFile(false);
}

void CMeterSearchDlg::CopySelectedFile(bool overwrite) {
    JoinWorker(m_copyWorker);
    m_copying = true;
    // Source and target are fixed here for the worker, because a row click may change
    // m_selectedFile while the copy is running.
    const QString source = m_selectedFile;
    const QString target = JoinPath(m_destination, GetFileNameOfPath(source));
    m_copyWorker = std::thread([this, source, target, overwrite] {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::copy_options options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
        CopyResult result = CopyResult::kCopied;
        // The error_code overloads report a failure by their result instead of throwing
        // filesystem_error on the worker. Without overwrite, copy_file fails on a target that
        // exists, and the check below turns that into kExists, which leads to the question. With
        // overwrite a failure is kFailed, so the question is not asked a second time.
        if (!fs::copy_file(FsPath(source), FsPath(target), options, error)) {
            std::error_code ignored;
            result = !overwrite && fs::exists(FsPath(target), ignored) ? CopyResult::kExists : CopyResult::kFailed;
        }
        m_poster.Post([this, result, target, overwrite] { OnCopied(result, target, overwrite); });
    });
}

void CMeterSearchDlg::OnCopied(CopyResult result, const QString& target, bool overwrite) {
    // The flag is cleared and the thread joined before a box is shown, because a Yes below starts
    // the next copy on the same m_copyWorker.
    m_copying = false;
    JoinWorker(m_copyWorker);
    const QString caption = QString::fromUtf8(kCopyCaption);
    switch (result) {
    case CopyResult::kExists:
        if (!overwrite &&
            platform::CMessageBox::Show(QString::fromUtf8(kReplaceQuestion), caption, platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Question) == platform::MsgResult::Yes)
            CopySelectedFile(true);
        return;
    case CopyResult::kFailed:
        platform::CMessageBox::Show(m_texts.Row(kCopyFailedRow) + QLatin1Char('\n') + target, caption,
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return;
    case CopyResult::kCopied:
        platform::CMessageBox::Show(QString::fromUtf8(kCopyDone), caption);
        return;
    }
}
