// The main frame's document: emptying it, setting up a new song, and the road of
// a song file in and out by path.

#include "app/MainFrame.h"

#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "fileio/MidiFileReader.h"
#include "fileio/ScoreFileParts.h"
#include "shell/Global.h"
#include "shell/PathUtils.h"
#include "texts/LangTexts.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

// "无标题.jp": the file name of a new song.
constexpr int kUntitledRow = 341;

bool EndsWith(const QString& path, const char* ending) {
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

bool IsMidiFile(const QString& path) { return EndsWith(path, ".mid") || EndsWith(path, ".midi"); }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

} // namespace

ScoreFileParts CMainFrame::Parts() { return {m_player, m_paper, m_groups, m_chords}; }

void CMainFrame::WaitForReader(CThread& reader) {
    reader.Resume();
    while (reader.Wait(10) == CThread::kWaitTimeout)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int CMainFrame::CloseDocument() {
    try {
        ClearDocument();
        ChildFrame(CChildFrame::kPage)->hide();
    } catch (const std::exception&) {
        platform::CMessageBox::Show(QStringLiteral("close err!"), QString());
        return 0;
    }
    return 1;
}

void CMainFrame::ClearDocument() {
    StopPlayback();
    m_song->ClearTracks();
    m_undo.Reset();
    m_song->SetVisibleTracks({});
    m_groups = CInstrumentGroups();
    m_chords.GetSectionPlan().clear();
    SetChildTitles(QString());
    RefreshScore(0);
}

void CMainFrame::SetUpNewDocument() {
    Global& global = Global::Instance();
    m_song->NewSong();
    m_song->SetCurrentTrack(1, -1);
    m_song->GetMeasureInfo().ResetWidths(0);
    m_player.SetSong(m_song.get(), 0);
    global.SetCurrentFile(JoinPath(global.Settings().projectDir, g_LangTexts().Row(kUntitledRow)));
    SetChildTitles(global.CurrentFile());
    m_song->ShowAllTracks();
    RefreshScore(1);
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

int CMainFrame::OpenFile(const QString& path) {
    Global& global = Global::Instance();
    if (m_documentOpen == 0) {
        SetUpNewDocument();
        m_undo.Reset();
        m_undo.AddStep(*m_song, QString());
        m_documentOpen = 1;
        ShowTracksWindow();
        ShowEditingView(global.GetEditingView());
        global.SetModified(0);
        global.SetWorkMode(Global::kWorkNormal);
    }
    m_song->GetMeasureInfo().ResetWidths(0);
    if (IsJpFile(path)) {
        ReadJpFile(path);
    } else if (IsMidiFile(path)) {
        ReadMidiFile(path);
        // A MIDI file carries no instrument groups.
        m_groups = CInstrumentGroups();
    } else {
        platform::CMessageBox::Show(QStringLiteral("不能打开所选文件,请确保文件格式是MIDI格式或JP格式!"),
                                    QStringLiteral("错误:2408"), platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
        return 0;
    }
    return 1;
}

int CMainFrame::ReadJpFile(const QString& path) {
    Global& global = Global::Instance();
    if (CloseDocument() == 0)
        platform::CMessageBox::Show(QStringLiteral("没能正常关闭文件,清重新启动软件!"), QString());
    midi::CJpFileReader reader(m_song.get(), Parts());
    reader.SetPath(ToPath(path));
    global.SetCurrentFile(path);
    WaitForReader(reader);
    if (reader.GetResult() == 0)
        m_song->ShowAllTracks();
    m_song->PrepareLoadedSong(1);
    SetChildTitles(path);
    RefreshScore(0);
    // The first undo step of the file; the modified flag stays as the reader left it.
    const std::int32_t modified = global.IsModified();
    m_undo.Reset();
    m_undo.AddStep(*m_song, QString());
    global.SetModified(modified);
    m_song->ApplyLoadedVerseTexts();
    m_player.SetSong(m_song.get(), 0);
    m_player.SetPosition(0);
    m_song->SetCurrentTrack(1, -1);
    return 1;
}

int CMainFrame::ReadMidiFile(const QString& path) {
    Global& global = Global::Instance();
    if (CloseDocument() == 0)
        platform::CMessageBox::Show(QStringLiteral("没能正常关闭文件,清重新启动软件!"), QString());
    midi::CMidiFileReader reader;
    reader.SetSong(m_song.get());
    reader.SetPath(ToPath(path));
    global.SetCurrentFile(path);
    WaitForReader(reader);
    m_song->PrepareLoadedSong(0);
    m_player.SetSong(m_song.get(), 0);
    SetChildTitles(path);
    m_song->ShowAllTracks();
    m_song->UpdateAllNotation();
    RefreshScore(1);
    m_song->GetMeasureInfo().ResetBarLines();
    m_player.ResetPlayRanges();
    m_player.SetPosition(0);
    if (global.SmartKey() == 1)
        m_song->AutoSelectKey();
    m_song->AssignTrackChannels();
    m_song->GetMarkers().Collect(*m_song);
    m_undo.Reset();
    m_undo.AddStep(*m_song, QString());
    return 1;
}

void CMainFrame::OnFileOpened(const QString& path) {
    Global& global = Global::Instance();
    if (!IsJpFile(path)) {
        global.SetModified(0);
        m_song->GetMeasureInfo().SetLayoutMode(1);
    }
    ShowEditingView(global.GetEditingView());
    RefreshScore(0);
}

void CMainFrame::OnFileSave() {
    Global& global = Global::Instance();
    QString path = global.CurrentFile();
    if (!IsJpFile(path)) {
        path = QFileDialog::getSaveFileName(this, QString(), global.Settings().projectDir,
                                            QStringLiteral("Notavera File (*.jp)"));
        if (path.isEmpty())
            return;
        if (!IsJpFile(path))
            path += QStringLiteral(".jp");
    }
    if (SaveScoreFile(path) == 1)
        global.SetModified(0);
}

int CMainFrame::SaveScoreFile(const QString& path) {
    if (!IsJpFile(path))
        return 1;
    return WriteScoreFile(path);
}

int CMainFrame::WriteScoreFile(const QString& path) {
    if (m_song->GetTrackCount() == 0) {
        platform::CMessageBox::Show(QStringLiteral("对不起!没有可导出的数据."), QString());
        return 0;
    }
    midi::CJpFileWriter writer(*m_song, Parts());
    const int written = writer.SaveScoreFile(ToPath(path), m_windowTitle);
    SetChildTitles(path);
    return written;
}
