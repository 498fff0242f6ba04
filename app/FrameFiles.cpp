// The main frame's document: emptying it, setting up a new song, and the road of
// a song file in and out by path.

#include "app/FrameFiles.h"

#include "app/FrameEditing.h"
#include "app/MainFrame.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "app/recent/RecentFilesDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "audio/VstManager.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "fileio/SongContent.h"
#include "fileio/XmlDataFile.h"
#include "layout/SongPages.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "model/SpareMemory.h"
#include "platform/PathUtils.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "shell/MeasureLimitNotice.h"
#include "shell/MidiSongOpen.h"
#include "shell/NoteText.h"
#include "shell/ScoreViewPeers.h"
#include "shell/ShellServices.h"
#include "shell/MeterKeyRebuild.h"
#include "symbols/ImportSlurBuilder.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

namespace {

// "无标题.jp": the file name of a new song.
constexpr int kUntitledRow = 341;
constexpr int kNewSongSaveQuestionRow = 1268;
constexpr int kNotASongNameRow = 1285;
constexpr int kNotAScoreNameRow = 1288;
constexpr int kNothingToSaveRow = 1289;
constexpr int kReplaceFileRow = 216;
// How long after an open its spare room is given back: by then the window has
// drawn the song and the player has made its play lists.
constexpr int kSettleMs = 1000;

const QString kOpenFilter = QStringLiteral("Music Files (*.jp *.mid);;Notavera File (*.jp);;MIDI File (*.mid)");
const QString kScoreFilter = QStringLiteral("Notavera File (*.jp)");
const QString kMidiFilter = QStringLiteral("MIDI File (*.mid)");
const QString kMusicXmlFilter = QStringLiteral("MusicXML (*.xml *.musicxml)");
const QString kNoteTextFilter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
const QString kNoteTextImportFilter = QStringLiteral("Note Text Files(*.txt);;All Files(*.*)");

bool EndsWith(const QString& path, const char* ending) {
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

bool IsMidiFile(const QString& path) { return EndsWith(path, ".mid") || EndsWith(path, ".midi"); }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Asks whether to read a score file of a newer version than this program's;
// false when the user declined.
bool MayReadScoreFile(const QString& path) {
    const midi::CJpFileReader::StoredVersion stored = midi::CJpFileReader::ReadFileVersion(ToPath(path));
    // A file that cannot be read at all is reported by the read itself.
    if (stored.failure)
        return true;
    const int version = midi::FileContext::FromStoredVersion(static_cast<std::uint16_t>(stored.version)).version;
    return midi::CanReadVersion(version) ||
           platform::CMessageBox::Show(midi::CJpFileReader::NewerVersionQuestion(version)) == platform::MsgResult::Yes;
}

// "Open the part that could be read as a new song without a name?"
constexpr int kOpenReadPartRow = 1753;

// Shows what a reader reported; whether the read song can be taken over. A
// file read in part is one box that says what is wrong and where, and asks
// before the part read replaces the open song.
bool ReportRead(const fileio::ReadResult& result) {
    if (result.status != fileio::ReadStatus::kPartial) {
        for (const platform::MessageBoxRequest& message : result.messages)
            platform::CMessageBox::Show(message);
        return result.Usable();
    }
    platform::MessageBoxRequest question;
    QStringList texts;
    for (const platform::MessageBoxRequest& message : result.messages) {
        texts << message.text;
        if (question.caption.isEmpty())
            question.caption = message.caption;
    }
    texts << g_LangTexts().Row(kOpenReadPartRow);
    question.text = texts.join(QStringLiteral("\n\n"));
    question.buttons = platform::MsgButtons::YesNo;
    question.icon = platform::MsgIcon::Warning;
    return platform::CMessageBox::Show(question) == platform::MsgResult::Yes;
}

// Reads the file on the worker thread behind the progress window, which stays
// up for the steps after the read; whether the read song can be taken over.
template <class Reader>
bool ReadWithProgress(Reader& reader, const QString& path, CProgressDlg& progress, QWidget& parent) {
    reader.SetPath(ToPath(path));
    progress.Create(&parent);
    progress.show();
    progress.SetPos(10);
    reader.SetProgress(progress.Reporter());
    progress.WaitFor(reader);
    return ReportRead(reader.GetResult());
}

// What a score file stores of the application state, as it is now.
ScoreFileAppState CurrentAppState(const CShellServices& services) {
    ScoreFileAppState state;
    state.layout = services.Drawing().GetNotationLayout();
    state.scoreType = services.Settings().ScoreType();
    state.zoom = services.Work().ViewState().scrollZoom;
    state.octaveShift = services.NoteInput().InputOctaveShift();
    state.durationIndex = services.NoteInput().InputDuration();
    state.durationModifier = services.NoteInput().InputDurationModifier();
    state.workMode = services.Work().GetWorkMode();
    return state;
}

// Takes over what a score file held of the application state; the note-input
// state stays the user's.
void ApplyAppState(CShellServices& services, const ScoreFileAppState& state) {
    services.Work().ViewState().scrollZoom = state.zoom;
    services.Drawing().SetNotationLayout(state.layout);
    services.Settings().SetScoreType(state.scoreType);
}

} // namespace

CFrameFiles::CFrameFiles(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services) {}

CSongDocument& CFrameFiles::Document() const { return m_frame.Document(); }

void CFrameFiles::ResetTitleLayout() {
    SongPages(Document().Song()).GetTitle().ResetLayout(m_frame.DrawContext().Scene(), m_frame.ApplyPaper());
}

ScoreFileParts CFrameFiles::Parts() { return Document().Parts(m_services.Devices().PluginHost()); }

int CFrameFiles::CloseDocument() {
    try {
        ClearDocument();
        m_frame.Windows().TracksManager().RebuildTrackRows();
        m_frame.Windows().ChildFrame(CChildFrame::kPage)->hide();
    } catch (const std::exception&) {
        platform::CMessageBox::Show(QStringLiteral("close err!"), QString());
        return 0;
    }
    return 1;
}

void CFrameFiles::UnloadSongPlugins() {
    if (CVstManager* engine = m_frame.AudioEngine()) {
        m_frame.Plugins().CloseEditor();
        // A reload still waiting for the plug-in lists was for the song that goes.
        engine->Plugins().WhenPluginListsIn(nullptr);
        engine->UnloadAllPlugins();
    }
}

void CFrameFiles::ClearDocument() {
    m_frame.StopPlayback();
    UnloadSongPlugins();
    Document().Clear();
    ForgetSafetyCopies();
    m_frame.Windows().SetChildTitles(QString());
    m_frame.DrawContext().ForgetSong();
    m_frame.RefreshScore(0, 1);
}

void CFrameFiles::ForgetSafetyCopies() {
    CProgramException& backups = m_frame.SafetyCopies().Backups();
    backups.Reset();
    backups.DiscardTempCopy();
}

void CFrameFiles::SetUpNewDocument() {
    UnloadSongPlugins();
    Document().NewSong();
    CSongBuilder(Document().Song()).MeasureInfo().ResetWidths(0);
    m_frame.Engine().SetSong(&Document().Song(), 0);
    SetUntitledFile();
    ResetTitleLayout();
    CSongBuilder(Document().Song()).ShowAllTracks();
    m_frame.Windows().RebuildTrackRows();
    m_frame.RefreshScore(0, 1);
}

void CFrameFiles::SetUntitledFile() {
    m_services.Song().SetCurrentFile(
        JoinPath(m_services.Settings().User().projectDir, g_LangTexts().Row(kUntitledRow)));
    m_documentHasFile = false;
    m_songFolder.clear();
    m_frame.Windows().SetChildTitles(m_services.Song().CurrentFile());
}

void CFrameFiles::RenameUntitled() {
    if (!m_documentHasFile && m_songFolder.isEmpty())
        SetUntitledFile();
}

void CFrameFiles::NameWithoutFile(const QString& path) {
    m_songFolder = GetPathFolder(path);
    m_services.Song().SetCurrentFile(path);
    m_documentHasFile = false;
    m_frame.Windows().SetChildTitles(path);
}

QString CFrameFiles::ChooseFileToOpen(const QString& filter) {
    const QString path = m_fileChooser->ChooseOpenFile(&m_frame, DialogStartFolder(m_songFolder, m_lastFolder), filter);
    if (!path.isEmpty())
        m_lastFolder = GetPathFolder(path);
    return path;
}

QString CFrameFiles::ChooseTextFile() { return ChooseFileToSave({}, kNoteTextFilter); }

QString CFrameFiles::ChooseFileToSave(const QString& name, const QString& filter) {
    const QString path =
        m_fileChooser->ChooseSaveFile(&m_frame, DialogStartFolder(m_songFolder, m_lastFolder), name, filter);
    if (!path.isEmpty())
        m_lastFolder = GetPathFolder(path);
    return path;
}

void CFrameFiles::FinishRead(const QString& path, bool succeeded) {
    // A song read in part must not be saved over its file by a later Save.
    if (!succeeded) {
        SetUntitledFile();
        return;
    }
    m_documentHasFile = true;
    m_songFolder = GetPathFolder(path);
    m_frame.Windows().SetChildTitles(path);
}

bool CFrameFiles::IsJpFile(const QString& path) {
    if (EndsWith(path, ".jp") || EndsWith(path, ".jpx")) {
        m_services.Song().SetOlderFormWriteVersion(0);
        return true;
    }
    if (EndsWith(path, ".jp860")) {
        m_services.Song().SetOlderFormWriteVersion(860);
        return true;
    }
    return false;
}

void CFrameFiles::StartNewDocument() {
    SetUpNewDocument();
    Document().StartHistory();
}

int CFrameFiles::OpenFile(const QString& path) {
    if (!m_documentOpen) {
        StartNewDocument();
        m_documentOpen = true;
        m_frame.Windows().ChildFrame(CChildFrame::kTracks)->show();
        m_frame.ShowEditingView(m_services.Work().GetEditingView());
        m_services.Song().SetModified(0);
        m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    }
    const bool scoreFile = IsJpFile(path);
    if (!scoreFile && !IsMidiFile(path)) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNotASongNameRow), texts::LoggedErrorCaption(2408, path.toStdString()),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return 0;
    }
    // No failure of an open goes past it: it is reported as the reader's. The
    // song taken over from the file, when the failure came after that, was set
    // up only in part, and a new song takes its place; else the open song stays.
    const CMusicScore* open = &Document().Song();
    try {
        if ((scoreFile ? ReadJpFile(path) : ReadMidiFile(path)) == 0)
            return 0;
        ShowSongMeterInTitle(Document().Song());
        m_services.Pages().GetPagesManager().FixEmptyPageSymbols();
        // Once the song has settled in (shown, its play lists made), the room it
        // was built in and does not use goes back.
        QTimer::singleShot(kSettleMs, &m_frame, [this] { ReleaseSpareMemory(Document().Song()); });
    } catch (const std::exception&) {
        platform::CMessageBox::Show(scoreFile ? midi::CJpFileReader::FailureMessage()
                                              : midi::CMidiFileReader::FailureMessage());
        if (&Document().Song() != open) {
            ClearDocument();
            StartNewDocument();
            m_services.Song().SetModified(0);
        }
        return 0;
    }
    ReportBarsPastLimit();
    ReloadTrackSelection();
    return 1;
}

void CFrameFiles::ReloadTrackSelection() {
    if (m_selTracks != nullptr)
        m_selTracks->Reload();
}

void CFrameFiles::ReportBarsPastLimit() {
    const CMeasureLimitNotice notice(Document().Song());
    if (!notice.IsNeeded())
        return;
    m_frame.statusBar()->showMessage(notice.Text());
    platform::CMessageBox::Show(notice.Text(), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow),
                                platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

void CFrameFiles::StartRead(const QString& path) {
    if (CloseDocument() == 0)
        platform::CMessageBox::Show(g_LangTexts().Row(CLangTexts::kCloseFailedRow), QString());
    m_services.Song().SetCurrentFile(path);
}

void CFrameFiles::TakeOver(SongContent&& content) {
    // The engine must not keep the song that goes.
    m_frame.Engine().SetSong(nullptr, 0);
    m_frame.Engine().Recorder().Detach();
    Document().Replace(std::move(content));
    m_frame.SetUpSong();
}

void CFrameFiles::TakeSong(SongContent&& content, const QString& path) {
    StartRead(path);
    TakeOver(std::move(content));
}

int CFrameFiles::ReadJpFile(const QString& path) {
    if (!MayReadScoreFile(path))
        return 0;
    SongContent content;
    CSongBuilder(*content.song).MeasureInfo().ResetWidths(0);
    midi::CJpFileReader reader(*content.song, content.Parts(m_services.Devices().PluginHost()),
                               CurrentAppState(m_services));
    CProgressDlg progress;
    if (!ReadWithProgress(reader, path, progress, m_frame))
        return 0;
    TakeSong(std::move(content), path);
    // The styles the file names are loaded here, where the song is the document's.
    platform::ShowBox(m_frame.Accompaniment().Chords().Styles().LoadStyle().box);
    ApplyAppState(m_services, reader.GetAppState());
    // The file's settings (the score type) and paper are the song's now; what
    // the file placed off its page comes back onto it.
    m_frame.ApplySongOptions();
    const PageGeometry page = m_frame.ApplyPaper();
    CSongPages& pages = SongPages(Document().Song());
    pages.GetPagesUndo().KeepSymbolsOnPage(page.page);
    pages.GetTitle().KeepItemsOnPage(m_frame.DrawContext().Scene(), page);
    const bool succeeded = reader.GetResult().status == fileio::ReadStatus::kRead;
    if (!succeeded)
        CSongBuilder(Document().Song()).ShowAllTracks();
    progress.SetPos(700);
    CSongBuilder(Document().Song()).PrepareLoadedSong(1);
    progress.SetPos(980);
    FinishRead(path, succeeded);
    // The file's measure records (their widths and display modes) are kept.
    m_frame.RefreshScore(0, 0);
    progress.SetPos(1000);
    // The first undo step of the file; the modified flag stays as the preparation left it.
    Document().StartHistory();
    CSongBuilder(Document().Song()).ApplyLoadedVerseTexts();
    m_frame.Engine().SetSong(&Document().Song(), 0);
    m_frame.Windows().RebuildTrackRows();
    return 1;
}

int CFrameFiles::ReadMidiFile(const QString& path) {
    MidiFileRead read;
    CProgressDlg progress;
    if (!ReadWithProgress(read.reader, path, progress, m_frame))
        return 0;
    read.KeepOpenRecords(Document());
    midi::CCasmFile styleData = std::move(read.content.casm);
    TakeSong(std::move(read.content), path);
    m_frame.Accompaniment().StyleManager().TakeReadData(std::move(styleData));
    SetUpMidiSong(path, read.reader.GetResult().status == fileio::ReadStatus::kRead,
                  [&progress](int position) { progress.SetPos(position); });
    return 1;
}

void CFrameFiles::SetUpMidiSong(const QString& path, bool succeeded, const std::function<void(int)>& progress) {
    progress(700);
    FinishRead(path, succeeded);
    if (!SetUpOpenedMidiSong(m_services, m_frame.DrawContext(), [this] { return m_frame.ApplyPaper(); }, progress))
        m_frame.ShowRefreshFailed();
    // The first undo step holds the song with its pages laid out.
    Document().StartHistory();
    // The player is handed the song as the open left it: its play lists share
    // the song's events, which the open no longer changes from here.
    m_frame.Engine().SetSong(&Document().Song(), 0);
    m_frame.Windows().RebuildTrackRows();
    progress(1000);
}

void CFrameFiles::InstallSongAsDocument(const QString& path) {
    m_services.Song().SetCurrentFile(path);
    SetUpMidiSong(path, true, [](int) {});
    ShowSongMeterInTitle(Document().Song());
    ReloadTrackSelection();
    OnFileOpened(path);
    m_frame.RefreshAll();
}

void CFrameFiles::OnFileOpened(const QString& path) {
    // The open's last step: the song is the document's, its history not begun.
    CMeasureInfo& grid = CSongBuilder(Document().Song()).MeasureInfo();
    bool layoutChanged = false;
    if (!IsJpFile(path)) {
        m_services.Song().SetModified(0);
        layoutChanged = grid.GetLayoutMode() != 1;
        grid.SetLayoutMode(1);
    }
    m_frame.ShowEditingView(m_services.Work().GetEditingView());
    if (layoutChanged)
        m_frame.RefreshScore(0, 0);
    else
        CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
    ReloadSongPlugins();
    ShowSongFromStart();
    if (auto* styles = dynamic_cast<CStyleSettingExDlg*>(m_frame.ToolWindows().Get(ToolWindowId::kStyleSettingEx)))
        styles->OnSongOpened();
}

void CFrameFiles::ReloadSongPlugins() {
    CVstManager* engine = m_frame.AudioEngine();
    if (engine == nullptr)
        return;
    // The song before this one may still hold plug-ins; the open song's slots hold none yet.
    UnloadSongPlugins();
    // A song opened before the lists are in (at start-up, or while Update
    // Plugins scans) loads its plug-ins when they come: only then is a plug-in
    // the lists do not hold missing.
    engine->Plugins().WhenPluginListsIn([engine] {
        const std::vector<QString> missing = engine->ReloadTrackPlugins();
        if (missing.empty())
            return;
        QStringList lines{g_LangTexts().Row(kPluginsMissingRow), QString()};
        for (const QString& path : missing)
            lines << path;
        platform::CMessageBox::Show(lines.join(u'\n'), g_LangTexts().Row(kPluginsCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    });
}

bool CFrameFiles::OpenRestoredCopy(const QString& copy, const QString& songName) {
    if (ReadJpFile(copy) != 1)
        return false;
    OnFileOpened(copy);
    // The copy goes once taken: the song is its song again, in the folder of new
    // songs, with changes that are in no file of its own yet.
    NameWithoutFile(JoinPath(m_services.Settings().User().projectDir, songName));
    m_services.Song().SetModified(1);
    return true;
}

void CFrameFiles::OnFileSave() {
    const QString& path = m_services.Song().CurrentFile();
    if (!m_documentHasFile || !IsJpFile(path)) {
        OnFileSaveAs();
        return;
    }
    if (SaveScoreFile(path) == 1)
        m_services.Song().SetModified(0);
}

void CFrameFiles::OnFileSaveAs() {
    // The song's own name is proposed as a score file.
    QString path =
        ChooseFileToSave(GetPathTitle(m_services.Song().CurrentFile()) + QStringLiteral(".jp"), kScoreFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jp");
    if (SaveScoreFile(path) == 1)
        m_services.Song().SetModified(0);
}

int CFrameFiles::SaveScoreFile(const QString& path) {
    if (!IsJpFile(path)) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNotAScoreNameRow), m_frame.WindowTitle(),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return 0;
    }
    return WriteScoreFile(path);
}

int CFrameFiles::WriteScoreFile(const QString& path) {
    if (Document().Song().GetTrackCount() == 0) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNothingToSaveRow), QString());
        return 0;
    }
    const std::filesystem::path chosen = ToPath(path);
    const std::optional<platform::MessageBoxRequest> question =
        midi::CJpFileWriter::ReplaceQuestion(chosen, m_frame.WindowTitle());
    if (question && platform::CMessageBox::Show(*question) != platform::MsgResult::Yes)
        return 0;
    midi::CJpFileWriter writer(Document().Song(), Parts(), CurrentAppState(m_services));
    if (!platform::ShowBox(writer.SaveScoreFile(chosen, m_frame.WindowTitle())))
        return 0;
    // An older-form name writes the file of the same name ending in ".jp".
    const QString target = QString::fromStdString(midi::CJpFileWriter::TargetPath(chosen).string());
    // The song's changes are in its file now: a copy of them is of no more use.
    m_frame.SafetyCopies().Backups().DiscardTempCopy();
    m_services.Song().SetCurrentFile(target);
    m_documentHasFile = true;
    m_songFolder = GetPathFolder(target);
    m_frame.Windows().SetChildTitles(target);
    m_services.Settings().AddRecentFile(m_services.Song().CurrentFile());
    return 1;
}

bool CFrameFiles::WriteSongCopy(const QString& path) {
    if (Document().Song().GetTrackCount() == 0)
        return false;
    midi::CJpFileWriter writer(Document().Song(), Parts(), CurrentAppState(m_services));
    return platform::ShowBox(writer.WriteFile(ToPath(path), m_frame.WindowTitle()));
}

bool CFrameFiles::MaySongGo() {
    // A measure width being set is a change of this song like any other: it is
    // recorded before the question.
    m_frame.ToolWindowPart().MeasureWidth().ShowPopup(false);
    const platform::MsgResult answer =
        m_services.Song().IsModified() != 0 ? AskSaveChanges() : platform::MsgResult::No;
    if (answer == platform::MsgResult::Cancel)
        return false;
    m_frame.StopPlayback();
    if (answer == platform::MsgResult::Yes)
        OnFileSave();
    return true;
}

void CFrameFiles::OnFileNew() {
    if (m_documentOpen && m_services.Song().IsModified() != 0) {
        const platform::MsgResult answer = platform::CMessageBox::Show(
            g_LangTexts().Row(kNewSongSaveQuestionRow).arg(m_services.Song().CurrentFile()), m_frame.WindowTitle(),
            platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
        if (answer == platform::MsgResult::Cancel)
            return;
        if (answer == platform::MsgResult::Yes)
            OnFileSave();
    }
    OpenNewDocument();
    ShowSongFromStart();
    m_frame.RefreshAll();
}

bool CFrameFiles::OpenNewDocument() {
    bool closed = true;
    if (m_documentOpen) {
        closed = CloseDocument() != 0;
        m_frame.Windows().ChildFrame(CChildFrame::kTracks)->hide();
        m_services.Work().SetEditingView(CWorkState::kNoView);
    }
    StartNewDocument();
    m_documentOpen = true;
    m_frame.Windows().ChildFrame(CChildFrame::kTracks)->show();
    m_services.Work().SetEditingView(m_services.Work().GetEditingView());
    m_services.Song().SetModified(0);
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    ReloadTrackSelection();
    return closed;
}

void CFrameFiles::ShowSongFromStart() {
    m_services.Work().SetCursorTick(0);
    m_frame.Editing().Selection().Reset(Document().Song().GetCurrentTrack());
    m_frame.Windows().ShowFromStart();
    m_frame.Windows().UpdateTempoDisplays();
}

bool CFrameFiles::PrepareToOpen() {
    if (!MaySongGo())
        return false;
    UserSettings& settings = m_services.Settings().User();
    if (!IsFileExist(settings.projectDir) && IsFileExist(GetAppDir()))
        settings.projectDir = GetAppDir();
    return true;
}

void CFrameFiles::OpenAndRemember(const QString& path) {
    if (OpenFile(path) == 1)
        OnFileOpened(path);
    m_services.Settings().AddRecentFile(m_services.Song().CurrentFile());
    m_frame.RefreshAll();
}

int CFrameFiles::OpenFileAsked(const QString& path) {
    if (!PrepareToOpen())
        return 0;
    return OpenFile(path);
}

QString CFrameFiles::SaveSongToFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString title = GetPathTitle(m_services.Song().CurrentFile());
    const QString name = title.isEmpty() ? g_LangTexts().Row(kUntitledRow) : title + QStringLiteral(".jp");
    const QString path = JoinPath(folder, name);
    if (QFileInfo::exists(path) &&
        platform::CMessageBox::Show(g_LangTexts().Row(kReplaceFileRow), m_frame.WindowTitle(),
                                    platform::MsgButtons::YesNo,
                                    platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return {};
    return WriteSongCopy(path) ? path : QString();
}

void CFrameFiles::OnFileOpen() {
    if (!PrepareToOpen())
        return;
    const QString path = ChooseFileToOpen(kOpenFilter);
    if (!path.isEmpty())
        OpenAndRemember(path);
}

void CFrameFiles::OpenRecentFile(const QString& path) {
    if (PrepareToOpen())
        OpenAndRemember(path);
}

void CFrameFiles::OnExportMidi() {
    QString path = ChooseFileToSave(QString(), kMidiFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mid");
    midi::CMidiFileWriter writer(Document().Song(), &Document().PlayRanges());
    platform::ShowBox(writer.WriteSong(ToPath(path), m_frame.WindowTitle()));
}

void CFrameFiles::OnImportMusicXml() {
    // The imported song takes the place of the open one, whose changes the user
    // may save first, as before an open.
    if (!MaySongGo())
        return;
    const QString path = ChooseFileToOpen(kMusicXmlFilter);
    if (!path.isEmpty())
        ImportMusicXml(path);
}

bool CFrameFiles::IsMusicXmlFile(const QString& path) {
    return EndsWith(path, ".xml") || EndsWith(path, ".musicxml");
}

void CFrameFiles::ImportMusicXml(const QString& path) {
    CImportSlurBuilder slurs;
    CXmlDataFile xml;
    m_services.Work().SetBatchMode(CWorkState::kBatchImport);
    const MusicXmlNoteInput input{m_services.NoteInput().InputDuration(),
                                  [this](int beat) { return m_services.Settings().BeatVelocity(beat); }};
    ImportedSong imported =
        xml.ImportMusicXml(ToPath(path), Document().Song().GetPPQ(), Document().Song().GetOptions(), input, slurs);
    m_services.Work().SetBatchMode(CWorkState::kBatchIdle);
    // As for notes typed in, the note-input cursor follows the notes placed,
    // even by an import that failed later, and a triplet note puts triplets in
    // use; a note of another kind leaves them in use, so that the triplets of
    // the songs opened later are still found.
    if (const std::optional<ImportedNoteInput>& last = imported.report.lastNote) {
        m_services.Work().SetCursorTick(last->cursorTick);
        if (last->tripletsInUse != 0)
            m_services.NoteInput().SetTripletsInUse(1);
    }
    for (const platform::MessageBoxRequest& message : imported.report.messages)
        platform::CMessageBox::Show(message);
    if (imported.song == nullptr)
        return;
    SongContent content;
    content.song = std::move(imported.song);
    content.groups = std::move(*imported.groups);
    TakeUnsavedSong(std::move(content), path);
}

void CFrameFiles::TakeUnsavedSong(SongContent&& content, const QString& source) {
    // The song replaces the live one as a whole: its tracks belong to it, so
    // the undo history starts again with it. It is not saved yet, and its
    // first track is current.
    m_frame.StopPlayback();
    ForgetSafetyCopies();
    content.paper = Document().Paper();
    TakeOver(std::move(content));
    m_frame.Engine().SetSong(&Document().Song(), 0);
    Document().StartHistory();
    Document().SetModified(true);
    m_frame.Windows().RebuildTrackRows();
    // Named after the document it came from, in its folder, but with no file of
    // its own: the first Save asks where it goes.
    NameWithoutFile(JoinPath(GetPathFolder(source), GetPathTitle(source) + QStringLiteral(".jp")));
    ResetTitleLayout();
    m_frame.RefreshScore(0, 1);
    ReloadTrackSelection();
}

void CFrameFiles::OnRecentFiles() {
    CRecentFilesDlg dialog(m_services.Settings().RecentFiles(), &m_frame);
    if (dialog.exec() == CRecentFilesDlg::kOk && IsFileExist(dialog.SelectedPath()))
        OpenRecentFile(dialog.SelectedPath());
}

void CFrameFiles::ExportNoteText() {
    // The tracks chosen in the track selection, made for it if it was not.
    m_frame.ToolWindows().Get(ToolWindowId::kSelTracks);
    ExportNoteText(m_selTracks != nullptr ? m_selTracks->CollectCheckedTracks() : std::vector<int>{});
}

void CFrameFiles::ExportNoteText(const std::vector<int>& tracks) {
    QString path = ChooseFileToSave(QString(), kNoteTextFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    platform::ShowBox(::ExportNoteText(m_services.Song().GetMusicScore(), path, tracks, 1.0f));
}

void CFrameFiles::OnImportNoteText() {
    if (!MaySongGo())
        return;
    const QString path = ChooseFileToOpen(kNoteTextImportFilter);
    if (path.isEmpty())
        return;
    // Read before the song goes, so that a file refused leaves it as it was.
    const platform::Reported<QString> text = ReadTextFile(path);
    if (text.box) {
        platform::CMessageBox::Show(*text.box);
        return;
    }
    ImportNoteText(text.value);
}

void CFrameFiles::ImportNoteText(const QString& text) {
    OpenNewDocument();
    // The codes go in as typed on the computer keyboard, which stays the
    // note-input window from then on.
    m_services.Work().SetWorkMode(CWorkState::kWorkNoteInput);
    m_services.Settings().SetNoteInputMode(1);
    ShowSongFromStart();
    const platform::Reported<int> typed = m_services.NoteCodeParser().InputText(text);
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    ShowSongFromStart();
    m_frame.RefreshScore(0, 1);
    m_frame.RefreshAll();
    platform::ShowBox(typed.box);
}

bool CFrameFiles::OnTracksWindowClose() {
    CSongAccess& song = m_services.Song();
    if (song.IsModified() != 0) {
        const platform::MsgResult answer = AskSaveChanges();
        if (answer == platform::MsgResult::Cancel)
            return false;
        // The document goes only once its changes are in a file.
        if (answer == platform::MsgResult::Yes) {
            OnFileSave();
            if (song.IsModified() != 0)
                return false;
        }
    }
    m_frame.Windows().ChildFrame(CChildFrame::kScroll)->hide();
    CloseDocument();
    m_documentOpen = false;
    // What was not saved went with the document.
    song.SetModified(0);
    return true;
}
