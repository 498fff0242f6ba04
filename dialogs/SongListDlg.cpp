/*
 * Two lists and a row of buttons drive m_library, which holds the folders, the current folder's
 * index and the files of the last scan, and m_host, which plays, opens and stores songs. A folder
 * command changes the library first and then runs RefreshFolders, which fills both lists again
 * from it. The library's index decides which folder is scanned, so commands that go by the list's
 * row copy that row into the library first. m_rememberedFolder and m_rememberedFile carry the file
 * selection from one listing to the next.
 */
#include "dialogs/SongListDlg.h"

#include "dialogs/ListWidgetBox.h"
#include "dialogs/SongFolderNewDlg.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText CSongListDlg::kControlTexts[] = {
    {kDeleteFolder, 853}, {kAddFolder, 854},   {kKaraoke, 855},           {kFolderUp, 1107},
    {kFolderDown, 1108},  {kOpenFolder, 1306}, {kOpenFile, kOpenFileRow}, {kStoreSong, kStoreSongRow}};

namespace {

QListWidget* MakeList(QWidget& parent) {
    auto* list = new QListWidget(&parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// The lists, the title and the buttons are children of the pane, and the pane is a child of the
// window, so Qt deletes them with their parents and no destructor is needed for them.
CSongListDlg::CSongListDlg(CSongListHost& host, const CLangTexts& texts, CFileChooser& folders, QWidget& window)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_host(host), m_texts(texts),
      m_folderChooser(folders), m_window(window), m_library(texts), m_files(Named(MakeList(*this), kFileList)),
      m_folders(Named(MakeList(*this), kFolderList)), m_folderTitle(new QLabel(this)) {
    const auto button = [this](int id) { return Named(new QPushButton(this), id); };
    // The folders with their buttons on the left; the files, which take the
    // room the window gains, on the right with the buttons for them above.
    auto* left = new QVBoxLayout;
    left->addWidget(m_folderTitle);
    left->addWidget(m_folders, 1);
    for (const int id : {kAddFolder, kDeleteFolder, kFolderUp, kFolderDown, kStoreSong})
        left->addWidget(button(id));
    QPushButton* karaoke = button(kKaraoke);
    // A hidden widget takes no room in a Qt layout, so the column closes up over this button.
    karaoke->hide();
    left->addWidget(karaoke);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(button(kOpenFolder));
    fileButtons->addWidget(button(kOpenFile));
    fileButtons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(fileButtons);
    right->addWidget(m_files, 1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->setColumnStretch(1, 1);

    // Control looks a button up by the id that Named gave it, so these connections must come after
    // the layout code that makes the buttons.
    const auto onClick = [this](int id, void (CSongListDlg::*command)()) {
        connect(Control<QPushButton>(id), &QPushButton::clicked, this, command);
    };
    onClick(kAddFolder, &CSongListDlg::OnAddFolder);
    onClick(kDeleteFolder, &CSongListDlg::OnDeleteFolder);
    onClick(kFolderUp, &CSongListDlg::OnFolderUp);
    onClick(kFolderDown, &CSongListDlg::OnFolderDown);
    onClick(kOpenFolder, &CSongListDlg::OnOpenFolder);
    onClick(kOpenFile, &CSongListDlg::OnOpenFile);
    onClick(kStoreSong, &CSongListDlg::OnStoreSong);
    connect(karaoke, &QPushButton::clicked, this, [this] { m_host.ShowKaraokePanel(); });
    // The signal's item is dropped: OnOpenFile goes by the current row, which the double click has
    // already set.
    connect(m_files, &QListWidget::itemDoubleClicked, this, &CSongListDlg::OnOpenFile);
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) { m_rememberedFile = row; });
    connect(m_folders, &QListWidget::currentRowChanged, this, &CSongListDlg::OnChooseFolder);

    // Without margins the pane fills the tool window to its edges and follows its size.
    auto* windowLayout = new QVBoxLayout(&m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);

    // The folders are loaded before the list is filled from them. LoadTexts comes last and leaves
    // the bare caption; called from a constructor, it resolves to this class's version even if a
    // derived class overrides it.
    platform::ShowBox(m_library.LoadFolders().box);
    CListWidgetBox folderBox(*m_folders);
    m_library.FillFolderList(folderBox, 1);
    folderBox.SetCurSel(0);
    LoadTexts();
}

// Puts back the caption without a folder path; the path returns when OnChooseFolder next runs.
void CSongListDlg::LoadTexts() {
    m_window.setWindowTitle(m_texts.Row(kCaptionRow));
    LoadControlTexts(kControlTexts);
    m_folderTitle->setText(m_texts.Row(kFolderTitleRow));
    ApplyDialogColor();
}

// QDialog's accept and reject both end here. The base is not called, because it would hide the
// pane itself, and a child hidden that way stays hidden when its window is shown again.
void CSongListDlg::done(int) { HideWindow(); }

void CSongListDlg::HideWindow() { m_window.hide(); }

void CSongListDlg::SelectCurrentFolder() {
    if (m_library.GetCurrentFolder() >= 0)
        CListWidgetBox(*m_folders).SetCurSel(m_library.GetCurrentFolder());
}

// Scans nothing itself: callers run ScanCurrentFolder first, or the files of the earlier scan are
// listed.
void CSongListDlg::ListFiles(int selection) {
    CListWidgetBox fileBox(*m_files);
    m_library.FillFileList(fileBox, selection);
}

void CSongListDlg::KeepCurrentFolder() {
    if (m_library.GetCurrentFolder() < 0)
        return;
    SelectCurrentFolder();
    m_library.SaveFolders();
}

// The folder rows are filled before KeepCurrentFolder selects one of them, and the scan runs
// before ListFiles shows its result.
void CSongListDlg::RefreshFolders(int fileSelection) {
    CListWidgetBox folderBox(*m_folders);
    m_library.FillFolderList(folderBox, 1);
    m_library.ScanCurrentFolder();
    ListFiles(fileSelection);
    KeepCurrentFolder();
}

void CSongListDlg::RefreshForShow() {
    if (m_library.GetCurrentFolder() == -1)
        m_library.SetCurrentFolder(0);
    m_library.ScanCurrentFolder();
    // The remembered row counts only in the folder it was taken from: with folder 2 and row 5
    // remembered, folder 2 comes back with row 5 and folder 3 with row 0.
    ListFiles(m_library.GetCurrentFolder() == m_rememberedFolder ? m_rememberedFile : 0);
    SelectCurrentFolder();
}

void CSongListDlg::OnChooseFolder() {
    const int index = m_folders->currentRow();
    m_library.SetCurrentFolder(index);
    m_library.ScanCurrentFolder();
    // Worked out before ListFiles, since filling the list may raise currentRowChanged, whose
    // handler overwrites m_rememberedFile. The same value is stored again at the end.
    const int selection = index == m_rememberedFolder ? m_rememberedFile : 0;
    ListFiles(selection);
    m_window.setWindowTitle(m_texts.Row(kCaptionRow) + QStringLiteral(": [ ") + m_library.GetCurrentFolderPath() +
                            QStringLiteral(" ]"));
    m_rememberedFolder = index;
    m_rememberedFile = selection;
}

void CSongListDlg::OnAddFolder() {
    const int selected = m_folders->currentRow();
    // currentRow is -1 when nothing is selected; the dialog then starts with a blank entry instead
    // of the selected folder's name and path.
    const bool any = selected >= 0 && selected < static_cast<int>(m_library.Folders().size());
    const SongFolderEntry start = any ? m_library.Folders()[static_cast<std::size_t>(selected)] : SongFolderEntry{};
    CSongFolderNewDlg dialog(start.name, start.path, m_folderChooser, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_library.AddFolder({0, dialog.Name(), dialog.Path()});
    // The last entry becomes the current one: when an added folder brings the count to 3, that is
    // index 2.
    m_library.SetCurrentFolder(static_cast<int>(m_library.Folders().size()) - 1);
    RefreshFolders(0);
}

void CSongListDlg::OnDeleteFolder() {
    const platform::MsgResult answer =
        platform::CMessageBox::Show(m_texts.Row(kRemoveFolderRow),
                                    m_texts.Row(CLangTexts::kWideNoticeCaptionRow), platform::MsgButtons::YesNo,
                                    platform::MsgIcon::Question);
    // Any answer but Yes leaves the library and both lists as they were.
    if (answer != platform::MsgResult::Yes)
        return;
    m_library.RemoveCurrentFolder();
    RefreshFolders(0);
}

// The library moves the folder; the selection follows because RefreshFolders reads the current
// index again after the move. The file selection goes back to row 0.
void CSongListDlg::OnFolderUp() {
    m_library.MoveCurrentFolderUp();
    RefreshFolders(0);
}

void CSongListDlg::OnFolderDown() {
    m_library.MoveCurrentFolderDown();
    RefreshFolders(0);
}

void CSongListDlg::OnOpenFolder() {
    // The selected row goes into the library first, so that the path opened belongs to the folder
    // the user sees selected.
    m_library.SetCurrentFolder(m_folders->currentRow());
    m_host.ShellOpen(m_library.GetCurrentFolderPath());
}

void CSongListDlg::OnOpenFile() {
    // Playback stops before the row is checked, so it also stops when no file is selected.
    if (m_host.IsPlaying())
        m_host.StopPlayback();
    const int index = m_files->currentRow();
    const std::vector<SongFileEntry>& files = m_library.PlayList().entries;
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    // A file that has gone since the scan is passed over.
    const QString path = files[static_cast<std::size_t>(index)].path;
    // The path is a copy, so it stays valid even if opening leads to a new scan that replaces the
    // entries. OnFileOpened runs only after the answer 1, not after a refused or cancelled open.
    if (IsFileExist(path) && m_host.OpenFile(path) == 1)
        m_host.OnFileOpened(path);
}

void CSongListDlg::OnStoreSong() {
    const QString stored = m_host.SaveSongToFolder(m_library.GetCurrentFolderPath());
    // The new file can be found by name only after this scan. The scan also runs when nothing was
    // stored.
    m_library.ScanCurrentFolder();
    // The stored file is selected; the first when it is not listed.
    ListFiles(m_library.FindFileByName(GetPathFileName(stored)));
    KeepCurrentFolder();
}
