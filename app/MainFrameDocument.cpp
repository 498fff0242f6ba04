// The main frame's document: emptying it, setting up a new song, and the road of
// a song file in and out by path.

#include "app/MainFrame.h"
#include "render/ScoreRefresh.h"
#include "views/PageContainerCtrl.h"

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
#include "platform/PathUtils.h"
#include "shell/Global.h"
#include "shell/MeterKeyRebuild.h"
#include "symbols/ImportSlurBuilder.h"
#include "texts/LangTexts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// "无标题.jp": the file name of a new song.
constexpr int kUntitledRow = 341;

const QString kOpenFilter = QStringLiteral("Music Files (*.jp *.mid);;Notavera File (*.jp);;MIDI File (*.mid)");
const QString kScoreFilter = QStringLiteral("Notavera File (*.jp)");
const QString kMidiFilter = QStringLiteral("MIDI File (*.mid)");
const QString kMusicXmlFilter = QStringLiteral("MusicXML (*.xml *.musicxml)");

bool EndsWith(const QString& path, const char* ending) {
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

bool IsMidiFile(const QString& path) { return EndsWith(path, ".mid") || EndsWith(path, ".midi"); }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

PitchSpelling SpellingOf(std::int32_t inputAccidental) {
    switch (inputAccidental) {
    case Global::kInputFlat:
        return PitchSpelling::kFlat;
    case Global::kInputSharp:
        return PitchSpelling::kSharp;
    default:
        return PitchSpelling::kDefault;
    }
}

SongOptions SongOptionsOf(const Global& global) {
    SongOptions options;
    options.scoreType = global.ScoreType();
    options.measureLimit = global.MeasureLimit();
    options.transposedDisplay = global.TransposedDisplay() != 0;
    options.spelling = SpellingOf(global.InputAccidental());
    options.findTriplets = global.TripletsInUse() != 0;
    return options;
}

// What a score file stores of the application state, as it is now.
ScoreFileAppState CurrentAppState() {
    const Global& global = Global::Instance();
    ScoreFileAppState state;
    state.layout = global.GetNotationLayout();
    state.scoreType = global.ScoreType();
    state.zoom = global.ViewState().scrollZoom;
    state.octaveShift = global.InputOctaveShift();
    state.durationIndex = global.InputDuration();
    state.durationModifier = global.InputDurationModifier();
    state.workMode = global.GetWorkMode();
    return state;
}

// Takes over what a score file held of the application state; the note-input
// state stays the user's.
void ApplyAppState(const ScoreFileAppState& state) {
    Global& global = Global::Instance();
    global.ViewState().scrollZoom = state.zoom;
    global.SetNotationLayout(state.layout);
    global.SetScoreType(state.scoreType);
}

} // namespace

void CMainFrame::SetUpSong() {
    m_drawContext.ForgetCurrentPosition();
    CMusicScore& song = m_document.Song();
    song.SetObserver(this);
    song.SetPatchLookup([](int program, int bankMsb, int bankLsb) {
        return Global::Instance().InstrumentScript().FindPatch(program, bankMsb, bankLsb);
    });
    ApplySongOptions();
    // The recorder records into the live song; the first attach comes with the
    // frame's initialisation, which opens the devices.
    if (m_initialised != 0)
        m_engine.Recorder().Attach(song, m_document, {});
}

void CMainFrame::ApplySongOptions() { m_document.Song().SetOptions(SongOptionsOf(Global::Instance())); }

PageGeometry CMainFrame::ApplyPaper() {
    Global& global = Global::Instance();
    const PageGeometry geometry = m_document.Paper().ApplyToPage(global.PageZoom());
    global.SetPageGeometry(geometry.page, geometry.margins);
    if (m_pageContainer != nullptr)
        m_pageContainer->UpdateLayout();
    return geometry;
}

void CMainFrame::ResetTitleLayout() {
    SongPages(m_document.Song()).GetTitle().ResetLayout(m_drawContext.Scene(), ApplyPaper());
}

ScoreFileParts CMainFrame::Parts() { return m_document.Parts(Global::Instance().PluginHost()); }

int CMainFrame::CloseDocument() {
    try {
        ClearDocument();
        m_tracksManager->RebuildTrackRows();
        ChildFrame(CChildFrame::kPage)->hide();
    } catch (const std::exception&) {
        platform::CMessageBox::Show(QStringLiteral("close err!"), QString());
        return 0;
    }
    return 1;
}

void CMainFrame::ClearDocument() {
    StopPlayback();
    m_document.Clear();
    m_backup.Reset();
    SetChildTitles(QString());
    m_drawContext.ForgetCurrentPosition();
    RefreshScore(0, 1);
}

void CMainFrame::SetUpNewDocument() {
    m_document.Song().NewSong();
    m_document.Song().GetMeasureInfo().ResetWidths(0);
    m_engine.SetSong(&m_document.Song(), 0);
    SetUntitledFile();
    m_document.Song().ShowAllTracks();
    RebuildTrackRows();
    RefreshScore(0, 1);
}

void CMainFrame::SetUntitledFile() {
    Global& global = Global::Instance();
    global.SetCurrentFile(JoinPath(global.Settings().projectDir, g_LangTexts().Row(kUntitledRow)));
    m_documentHasFile = false;
    m_songFolder.clear();
    SetChildTitles(global.CurrentFile());
}

void CMainFrame::SetImportedFile(const QString& importedPath) {
    // Named after the document it came from, in its folder, but with no file of
    // its own: the first Save asks where it goes.
    m_songFolder = GetPathFolder(importedPath);
    Global::Instance().SetCurrentFile(JoinPath(m_songFolder, GetPathTitle(importedPath) + QStringLiteral(".jp")));
    m_documentHasFile = false;
    SetChildTitles(Global::Instance().CurrentFile());
}

QString CMainFrame::ChooseFileToOpen(const QString& filter) {
    const QString path = m_fileChooser->ChooseOpenFile(this, DialogStartFolder(m_songFolder, m_lastFolder), filter);
    if (!path.isEmpty())
        m_lastFolder = GetPathFolder(path);
    return path;
}

QString CMainFrame::ChooseFileToSave(const QString& name, const QString& filter) {
    const QString path =
        m_fileChooser->ChooseSaveFile(this, DialogStartFolder(m_songFolder, m_lastFolder), name, filter);
    if (!path.isEmpty())
        m_lastFolder = GetPathFolder(path);
    return path;
}

void CMainFrame::FinishRead(const QString& path, bool succeeded) {
    // A song read in part must not be saved over its file by a later Save.
    if (!succeeded) {
        SetUntitledFile();
        return;
    }
    m_documentHasFile = true;
    m_songFolder = GetPathFolder(path);
    SetChildTitles(path);
}

bool CMainFrame::IsJpFile(const QString& path) {
    Global& global = Global::Instance();
    if (EndsWith(path, ".jp") || EndsWith(path, ".jpx")) {
        global.SetOlderFormWriteVersion(0);
        return true;
    }
    if (EndsWith(path, ".jp860")) {
        global.SetOlderFormWriteVersion(860);
        return true;
    }
    return false;
}

void CMainFrame::StartNewDocument() {
    SetUpNewDocument();
    m_document.StartHistory();
}

int CMainFrame::OpenFile(const QString& path) {
    Global& global = Global::Instance();
    if (m_documentOpen == 0) {
        StartNewDocument();
        m_documentOpen = 1;
        ShowTracksWindow();
        ShowEditingView(global.GetEditingView());
        global.SetModified(0);
        global.SetWorkMode(Global::kWorkNormal);
    }
    const bool scoreFile = IsJpFile(path);
    if (!scoreFile && !IsMidiFile(path)) {
        platform::CMessageBox::Show(QStringLiteral("不能打开所选文件,请确保文件格式是MIDI格式或JP格式!"),
                                    QStringLiteral("错误:2408"), platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
        return 0;
    }
    // No failure of an open goes past it: it is reported as the reader's. The
    // song taken over from the file, when the failure came after that, was set
    // up only in part, and a new song takes its place; else the open song stays.
    const CMusicScore* open = &m_document.Song();
    try {
        if ((scoreFile ? ReadJpFile(path) : ReadMidiFile(path)) == 0)
            return 0;
        ShowOpeningMeterInTitle();
        global.GetPagesManager().FixEmptyPageSymbols();
    } catch (const std::exception&) {
        platform::CMessageBox::Show(scoreFile ? midi::CJpFileReader::FailureMessage()
                                              : midi::CMidiFileReader::FailureMessage());
        if (&m_document.Song() != open) {
            ClearDocument();
            StartNewDocument();
            global.SetModified(0);
        }
        return 0;
    }
    return 1;
}

void CMainFrame::ShowOpeningMeterInTitle() { ShowSongMeterInTitle(m_document.Song()); }

void CMainFrame::StartRead(const QString& path) {
    if (CloseDocument() == 0)
        platform::CMessageBox::Show(QStringLiteral("没能正常关闭文件,清重新启动软件!"), QString());
    Global::Instance().SetCurrentFile(path);
}

bool CMainFrame::MayReadScoreFile(const QString& path) {
    const midi::CJpFileReader::StoredVersion stored = midi::CJpFileReader::ReadFileVersion(ToPath(path));
    // A file that cannot be read at all is reported by the read itself.
    if (stored.failure)
        return true;
    const int version = midi::FileContext::FromStoredVersion(static_cast<std::uint16_t>(stored.version)).version;
    return midi::CanReadVersion(version) ||
           platform::CMessageBox::Show(midi::CJpFileReader::NewerVersionQuestion(version)) == platform::MsgResult::Yes;
}

bool CMainFrame::ReportRead(const fileio::ReadResult& result) {
    for (const platform::MessageBoxRequest& message : result.messages)
        platform::CMessageBox::Show(message);
    return result.Usable();
}

void CMainFrame::TakeOver(SongContent&& content) {
    // The engine must not keep the song that goes.
    m_engine.SetSong(nullptr, 0);
    m_engine.Recorder().Detach();
    m_document.Replace(std::move(content));
    SetUpSong();
}

void CMainFrame::TakeSong(SongContent&& content, const QString& path) {
    StartRead(path);
    TakeOver(std::move(content));
}

int CMainFrame::ReadJpFile(const QString& path) {
    Global& global = Global::Instance();
    if (!MayReadScoreFile(path))
        return 0;
    SongContent content;
    content.song->GetMeasureInfo().ResetWidths(0);
    midi::CJpFileReader reader(*content.song, content.Parts(global.PluginHost()), CurrentAppState());
    reader.SetPath(ToPath(path));
    CProgressDlg progress;
    progress.Create(this);
    progress.show();
    progress.SetPos(10);
    reader.SetProgress(progress.Reporter());
    progress.WaitFor(reader);
    if (!ReportRead(reader.GetResult()))
        return 0;
    TakeSong(std::move(content), path);
    ApplyAppState(reader.GetAppState());
    // The file's settings (the score type) and paper are the song's now; what
    // the file placed off its page comes back onto it.
    ApplySongOptions();
    const PageGeometry page = ApplyPaper();
    CSongPages& pages = SongPages(m_document.Song());
    pages.GetPagesUndo().KeepSymbolsOnPage(page.page);
    pages.GetTitle().KeepItemsOnPage(m_drawContext.Scene(), page);
    const bool succeeded = reader.GetResult().status == fileio::ReadStatus::kRead;
    if (!succeeded)
        m_document.Song().ShowAllTracks();
    progress.SetPos(700);
    m_document.Song().PrepareLoadedSong(1);
    progress.SetPos(980);
    FinishRead(path, succeeded);
    // The file's measure records (their widths and display modes) are kept.
    RefreshScore(0, 0);
    progress.SetPos(1000);
    // The first undo step of the file; the modified flag stays as the preparation left it.
    m_document.StartHistory();
    m_document.Song().ApplyLoadedVerseTexts();
    m_engine.SetSong(&m_document.Song(), 0);
    RebuildTrackRows();
    return 1;
}

int CMainFrame::ReadMidiFile(const QString& path) {
    Global& global = Global::Instance();
    SongContent content;
    // A MIDI file has no groups: the option to bracket all tracks stays as it was.
    content.groups.SetOneGroupFlag(m_document.Groups().GetOneGroupFlag());
    content.song->GetMeasureInfo().ResetWidths(0);
    midi::CMidiFileReader reader(*content.song);
    reader.SetPath(ToPath(path));
    CProgressDlg progress;
    progress.Create(this);
    progress.show();
    progress.SetPos(10);
    reader.SetProgress(progress.Reporter());
    progress.WaitFor(reader);
    if (!ReportRead(reader.GetResult()))
        return 0;
    // A MIDI file carries nothing beside the song: the paper stays the user's.
    content.paper = m_document.Paper();
    TakeSong(std::move(content), path);
    progress.SetPos(700);
    m_document.PrepareReadMidiSong();
    progress.SetPos(860);
    FinishRead(path, reader.GetResult().status == fileio::ReadStatus::kRead);
    global.SetRowPart(Global::kNumberedRow);
    // Imported songs lay their measures out by splits.
    m_document.Song().GetMeasureInfo().SetLayoutMode(1);
    RefreshScore(0, 1);
    progress.SetPos(980);
    m_document.FinishReadMidiSong(global.SmartKey() == 1);
    ResetTitleLayout();
    // The player is handed the song as the open left it: its play lists share
    // the song's events, which the open no longer changes from here.
    m_engine.SetSong(&m_document.Song(), 0);
    RebuildTrackRows();
    progress.SetPos(1000);
    return 1;
}

void CMainFrame::OnFileOpened(const QString& path) {
    Global& global = Global::Instance();
    CMeasureInfo& grid = m_document.Song().GetMeasureInfo();
    bool layoutChanged = false;
    if (!IsJpFile(path)) {
        global.SetModified(0);
        layoutChanged = grid.GetLayoutMode() != 1;
        grid.SetLayoutMode(1);
    }
    ShowEditingView(global.GetEditingView());
    if (layoutChanged)
        RefreshScore(0, 0);
    else
        CScoreRefresh(m_drawContext).RefreshMeasurePositions();
}

void CMainFrame::OnFileSave() {
    const QString& path = Global::Instance().CurrentFile();
    if (!m_documentHasFile || !IsJpFile(path)) {
        OnFileSaveAs();
        return;
    }
    if (SaveScoreFile(path) == 1)
        Global::Instance().SetModified(0);
}

void CMainFrame::OnFileSaveAs() {
    Global& global = Global::Instance();
    // The song's own name is proposed as a score file.
    QString path = ChooseFileToSave(GetPathTitle(global.CurrentFile()) + QStringLiteral(".jp"), kScoreFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jp");
    if (SaveScoreFile(path) == 1)
        global.SetModified(0);
}

int CMainFrame::SaveScoreFile(const QString& path) {
    if (!IsJpFile(path)) {
        platform::CMessageBox::Show(QStringLiteral("不能保存为所选文件,请使用JP格式的文件名!"), m_windowTitle,
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return 0;
    }
    return WriteScoreFile(path);
}

int CMainFrame::WriteScoreFile(const QString& path) {
    if (m_document.Song().GetTrackCount() == 0) {
        platform::CMessageBox::Show(QStringLiteral("对不起!没有可导出的数据."), QString());
        return 0;
    }
    const std::filesystem::path chosen = ToPath(path);
    const std::optional<platform::MessageBoxRequest> question =
        midi::CJpFileWriter::ReplaceQuestion(chosen, m_windowTitle);
    if (question && platform::CMessageBox::Show(*question) != platform::MsgResult::Yes)
        return 0;
    midi::CJpFileWriter writer(m_document.Song(), Parts(), CurrentAppState());
    if (!platform::ShowBox(writer.SaveScoreFile(chosen, m_windowTitle)))
        return 0;
    // An older-form name writes the file of the same name ending in ".jp".
    const QString target = QString::fromStdString(midi::CJpFileWriter::TargetPath(chosen).string());
    Global::Instance().SetCurrentFile(target);
    m_documentHasFile = true;
    m_songFolder = GetPathFolder(target);
    SetChildTitles(target);
    Global::Instance().AddRecentFile();
    return 1;
}

bool CMainFrame::WriteSongCopy(const QString& path) {
    if (m_document.Song().GetTrackCount() == 0)
        return false;
    midi::CJpFileWriter writer(m_document.Song(), Parts(), CurrentAppState());
    return platform::ShowBox(writer.WriteFile(ToPath(path), m_windowTitle));
}

bool CMainFrame::MaySongGo() {
    const platform::MsgResult answer =
        Global::Instance().IsModified() != 0 ? AskSaveChanges() : platform::MsgResult::No;
    if (answer == platform::MsgResult::Cancel)
        return false;
    StopPlayback();
    if (answer == platform::MsgResult::Yes)
        OnFileSave();
    return true;
}

void CMainFrame::OnFileNew() {
    Global& global = Global::Instance();
    if (m_documentOpen != 0) {
        if (global.IsModified() != 0) {
            const platform::MsgResult answer = platform::CMessageBox::Show(
                QStringLiteral("将改动保存到 %1 吗?").arg(global.CurrentFile()), m_windowTitle,
                platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
            if (answer == platform::MsgResult::Cancel)
                return;
            if (answer == platform::MsgResult::Yes)
                OnFileSave();
        }
        CloseDocument();
        ChildFrame(CChildFrame::kTracks)->hide();
        global.SetEditingView(Global::kNoView);
    }
    SetUpNewDocument();
    m_document.Undo().Reset();
    m_documentOpen = 1;
    ShowTracksWindow();
    global.SetEditingView(global.GetEditingView());
    global.SetModified(0);
    global.SetWorkMode(Global::kWorkNormal);
    global.SetCursorTick(0);
    RefreshAll();
}

bool CMainFrame::PrepareToOpen() {
    if (!MaySongGo())
        return false;
    UserSettings& settings = Global::Instance().Settings();
    if (!IsFileExist(settings.projectDir) && IsFileExist(GetAppDir()))
        settings.projectDir = GetAppDir();
    return true;
}

void CMainFrame::OpenAndRemember(const QString& path) {
    if (OpenFile(path) == 1)
        OnFileOpened(path);
    Global::Instance().AddRecentFile();
    RefreshAll();
}

void CMainFrame::OnFileOpen() {
    if (!PrepareToOpen())
        return;
    const QString path = ChooseFileToOpen(kOpenFilter);
    if (!path.isEmpty())
        OpenAndRemember(path);
}

void CMainFrame::OpenRecentFile(const QString& path) {
    if (PrepareToOpen())
        OpenAndRemember(path);
}

void CMainFrame::OnExportMidi() {
    QString path = ChooseFileToSave(QString(), kMidiFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mid");
    midi::CMidiFileWriter writer(m_document.Song(), &m_document.PlayRanges());
    platform::ShowBox(writer.WriteSong(ToPath(path), m_windowTitle));
}

void CMainFrame::OnImportMusicXml() {
    // The imported song takes the place of the open one, whose changes the user
    // may save first, as before an open.
    if (!MaySongGo())
        return;
    const QString path = ChooseFileToOpen(kMusicXmlFilter);
    if (path.isEmpty())
        return;
    Global& global = Global::Instance();
    CImportSlurBuilder slurs;
    CXmlDataFile xml;
    global.SetBatchMode(Global::kBatchImport);
    const MusicXmlNoteInput input{global.InputDuration(), [&global](int beat) { return global.BeatVelocity(beat); }};
    ImportedSong imported = xml.ImportMusicXml(ToPath(path), m_document.Song().GetPPQ(), m_document.Song().GetOptions(), input, slurs);
    global.SetBatchMode(Global::kBatchIdle);
    // As for notes typed in, the note-input cursor and triplet input follow the
    // notes placed, even by an import that failed later.
    if (const std::optional<ImportedNoteInput>& last = imported.report.lastNote) {
        global.SetCursorTick(last->cursorTick);
        global.SetTripletsInUse(last->tripletsInUse);
    }
    for (const platform::MessageBoxRequest& message : imported.report.messages)
        platform::CMessageBox::Show(message);
    if (imported.song == nullptr)
        return;
    // The imported song replaces the live one as a whole: its tracks belong to it,
    // so the undo history starts again with it. It is not saved yet, and its first
    // track is current.
    StopPlayback();
    SongContent content;
    content.song = std::move(imported.song);
    content.paper = m_document.Paper();
    content.groups = std::move(*imported.groups);
    TakeOver(std::move(content));
    m_engine.SetSong(&m_document.Song(), 0);
    m_document.StartHistory();
    m_document.SetModified(true);
    RebuildTrackRows();
    SetImportedFile(path);
    ResetTitleLayout();
    RefreshScore(0, 1);
}
