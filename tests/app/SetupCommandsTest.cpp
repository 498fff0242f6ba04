// The commands that set up the program through the real main frame, with the
// settings in the test's own program folder: the common settings dialog (the
// language shown at once and taken back by Cancel, the fields it refuses),
// the format version of a score file, the manual handed to the desktop, and
// the audio engine's dialogs, offered only while an engine installed them.
#include "app/HelpManual.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/IniSettingDlg.h"
#include "fileio/JpFileReader.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "shell/TextFileChooser.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/ShellScript.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using nvtest::ExchangeErrorBox;

// Runs setup commands on the real frame and checks each result in up to three places: the live
// settings, the settings file and the visible texts. Answers are scripted: file and folder choices
// are queued in m_files before the command that asks, and message boxes are collected in m_boxes,
// so tests compare counts before and after. A dialog is operated by a callback while it is open,
// and its lasting effects are checked once it has closed. The language table is global, so tests
// set the language they need themselves.
class SetupCommands : public nvtest::CFrameTest {
protected:
    CAppSettings& Settings() { return Frame().Services().Settings(); }
    // The settings as the settings file holds them.
    UserSettings Stored() {
        // A second settings object reads the file afresh, so a value changed only in memory does
        // not pass for a stored one.
        CAppSettings reader([] { return 1; });
        reader.InitDefaults();
        EXPECT_FALSE(reader.LoadSettings().box.has_value());
        return reader.User();
    }
    // Runs the common settings; the answer gets the dialog.
    void RunSettings(const std::function<void(CIniSettingDlg&)>& answer) {
        ASSERT_TRUE(RunDialog<CIniSettingDlg>(commands::kSettingProject, answer));
    }
    static void ChooseLanguageItem(CIniSettingDlg& dialog, int item) {
        auto& combo = Control<QComboBox>(dialog, CIniSettingDlg::kLanguageCombo);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand for the dialog to react.
        combo.setCurrentIndex(item);
        emit combo.activated(item);
    }
    // The ids 1 and 2 are OK and Cancel throughout these tests.
    static void Press(CIniSettingDlg& dialog, int id) { Control<QAbstractButton>(dialog, id).click(); }
    static void Type(CIniSettingDlg& dialog, int id, const QString& text) { Control<QLineEdit>(dialog, id).setText(text); }
    // A tool-bar button's label, which follows the language at once.
    QString ButtonLabel() { return Frame().Commands().Action(commands::kFileOpen)->toolTip(); }
};

TEST_F(SetupCommands, ALanguageChosenShowsEverywhereAtOnceCancelTakesItBackOkStoresIt) {
    CMainFrame& frame = Frame();
    // Chinese is put into the settings, the file, the language table and the frame's labels alike,
    // so that each can be seen to change or to come back.
    Settings().User().language = CLangTexts::kSimplifiedChinese;
    Settings().SaveSettings();
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    frame.ApplyUiTexts();
    ASSERT_EQ(ButtonLabel(), QStringLiteral("打开"));

    // Cancel goes first because it must leave everything in Chinese, which is the state the OK
    // pass starts from; in the other order the first title check would meet English.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        RunSettings([&](CIniSettingDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("常用设置"));
            // Item 2 is English, as the next check confirms. All the checks up to the button press
            // run with the dialog still open, so they show the preview and not the stored choice.
            ChooseLanguageItem(dialog, 2);
            EXPECT_EQ(g_LangTexts().GetLanguage(), CLangTexts::kEnglish);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Global Setting")) << "the dialog itself";
            EXPECT_EQ(Control<QAbstractButton>(dialog, CIniSettingDlg::kSmartKeyCheck).text(),
                      QStringLiteral("Smart Parse MIDI Key"));
            EXPECT_EQ(ButtonLabel(), QStringLiteral("Open")) << "the tool bars";
            EXPECT_TRUE(frame.WindowTitle().startsWith(QStringLiteral("Notavera"))) << "the main window";
            for (const ToolWindowTemplate& window : kToolWindowTemplates) {
                // The expected caption is looked up after the switch, so it is the one of the new
                // language for each window in the table.
                EXPECT_EQ(frame.ToolWindows().Get(window.id)->windowTitle(),
                          g_LangTexts().RowOr(window.captionRow, window.caption));
            }
            Press(dialog, ok ? 1 : 2);
        });
        EXPECT_EQ(g_LangTexts().GetLanguage(), ok ? CLangTexts::kEnglish : CLangTexts::kSimplifiedChinese);
        EXPECT_EQ(ButtonLabel(), ok ? QStringLiteral("Open") : QStringLiteral("打开"));
        EXPECT_TRUE(frame.WindowTitle().startsWith(ok ? QStringLiteral("Notavera") : QStringLiteral("诺塔维拉")));
        EXPECT_EQ(Settings().User().language, ok ? CLangTexts::kEnglish : CLangTexts::kSimplifiedChinese);
        // Cancel must leave Chinese in the file as well; a preview that had been saved would show
        // up here.
        EXPECT_EQ(Stored().language, ok ? CLangTexts::kEnglish : CLangTexts::kSimplifiedChinese);
    }
}

TEST_F(SetupCommands, OkStoresTheFieldsAndRefusesAMissingFolderOrALimitOutOfRange) {
    Frame();
    const QString before = Settings().User().projectDir;
    const QString project = QString::fromStdString((m_home.Folder() / "songs").string());
    std::filesystem::create_directories(m_home.Folder() / "songs");
    // This folder is never created, which is what makes it a refused project folder.
    const QString missing = QString::fromStdString((m_home.Folder() / "gone").string());
    // Known starting values: the refused attempts must leave the depth at 5, the keyboard value
    // must survive OK, and the smart key starts on so that switching it off shows.
    Settings().User().undoDepth = 5;
    Settings().User().midiKeyboard = 0;
    Settings().User().smartKey = 1;
    RunSettings([&](CIniSettingDlg& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, CIniSettingDlg::kStylesEdit).text(), Settings().StylesFolder());
        EXPECT_EQ(Control<QLineEdit>(dialog, CIniSettingDlg::kProjectEdit).text(), before);

        struct Refused {
            const char* folder;
            const char* limit;
            int control;
        };
        // The table rows keep only char pointers, so these strings need names that outlive the
        // loop; pointers into temporaries would dangle.
        const std::string missingFolder = missing.toStdString(), projectFolder = project.toStdString();
        // Each row has a single wrong field, so the control named in it is the one that must be
        // reported. For the limit, 100, 5001 and a word are refused, while 500 passes.
        const Refused refused[] = {
            {missingFolder.c_str(), "500", CIniSettingDlg::kProjectEdit},
            {"", "500", CIniSettingDlg::kProjectEdit},
            {projectFolder.c_str(), "100", CIniSettingDlg::kMeasureLimitEdit},
            {projectFolder.c_str(), "5001", CIniSettingDlg::kMeasureLimitEdit},
            {projectFolder.c_str(), "many", CIniSettingDlg::kMeasureLimitEdit},
        };
        for (const Refused& r : refused) {
            SCOPED_TRACE(std::string(r.folder) + " " + r.limit);
            Type(dialog, CIniSettingDlg::kProjectEdit, QString::fromStdString(r.folder));
            Type(dialog, CIniSettingDlg::kMeasureLimitEdit, QString::fromLatin1(r.limit));
            // Counted before OK is pressed, so that each attempt is seen to add exactly one box.
            const std::size_t shown = m_boxes.Shown().size();
            Press(dialog, 1);
            ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
            EXPECT_EQ(m_boxes.Shown().back(), ExchangeErrorBox(r.control));
            EXPECT_TRUE(dialog.isVisible());
            // The refused field gets the focus and the dialog stays open, so the user can correct
            // the entry in place.
            EXPECT_EQ(dialog.focusWidget(), &Control<QLineEdit>(dialog, r.control));
            EXPECT_EQ(Settings().User().projectDir, before) << "nothing stored";
            EXPECT_EQ(Settings().User().undoDepth, 5);
        }
        // The same dialog then accepts valid values, so a refusal leaves it usable.
        Type(dialog, CIniSettingDlg::kProjectEdit, project);
        Type(dialog, CIniSettingDlg::kMeasureLimitEdit, QStringLiteral("500"));
        Control<QAbstractButton>(dialog, CIniSettingDlg::kSmartKeyCheck).setChecked(false);
        Press(dialog, 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(Settings().User().projectDir, project);
    EXPECT_EQ(Settings().MeasureLimit(), 500);
    // A count above the limit is cut down to it: 800 becomes 500, without a restart or a reload.
    EXPECT_EQ(Settings().LimitMeasureCount(800), 500) << "the limit applies at once";
    EXPECT_EQ(Settings().SmartKey(), 0);
    const UserSettings stored = Stored();
    EXPECT_EQ(stored.projectDir, project);
    EXPECT_EQ(stored.measureLimit, 500);
    EXPECT_EQ(stored.smartKey, 0);
    // OK writes the dialog's own constant as undo depth, whatever the value was before, whereas
    // the keyboard setting passes through unchanged.
    EXPECT_EQ(stored.undoDepth, CIniSettingDlg::kStoredUndoDepth);
    EXPECT_EQ(stored.midiKeyboard, 0) << "kept as it was";
}

// Each folder's Browse opens the chooser at its field's folder and puts the
// folder chosen into the field. Cancel stores nothing; OK takes the project
// folder, never the styles folder, which stays the one below the program folder.
TEST_F(SetupCommands, BrowseTakesTheFolderChosenIntoItsField) {
    Frame();
    const QString before = Settings().User().projectDir;
    const QString styles = Settings().StylesFolder();
    const QString chosen = QString::fromStdString(m_home.Folder().string());
    // Each row gives the Browse button, the field it fills and the button that closes the dialog:
    // Cancel for the project folder, OK for the styles folder.
    const struct {
        int browse;
        int field;
        int close;
    } rows[] = {{CIniSettingDlg::kProjectBrowse, CIniSettingDlg::kProjectEdit, 2},
                {CIniSettingDlg::kStylesBrowse, CIniSettingDlg::kStylesEdit, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.browse);
        // One answer is queued for two presses of Browse; the second finds the queue empty, which
        // counts as cancelling.
        m_files.Queue(chosen);
        RunSettings([&](CIniSettingDlg& dialog) {
            auto& field = Control<QLineEdit>(dialog, row.field);
            // Read before the press, because the choice overwrites the field.
            const QString start = field.text();
            EXPECT_TRUE(Control<QAbstractButton>(dialog, row.browse).isEnabled());
            Press(dialog, row.browse);
            EXPECT_EQ(m_files.LastFolder(), start) << "the browser starts at the field's folder";
            EXPECT_EQ(field.text(), QDir::toNativeSeparators(chosen));
            Press(dialog, row.browse); // cancelled: the field keeps the choice
            EXPECT_EQ(field.text(), QDir::toNativeSeparators(chosen));
            // Both rows leave a valid project folder in the field, so Cancel has a change to
            // discard and OK is not refused.
            Type(dialog, CIniSettingDlg::kProjectEdit, chosen);
            Press(dialog, row.close);
            EXPECT_FALSE(dialog.isVisible());
        });
        // The Cancel row runs first, so the folder from before is still the right expectation for
        // it; after OK it is the chosen one.
        const QString project = row.close == 1 ? chosen : before;
        EXPECT_EQ(Settings().User().projectDir, project);
        EXPECT_EQ(Stored().projectDir, project);
        EXPECT_EQ(Settings().StylesFolder(), styles);
    }
}

// A score file saved by the frame, its stored format version replaced.
std::filesystem::path ScoreFileOfVersion(CMainFrame& frame, nvtest::CScriptedFileChooser& files,
                                         const std::filesystem::path& folder, int version) {
    // The name comes from the version alone, so the two cases of 1200 write the same file, the
    // later replacing the earlier.
    const std::filesystem::path path = folder / ("v" + std::to_string(version) + ".jp");
    files.Queue(QString::fromStdString(path.string()));
    frame.OnCommand(commands::kFileSaveAs);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GT(bytes.size(), 16u);
    // The version is stored in bytes 14 and 15, high byte first: 860 becomes 3 and 92, since 3 *
    // 256 + 92 = 860, and 1200 becomes 4 and 176.
    bytes[14] = static_cast<char>(version >> 8);
    bytes[15] = static_cast<char>(version & 0xFF);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

TEST_F(SetupCommands, FileVersionShowsTheStoredVersionOrOnlyTheReadersMessage) {
    CMainFrame& frame = Frame();
    struct Case {
        int version;
        std::int32_t language;
        const char* shown;
        const char* caption;
    };
    // The number splits at the hundreds: 860 shows as 8.60 and 950 as 9.50, while 1200 shows as
    // 12.0 because the remainder is not padded to two digits.
    const Case cases[] = {{860, CLangTexts::kSimplifiedChinese, "版本号是：V8.60", "当前文件："},
                          {950, CLangTexts::kSimplifiedChinese, "版本号是：V9.50", "当前文件："},
                          {1200, CLangTexts::kSimplifiedChinese, "版本号是：V12.0", "当前文件："},
                          {1200, CLangTexts::kEnglish, "Version: V12.0", "Current file: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::filesystem::path path = ScoreFileOfVersion(frame, m_files, m_home.Folder(), c.version);
        g_LangTexts().SetLanguage(c.language);
        // Queued after the file was made, since saving it takes a queued answer of its own.
        m_files.Queue(QString::fromStdString(path.string()));
        const std::size_t shown = m_boxes.Shown().size();
        frame.OnCommand(commands::kFileGetVersion);
        // The language goes back before the ASSERT, which leaves the test when it fails and would
        // otherwise leave the global table in English.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QString::fromUtf8(c.shown));
        EXPECT_EQ(m_boxes.Shown().back().caption,
                  QString::fromUtf8(c.caption) + QString::fromStdString(path.filename().string()));
    }

    // Plain text under a score file's name makes the reader fail. The box expected is the failure
    // the reader returns when called directly, so the wording is not repeated here.
    const std::filesystem::path text = m_home.Folder() / "notes.jp";
    std::ofstream(text) << "1 2 3 4 | 5 6 7 1\n";
    m_files.Queue(QString::fromStdString(text.string()));
    const std::size_t shown = m_boxes.Shown().size();
    frame.OnCommand(commands::kFileGetVersion);
    ASSERT_EQ(m_boxes.Shown().size(), shown + 1) << "no version box after the reader's";
    EXPECT_EQ(m_boxes.Shown().back(), *midi::CJpFileReader::ReadFileVersion(text).failure);

    // Nothing is queued, so the chooser is cancelled and no box may follow.
    frame.OnCommand(commands::kFileGetVersion); // cancelled
    EXPECT_EQ(m_boxes.Shown().size(), shown + 1);
}

TEST_F(SetupCommands, TheManualOfTheLanguageGoesToTheDesktopAsAFileUrlOrToTheProgramsViewer) {
    CMainFrame& frame = Frame();
    const QDir manuals(QDir(GetAppDir()).filePath(QStringLiteral("manual")));
    const std::filesystem::path bin = m_home.Folder() / "bin";
    const std::filesystem::path record = m_home.Folder() / "opened";
    std::filesystem::create_directories(bin);
    // The PATH holds only this folder, still empty, so no opener installed on the machine can be
    // found and the first request has to fall back on the program's viewer.
    const nvtest::CEnvironmentScope path("PATH", QByteArray::fromStdString(bin.string()));

    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    frame.OnCommand(commands::kHelpContents); // no opener on the PATH
    EXPECT_TRUE(m_boxes.Shown().empty());
    QTextBrowser* viewer = CHelpManual::Viewer(frame);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->source(), QUrl::fromLocalFile(manuals.filePath(QStringLiteral("manual-zh_CN.html"))));
    EXPECT_TRUE(viewer->isVisible());
    // Closed before the second half, which goes to the desktop instead.
    viewer->close();

    nvtest::WriteShellScript(bin / "xdg-open", "printf '%s\\n' \"$1\" > '" + record.string() + ".part' && mv '" +
                                                   record.string() + ".part' '" + record.string() + "'\n");
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.OnCommand(commands::kHelpContents);
    // The opener runs as a process of its own, so the command can return before the record exists.
    ASSERT_TRUE(nvtest::WaitFor([&] { return std::filesystem::exists(record); }));
    EXPECT_TRUE(m_boxes.Shown().empty());
    std::ifstream in(record);
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(QString::fromStdString(opened),
              QUrl::fromLocalFile(manuals.filePath(QStringLiteral("manual-en.html"))).toString());
}

TEST_F(SetupCommands, ATextFileIsAskedForThroughTheFramesChooser) {
    // Held as a pointer to the chooser interface, so the calls go the way code that knows only
    // that interface makes them.
    CTextFileChooser* chooser = &Frame().Files();
    const QString path = QString::fromStdString((m_home.Folder() / "style.txt").string());
    m_files.Queue(path);
    EXPECT_EQ(chooser->ChooseTextFile(), path);
    EXPECT_EQ(m_files.LastName(), QString()) << "no name proposed";
    EXPECT_EQ(m_files.LastFilter(), QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
    EXPECT_EQ(FirstFilterSuffix(m_files.LastFilter()), QStringLiteral("txt"));
    // The single queued answer is used up, so this request is cancelled and gives an empty path;
    // it still counts as the second one asked.
    EXPECT_EQ(chooser->ChooseTextFile(), QString()) << "cancelled";
    EXPECT_EQ(m_files.Asked(), 2);
}

TEST_F(SetupCommands, TheAudioEngineDialogsAreNotOfferedWithoutAnEngine) {
    CMainFrame& frame = Frame();
    // Brings the actions up to date first, so their enabled state reflects the availability the
    // registry reports.
    frame.UpdateCommandUI();
    for (const int id : {commands::kSettingAudioDevices, commands::kSettingPlugins}) {
        EXPECT_FALSE(frame.CommandRegistry().IsAvailable(id)) << id;
        EXPECT_FALSE(frame.Commands().Action(id)->isEnabled()) << id;
    }
}

} // namespace
