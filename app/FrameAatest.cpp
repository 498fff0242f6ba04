/*
 * Builds the test pane inside its tool window and carries out the commands its buttons send. The
 * maker given to the tool windows runs when the window is made; it wires the pane's services to
 * the frame and leaves the pane in m_pane. Buttons come back through frameCommand to OnCommand,
 * which starts a style test, a dialog or the plug-in test window. Most style tests use the frame's
 * second style manager, and m_styleData carries what OpenStyle loads to the viewer. Their results
 * go through ShowBox, where 1 is taken as success.
 */
#include "app/FrameAatest.h"

#include "accomp/CasmManager.h"
#include "accomp/CasmStyle.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/AatestDlg.h"
#include "dialogs/CasmEditDlg.h"
#include "dialogs/WebVersionDlg.h"
#include "model/FileContext.h"
#include "model/MusicScore.h"
#include "platform/PathUtils.h"
#include "platform/Reported.h"
#include "platform/gui/FileChooser.h"
#include "render/NotationPainter.h"
#include "shell/WebSettingsFile.h"
#include "views/ScrollViewCtrl.h"

#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr const char* kStyleFilter = "Style Files (*.prs);;Style Files (*.sy);;All Files (*)";
constexpr const char* kOwnStyleFilter = "Style Files (*.sy);;All Files (*)";

std::filesystem::path PathOf(const QString& path) { return path.toStdString(); }

} // namespace

void CFrameAatest::InstallWindowMaker(CToolWindows& windows) {
    windows.SetMaker(ToolWindowId::kAatest, [this](const ToolWindowTemplate& tool, QWidget& frame) {
        auto* window = new CToolWindow(tool, frame);
        CAatestDlg::Services services;
        // The song is fetched at each call rather than kept, so the pane follows the document if
        // its song object changes.
        services.song = [this] { return &m_frame.Document().Song(); };
        services.painter = &m_frame.Painter();
        services.refreshScore = [this] { m_frame.RefreshScore(1, 0); };
        services.files = &m_frame.Files().FileChooser();
        services.dumpDrawing = [this](const std::filesystem::path& path) {
            if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
                view->DumpDrawing(path);
        };
        services.playRanges = [this] { return m_frame.Document().PlayRanges().Get(); };
        services.frameCommand = [this](int id) { OnCommand(id); };
        m_pane = new CAatestDlg(std::move(services), *window);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the pane to the window's layout makes the window its parent, so the window
        // deletes it and m_pane then turns null by itself.
        layout->addWidget(m_pane);
        return window;
    });
}

CAatestDlg* CFrameAatest::Pane() const {
    // Called for its effect: where the window is not made yet, this runs the maker, which sets
    // m_pane.
    m_frame.ToolWindows().Get(ToolWindowId::kAatest);
    return m_pane.data();
}

void CFrameAatest::OnCommand(int id) {
    switch (id) {
    case CAatestDlg::kOpenCasm:
        OpenStyle();
        break;
    case CAatestDlg::kShowCasm:
        ShowStyleViewer();
        break;
    case CAatestDlg::kConvertToMidi:
        platform::ShowBox(m_frame.Accompaniment().StyleManager().OpenStyleAsSong());
        break;
    case CAatestDlg::kNewSongFromStyle:
        NewSongFromStyle();
        break;
    case CAatestDlg::kStyleToOwnFormat:
        ConvertStyleToOwnFormat();
        break;
    case CAatestDlg::kReadOwnStyle:
        ReadOwnStyle();
        break;
    case CAatestDlg::kWebVersion:
        ShowWebVersion();
        break;
    case CAatestDlg::kVstTest:
        m_frame.ToolWindows().ShowWindow(ToolWindowId::kVstDemo, true);
        break;
    default:
        break;
    }
}

QWidget* CFrameAatest::Owner() const {
    // Dialogs go over the test window while the pane lives, else over the main frame, so they have
    // a parent in both cases.
    return m_pane != nullptr ? m_pane->window() : static_cast<QWidget*>(&m_frame);
}

QString CFrameAatest::ChooseStyleFile() {
    return m_frame.Files().FileChooser().ChooseOpenFile(Owner(), GetStylesFolder(), QString::fromLatin1(kStyleFilter));
}

void CFrameAatest::OpenStyle() {
    const QString path = ChooseStyleFile();
    if (path.isEmpty())
        return;
    // Into the manager's own song, which the open-as-song test then opens.
    midi::CCasmManager& manager = m_frame.Accompaniment().StyleManager();
    // The load is given both the manager's song and m_styleData to fill; the viewer opens only on
    // 1 and stays closed after any other result.
    if (platform::ShowBox(manager.LoadStandardStyleSong(PathOf(path), manager.Song(), m_styleData)) == 1)
        ShowStyleViewer();
}

void CFrameAatest::ShowStyleViewer() {
    CCasmEditDlg viewer(m_styleData, Owner());
    viewer.exec();
}

void CFrameAatest::ConvertStyleToOwnFormat() {
    const QString input = ChooseStyleFile();
    if (input.isEmpty())
        return;
    const QFileInfo source(input);
    // The proposed name swaps the last extension alone: from Waltz.v2.prs completeBaseName gives
    // Waltz.v2, so Waltz.v2.sy is offered in the source's folder.
    const QString output = m_frame.Files().FileChooser().ChooseSaveFile(
        Owner(), source.absolutePath(), source.completeBaseName() + QStringLiteral(".sy"),
        QString::fromLatin1(kOwnStyleFilter));
    if (output.isEmpty())
        return;
    // A local song takes the load's output and is dropped on return; the manager's Song(), which
    // OpenStyle loads into, is not passed in.
    CMusicScore song;
    midi::StyleFileImage image;
    // The file is written only after a load that returned 1, so a failed load does not touch the
    // chosen output.
    if (platform::ShowBox(m_frame.Accompaniment().StyleManager().LoadStandardStyleImage(PathOf(input), song, image)) == 1)
        platform::ShowBox(midi::CCasmStyle::WriteImage(PathOf(output), image));
}

void CFrameAatest::NewSongFromStyle() {
    const QString path = ChooseStyleFile();
    if (!path.isEmpty())
        platform::ShowBox(m_frame.Accompaniment().StyleManager().NewSongFromStyle(PathOf(path)));
}

void CFrameAatest::ReadOwnStyle() {
    const QString path = ChooseStyleFile();
    if (path.isEmpty())
        return;
    midi::StyleFileImage image;
    if (platform::ShowBox(midi::CCasmStyle::ReadImage(PathOf(path), image)) != 1)
        return;
    // A test of the conversions alone: the results are dropped.
    midi::StyleSectionLists lists;
    midi::CCasmManager::ImageToSectionLists(image, lists);
    midi::StyleMeterSet meterSet;
    midi::CCasmManager::SectionListsToMeterSet(lists, meterSet);
}

void CFrameAatest::ShowWebVersion() {
    CWebVersionDlg::Actions actions;
    actions.checkWebVersion = [this](std::function<void(std::int32_t)> done) {
        m_frame.SetupCommands().VersionCheck().CheckWebVersion(std::move(done));
    };
    actions.writeWebVersion = [this](std::int32_t version) { return m_frame.SetupCommands().VersionCheck().WriteWebVersion(version); };
    // Opens the folder that holds the web settings file, not the file itself.
    actions.openFolder = [this] {
        m_frame.SetupCommands().ShellOpen(QUrl::fromLocalFile(QString::fromStdString(web_settings::FilePath().parent_path().string())));
    };
    CWebVersionDlg dialog(midi::kWriteVersion, std::move(actions), Owner());
    dialog.exec();
}
