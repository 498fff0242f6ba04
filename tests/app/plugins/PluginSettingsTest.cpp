// The plug-in settings dialog over the engine: its folders, the plug-ins found,
// the scan at opening and on Update Plugins, and the auto-check setting.
#include "app/plugins/PluginSelectors.h"
#include "app/plugins/VstPluginSettingDlg.h"
#include "audio/PluginProbeRunner.h"
#include "audio/VstManager.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TreePaths.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Opens the plug-in settings dialog over an engine that begins without plug-in folders, and
// compares the dialog's rows with the engine's lists. Folders added by a test are scanned by a
// probe in child processes; what it finds goes into the instrument and effect lists, from there to
// the writer service and into the dialog's tree. Some tests skip the scan and put records into the
// lists directly. The folder chooser and the auto-check setting are plain fields here, which the
// dialog reaches through its services. A test must set up lists and folders before it makes the
// dialog if opening is to see them, since opening can itself start a scan.
class PluginSettings : public ::testing::Test {
protected:
    // The engine's services: the probe child, the test's folders file, and the
    // lists it writes kept by the test.
    CVstManager::Services Services() {
        CVstManager::Services services = nvtest::EngineServices(m_system, m_tracks);
        // Each library is loaded in a child process, so one that crashes or hangs ends its child
        // and not the test.
        services.probe = ProbeInChildren(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)));
        services.foldersPath = FoldersPath();
        services.writePluginList = [this](const PluginLists& lists) {
            // The lists come by reference and are copied, so a test can look at them after the
            // scan is over. Returning true reports the write as done.
            m_written = lists;
            return true;
        };
        return services;
    }
    // Whatever folders loading yields are removed again, so a scan sees only the folders the test
    // adds and not the plug-ins that happen to be installed.
    PluginSettings() {
        m_engine = std::make_unique<CVstManager>(Services());
        m_engine->Plugins().LoadPluginFolders();
        // Loops over a copy, because removing a folder changes the engine's own list during the
        // loop.
        for (const QString& folder : std::vector<QString>(m_engine->Plugins().GetPluginFolders()))
            m_engine->Plugins().RemovePluginFolder(folder);
    }
    // The same path on every call, so a second engine made in the same test reads the file that
    // the first one wrote.
    QString FoldersPath() const { return QString::fromStdString((m_scratch.Path() / "NvVst.nvvs").string()); }

    // The lambdas read the fields when they are called, not when the dialog is made, so a test can
    // change the chosen folder while the dialog is open. The dialog is shown before it is
    // returned, so the work done at opening has already happened when the caller goes on.
    std::unique_ptr<CVstPluginSettingDlg> MakeDialog() {
        CVstPluginSettingDlg::Services services;
        services.engine = m_engine.get();
        services.chooseFolder = [this](QWidget*) { return m_chosen; };
        services.autoCheck = [this] { return m_autoCheck; };
        services.saveAutoCheck = [this](int value) {
            m_autoCheck = value;
            ++m_saves;
        };
        auto dialog = std::make_unique<CVstPluginSettingDlg>(std::move(services));
        dialog->show();
        return dialog;
    }
    QStringList FolderRows(const CVstPluginSettingDlg& dialog) const {
        QStringList rows;
        for (int i = 0; i < dialog.Folders().count(); ++i)
            rows << dialog.Folders().item(i)->text();
        return rows;
    }
    // A folder of links to installed plug-ins.
    QString MakeFolder(const std::vector<const char*>& plugins) {
        const fs::path folder = m_scratch.Path() / "plugins";
        fs::create_directories(folder);
        // The links keep the file names of their targets. The folder has a fixed name, so a second
        // call in one test with the same plug-in would throw, as the link exists already.
        for (const char* plugin : plugins)
            fs::create_symlink(plugin, folder / fs::path(plugin).filename());
        return QString::fromStdString(folder.string());
    }

    // Declared ahead of the engine, like the wave system and the track slots, so that they exist
    // when it is built and are still there when it is destroyed.
    nvtest::CScratchFolder m_scratch;
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    std::unique_ptr<CVstManager> m_engine;
    // What the folder chooser returns; empty, as at the start, it is a cancelled choice.
    QString m_chosen;
    int m_autoCheck = 1;
    int m_saves = 0;
    PluginLists m_written;
};

TEST_F(PluginSettings, FoldersAreAddedOnceInAnyCaseAndDeletedOnlyWhenSelected) {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("音色库插件设置"));
    struct Case {
        const char* chosen;
        QStringList rows;
    };
    // The cases build on each other in one dialog. The second differs from the first only in case
    // and adds nothing, so the first spelling stays; the empty path is a cancelled choice; the
    // last one is new and goes to the end.
    const Case cases[] = {
        {"c:\\vst", {QStringLiteral("c:\\vst")}},
        {"C:\\VST", {QStringLiteral("c:\\vst")}},
        {"", {QStringLiteral("c:\\vst")}},
        {"/usr/lib/vst", {QStringLiteral("c:\\vst"), QStringLiteral("/usr/lib/vst")}},
    };
    for (const Case& c : cases) {
        m_chosen = QString::fromUtf8(c.chosen);
        dialog->OnAdd();
        EXPECT_EQ(FolderRows(*dialog), c.rows) << c.chosen;
    }
    // Adding a folder may leave a row selected, so the selection is cleared before deleting
    // without one is tried.
    dialog->Folders().clearSelection();
    dialog->OnDelete();
    EXPECT_EQ(m_engine->Plugins().GetPluginFolders().size(), 2u) << "nothing selected, nothing deleted";
    dialog->Folders().setCurrentRow(0);
    dialog->OnDelete();
    EXPECT_EQ(FolderRows(*dialog), QStringList{QStringLiteral("/usr/lib/vst")});
}

TEST_F(PluginSettings, InstrumentsComeFirstAndEachListIsNumberedFromOne) {
    for (const char* path : {nvtest::kNekobi, nvtest::kKars, nvtest::kMaFreeverb, nvtest::kPingPongPan,
                             nvtest::kDragonflyRoom})
        ASSERT_TRUE(m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(path), 1)) << path;
    // Both sizes are asserted because the loop below indexes the lists by row: two instruments and
    // three effects make the five rows.
    ASSERT_EQ(m_engine->InstrumentList().size(), 2u);
    ASSERT_EQ(m_engine->EffectList().size(), 3u);
    auto dialog = MakeDialog();
    QTreeWidget& plugins = dialog->Plugins();
    ASSERT_EQ(plugins.topLevelItemCount(), 5);
    const char* const numbers[] = {"01: ", "02: ", "01: ", "02: ", "03: "};
    for (int row = 0; row < 5; ++row) {
        const QTreeWidgetItem& item = *plugins.topLevelItem(row);
        const bool instrument = row < 2;
        // Rows 0 and 1 are the instruments. The effects follow, so their index is the row less
        // two: row 4 is effect 2, numbered 03.
        const VstPluginInfo& info = instrument ? m_engine->InstrumentList()[static_cast<std::size_t>(row)]
                                               : m_engine->EffectList()[static_cast<std::size_t>(row - 2)];
        EXPECT_EQ(item.text(0), QString::fromUtf8(numbers[row]) + info.pluginname) << row;
        EXPECT_EQ(item.text(1), QString::fromUtf8(instrument ? "插件乐器" : "效果器")) << row;
        EXPECT_EQ(item.text(2), info.pathname) << row;
    }
    EXPECT_EQ(plugins.headerItem()->text(2), QString::fromUtf8("路径"));
    EXPECT_EQ(plugins.columnWidth(0), CVstPluginSettingDlg::kNameWidth);
}

// The track form's selectors, filled whenever the engine tells that its lists
// changed; the dialog tells it when it opens.
TEST_F(PluginSettings, SelectorsOfferNoPluginThenEachListNumberedFromOne) {
    for (const char* path : {nvtest::kNekobi, nvtest::kKars, nvtest::kMaFreeverb, nvtest::kPingPongPan})
        ASSERT_TRUE(m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(path), 1)) << path;
    QComboBox instruments;
    QComboBox effects;
    // An entry from before the filling, which must be gone afterwards: the selectors are filled
    // anew, not added to.
    instruments.addItem(QStringLiteral("stale"));
    // The null stands for a selector that is not there. It must be passed over, and the one behind
    // it must still be filled with the effects.
    const std::vector<QComboBox*> selectors{&instruments, nullptr, &effects};
    m_engine->Plugins().SetListsChanged([&] { FillPluginSelectors(selectors, *m_engine); });
    auto dialog = MakeDialog();
    const auto items = [](const QComboBox& combo) {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    };
    // Entry 0 means no plug-in, so list index i is offered as i + 1: the first instrument is shown
    // as "1: ". The number has no leading zero here, unlike in the dialog's list.
    const auto named = [](const std::vector<VstPluginInfo>& list, std::size_t i) {
        return QString::asprintf("%d: ", static_cast<int>(i + 1)) + list[i].pluginname;
    };
    const std::vector<VstPluginInfo>& effectList = m_engine->EffectList();
    EXPECT_EQ(items(instruments), (QStringList{QStringLiteral("0: ") + g_LangTexts().Row(CLangTexts::kGeneralMidiRow), named(m_engine->InstrumentList(), 0),
                                               named(m_engine->InstrumentList(), 1)}));
    EXPECT_EQ(items(effects), (QStringList{QStringLiteral("0: ") + g_LangTexts().Row(CLangTexts::kNoEffectRow), named(effectList, 0), named(effectList, 1)}))
        << "every selector after the first offers the effects";
    EXPECT_EQ(instruments.currentIndex(), 0);
    EXPECT_EQ(effects.currentIndex(), 0);
}

TEST_F(PluginSettings, AnEmptyInstrumentListIsScannedWhenTheDialogOpens) {
    // One instrument and one effect. Nothing has been scanned yet, so the instrument list is empty
    // and opening the dialog has to fill both lists.
    m_engine->Plugins().AddPluginFolder(MakeFolder({nvtest::kKars, nvtest::kPingPongPan}));
    ASSERT_TRUE(m_engine->InstrumentList().empty());
    auto dialog = MakeDialog();
    ASSERT_EQ(m_engine->InstrumentList().size(), 1u);
    EXPECT_EQ(dialog->Plugins().topLevelItemCount(), 2);
}

TEST_F(PluginSettings, TheAutoCheckSettingOutsideItsRangeIsStoredAsZero) {
    struct Case {
        int stored;
        bool checked;
        int after;
        int saves;
    };
    // 5 and -1 lie outside the range and are stored as 0 with one save. 0, 1 and 2 are left as
    // they are without a save, and both 1 and 2 show the box checked, so merely opening the dialog
    // must not turn a 2 into a 1.
    for (const Case c : {Case{5, false, 0, 1}, Case{-1, false, 0, 1}, Case{1, true, 1, 0}, Case{2, true, 2, 0},
                         Case{0, false, 0, 0}}) {
        m_autoCheck = c.stored;
        m_saves = 0;
        auto dialog = MakeDialog();
        EXPECT_EQ(dialog->AutoCheck().isChecked(), c.checked) << c.stored;
        EXPECT_EQ(m_autoCheck, c.after) << c.stored;
        EXPECT_EQ(m_saves, c.saves) << c.stored;
    }
    // The last case left the setting at 0, so this dialog opens unchecked and one click stores 1.
    // The counter is set back after opening, so it counts the click alone.
    auto dialog = MakeDialog();
    m_saves = 0;
    dialog->AutoCheck().click();
    EXPECT_EQ(m_autoCheck, 1) << "a click is written at once";
    EXPECT_EQ(m_saves, 1);
}

TEST_F(PluginSettings, UpdatePluginsRescansOnAWorkerAndWritesBothFiles) {
    const QString folder = MakeFolder({nvtest::kKars, nvtest::kNekobi, nvtest::kMaFreeverb});
    // With one instrument recorded the list is not empty, so opening the dialog does not scan. The
    // scan then finds the same plug-in through its link; were the earlier record kept, there would
    // be three instruments and not two.
    ASSERT_TRUE(m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(nvtest::kKars), 1));
    auto dialog = MakeDialog();
    // Added only after the dialog is open, so that the folder is first scanned by the button.
    m_engine->Plugins().AddPluginFolder(folder);
    // The button is found by its object name. The results are checked right after the click, so
    // the click must not return before the worker has finished and the lists are in place.
    dialog->findChild<QPushButton*>(QStringLiteral("3234"))->click();
    EXPECT_EQ(m_engine->InstrumentList().size(), 2u) << "the earlier records of scans were replaced";
    EXPECT_EQ(m_engine->EffectList().size(), 1u);
    EXPECT_EQ(dialog->Plugins().topLevelItemCount(), 3);
    ASSERT_EQ(m_written.instruments.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(m_written.instruments[i].pathname, m_engine->InstrumentList()[i].pathname);

    // The folders file reads back as the engine's folders.
    CVstManager::Services services = nvtest::EngineServices(m_system, m_tracks);
    // A second engine with nothing in common with the first but this path, so equal folders can
    // only have come through the file.
    services.foldersPath = FoldersPath();
    CVstManager reader(std::move(services));
    reader.Plugins().LoadPluginFolders();
    EXPECT_EQ(reader.Plugins().GetPluginFolders(), m_engine->Plugins().GetPluginFolders());
}

// The start-up's scan and Update Plugins are one scan: a library slower than a
// first try is listed both times, one that crashes is reported both times, in
// the list below the plug-ins, greyed, with why.
TEST_F(PluginSettings, UpdatePluginsGivesTheStartUpsListsAndShowsWhatWasLeftOut) {
    const fs::path folder = m_scratch.Path() / "mixed";
    fs::create_directories(folder);
    // Each link gets the ending .so, which the expected paths below and the limit for the endless
    // library rely on.
    for (const char* name : {"nvfx_synth", "nvfx_double", "nvpf_crash", "nvpf_slow", "nvpf_endless"})
        fs::create_symlink(nvtest::FixturePlugin(name), folder / (std::string(name) + ".so"));
    CVstManager::Services services = Services();
    // The slow library's first try times out; a second try has a generous
    // limit, but for the endless library, which the test does not wait so long for.
    const int generousMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count());
    // The capture copies the child probe before the assignment replaces it, so the lambda calls
    // the real probe and not itself. For the endless library the limit is capped at 1500 ms: a
    // first try of 500 ms stays as it is, and only the long second one is cut short. The cancel
    // flag is passed on unchanged, so a scan can still be stopped.
    services.probe = [probe = services.probe](const std::string& path, int limitMs, const std::atomic<bool>* cancel) {
        return probe(path, path.ends_with("/nvpf_endless.so") ? std::min(limitMs, 1500) : limitMs, cancel);
    };
    services.scanRules = {.limitMs = 500, .aloneLimitMs = generousMs};
    // The services are handed over when an engine is built, so the changed probe and limits need a
    // new one. It starts with loaded folders again, which are emptied as in the fixture's
    // constructor.
    m_engine = std::make_unique<CVstManager>(std::move(services));
    m_engine->Plugins().LoadPluginFolders();
    for (const QString& old : std::vector<QString>(m_engine->Plugins().GetPluginFolders()))
        m_engine->Plugins().RemovePluginFolder(old);
    const QString path = QString::fromStdString(folder.string());
    // The folder has to be there before Init, which starts the scan this test is about.
    m_engine->Plugins().AddPluginFolder(path);
    m_engine->Init();

    // Opened at once, it waits for the start-up's scan.
    auto dialog = MakeDialog();
    // The scan is over once the dialog is open, so the lists can be compared below without any
    // further waiting.
    EXPECT_FALSE(m_engine->Plugins().IsListingPlugins());
    const auto paths = [](const std::vector<VstPluginInfo>& list) {
        QStringList names;
        for (const VstPluginInfo& info : list)
            names << info.pathname;
        return names;
    };
    // The slow library comes second among the instruments although it took another try. The lists
    // are compared whole, so an order that hung on which child finished first would fail.
    const QStringList instruments{path + "/nvfx_synth.so", path + "/nvpf_slow.so"};
    const QStringList effects{path + "/nvfx_double.so"};
    // The reason is kept with each path: the crash and the time-out have to stay apart, because
    // the dialog shows a different text for each.
    const std::vector<DroppedPlugin> dropped{{path + "/nvpf_crash.so", kProbeCrashed},
                                             {path + "/nvpf_endless.so", kProbeTimedOut}};
    EXPECT_EQ(paths(m_engine->InstrumentList()), instruments);
    EXPECT_EQ(paths(m_engine->EffectList()), effects);
    EXPECT_EQ(m_engine->Plugins().DroppedPlugins(), dropped);

    // Reads the tree anew on every call, so the same comparison serves after opening and again
    // after the update.
    const auto rows = [&dialog] {
        QStringList texts;
        for (int row = 0; row < dialog->Plugins().topLevelItemCount(); ++row) {
            const QTreeWidgetItem& item = *dialog->Plugins().topLevelItem(row);
            texts << item.text(0) + " | " + item.text(1) + " | " + item.text(2);
        }
        return texts;
    };
    // Two instruments, one effect and two left out. Those left out have no number, and the column
    // that otherwise holds the kind gives the reason.
    const QStringList shown{
        "01: nvfx_synth | 插件乐器 | " + path + "/nvfx_synth.so",
        "02: nvpf_slow | 插件乐器 | " + path + "/nvpf_slow.so",
        "01: nvfx_double | 效果器 | " + path + "/nvfx_double.so",
        "nvpf_crash | 检测时崩溃 | " + path + "/nvpf_crash.so",
        "nvpf_endless | 检测超时 | " + path + "/nvpf_endless.so",
    };
    EXPECT_EQ(rows(), shown);
    // Row 3 is the first one left out, after two instruments and one effect. Its colour is
    // compared with that of row 0, a listed plug-in, so the check does not depend on a particular
    // shade of grey.
    const QTreeWidgetItem& left = *dialog->Plugins().topLevelItem(3);
    EXPECT_TRUE(left.toolTip(1).startsWith(QString::fromUtf8("未列入"))) << left.toolTip(1).toStdString();
    EXPECT_NE(left.foreground(0), dialog->Plugins().topLevelItem(0)->foreground(0)) << "greyed";

    // The second scan runs with the same folder and limits and must give the same lists, reasons
    // and rows; anything kept from the first scan would show up here as a doubled entry.
    dialog->findChild<QPushButton*>(QStringLiteral("3234"))->click();
    EXPECT_EQ(paths(m_engine->InstrumentList()), instruments);
    EXPECT_EQ(paths(m_engine->EffectList()), effects);
    EXPECT_EQ(m_engine->Plugins().DroppedPlugins(), dropped);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(paths(m_written.instruments), instruments);
}

TEST(VstStParamCtrl, TheSampleOrTheFacesName) {
    CVstStParamCtrl control;
    QFont font(QStringLiteral("DejaVu Sans"));
    // The flag picks the text: true shows the fixed sample digits, false the name of the face.
    // QFont::family returns the name that was asked for, so the test also passes where that font
    // is not installed.
    control.SetSampleFont(font, true);
    EXPECT_EQ(control.Text(), QStringLiteral("1234567"));
    control.SetSampleFont(font, false);
    EXPECT_EQ(control.Text(), font.family());
}

} // namespace
