// The plug-in window over the engine and real plug-ins. The suite runs twice:
// on the offscreen platform, where no editor can be shown, and under Xvfb on
// the xcb platform, where the editors are embedded.
#include "app/plugins/BankFileDialogs.h"
#include "app/plugins/EffectWnd.h"
#include "app/plugins/VstEffWndDlg.h"
#include "audio/PluginProbeRunner.h"
#include "audio/SmpEffect.h"
#include "audio/VstManager.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TreePaths.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#ifdef NV_X11_TESTS
#include <X11/Xlib.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Drives the plug-in window with real plug-ins loaded by a real engine, while the audio system,
// file chooser and message boxes are scripted. Most tests first load a plug-in into a slot of
// track 1, then show that slot in the window and check its texts, its geometry and the calls the
// plug-in counted. The slot objects are shared: the engine loads into them, the window looks them
// up, and program choices are written back to them. Where an editor matters, the expected counts
// depend on the platform, so one test body serves both runs.
const std::string kEditorFixturePath = nvtest::BuildPath(NV_TEST_PLUGIN_DIR "/nved_editor.so");
// Points into the string above, which therefore has to be defined first and never modified.
const char* const kEditorFixture = kEditorFixturePath.c_str();

// The fixture's counts.
enum Count { kOpens = 0, kCloses = 1, kIdles = 2, kParented = 3 };

// The counters are read as plug-in parameters, so the enum's values are parameter indices and must
// match the order in the fixture. A missing plug-in gives -1, which equals no expected count, so a
// comparison with 0 or 1 fails instead of crashing.
float CountOf(CSmpEffect* plugin, Count count) {
    return plugin == nullptr ? -1.0f : plugin->GetAEffect()->getParameter(plugin->GetAEffect(), count);
}

bool OnXcb() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Owns three tracks, the engine and one window for each test. The services hold raw pointers and
// lambdas that capture the fixture, so everything they reach has to outlive the window and the
// engine.
class PluginWindow : public ::testing::Test {
protected:
    PluginWindow() {
        for (int i = 0; i < 3; ++i)
            m_tracks.push_back(std::make_unique<CTrackPluginSlots>());
        CVstManager::Services services = nvtest::EngineServices(m_system, m_tracks);
        services.probe = ProbeInChildren(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)));
        // The lambda is made before the engine exists. It reads m_engine only when an editor
        // window is asked for, by which time the pointer has been set.
        services.makeEditorWindow = [this] {
            return std::make_unique<CModalEditorWindow>(*m_engine, nullptr, nullptr);
        };
        m_engine = std::make_unique<CVstManager>(std::move(services));
        for (const char* path : {nvtest::kNekobi, nvtest::kKars, kEditorFixture, nvtest::kPingPongPan})
            EXPECT_TRUE(m_engine->Plugins().AddScannedPlugin(QString::fromUtf8(path), 1)) << path;
        CVstEffWndDlg::Services windowServices;
        windowServices.engine = m_engine.get();
        // A track outside 0..2 gives null instead of failing, so track 7 can be used below as a
        // track that does not exist.
        windowServices.trackSlots = [this](int track) {
            return track >= 0 && track < static_cast<int>(m_tracks.size()) ? m_tracks[static_cast<std::size_t>(track)].get()
                                                                            : nullptr;
        };
        windowServices.bankFiles = &m_files;
        // Channels count from 0 here and from 1 on screen: 4 is shown as "Track channel: 5".
        windowServices.currentChannel = [] { return 4; };
        // Writes the chosen program into the slot itself, where the tests read it back to see
        // which choices were kept.
        windowServices.storeProgram = [this](int track, int slot, int program) {
            m_tracks.at(static_cast<std::size_t>(track))->GetSlot(slot).program = program;
        };
        m_window = std::make_unique<CVstEffWndDlg>(std::move(windowServices));
    }
    ~PluginWindow() override {
        // The window goes before the engine it points to. The explicit reset is also needed for
        // m_files: it is declared after m_window, so it would otherwise be destroyed while the
        // window still held its address.
        m_window.reset();
        // Done in the body, while the tracks and the wave system are still alive; the members are
        // destroyed only afterwards.
        m_engine->UnloadAllPlugins();
    }

    // The result is a position in the list passed in and means nothing in another list. A missing
    // path marks the test as failed but still returns 0, so the caller goes on with the first
    // entry.
    int Index(const std::vector<VstPluginInfo>& list, const char* path) const {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].pathname == QString::fromUtf8(path))
                return static_cast<int>(i);
        ADD_FAILURE() << path << " is not listed";
        return 0;
    }
    // Chooses the plug-in for the slot of track 1 and gives back the loaded plug-in.
    CSmpEffect* Choose(int slot, const char* path) {
        // Slot 0 takes its plug-in from the instrument list and the other slots from the effect
        // list, so the index has to be looked up in the matching one.
        const std::vector<VstPluginInfo>& list = slot == 0 ? m_engine->InstrumentList() : m_engine->EffectList();
        CTrackPluginSlots& places = *m_tracks[1];
        // An empty result means the plug-in was set; a value counts as a failure.
        EXPECT_FALSE(places.SetPlugin(slot, Index(list, path), *m_engine).has_value());
        return places.GetSlotEffect(slot, *m_engine);
    }

    // Declared first, so the variable is set before the wave system and the engine are made and
    // stays in place until they are gone.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    // Held by pointer, so each track's slots keep their address while the vector grows.
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    std::unique_ptr<CVstManager> m_engine;
    std::unique_ptr<CVstEffWndDlg> m_window;
    nvtest::CScriptedFileChooser m_files;
};

// The band over the editor in each language of the interface, every control
// wide enough for its text.
TEST_F(PluginWindow, TheBandSpeaksTheInterfacesLanguage) {
    struct Case {
        std::int32_t language;
        const char* label;
        const char* read;
        const char* write;
        const char* channel;
        const char* noPrograms;
    };
    const Case cases[] = {
        {CLangTexts::kEnglish, "Instrument:", "Read", "Write", "Track channel: 5", "See the plug-in's own instruments"},
        {CLangTexts::kTraditionalChinese, "樂器:", "讀", "寫", "當前音軌通道為:5", "見插件對應的樂器"},
        {CLangTexts::kSimplifiedChinese, "乐器:", "读", "写", "当前音轨通道为:5", "见插件对应的乐器"},
    };
    // Kars is used because it has no programs, which makes the program list show its translated
    // hint as the first item.
    Choose(0, nvtest::kKars);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the window is built, so this covers the texts given at
        // construction; a switch under an open window has its own test. The setting is global and
        // outlives the test. Simplified Chinese comes last here, and a later test expects Chinese
        // channel text without choosing a language.
        g_LangTexts().SetLanguage(c.language);
        CVstEffWndDlg::Services services;
        services.engine = m_engine.get();
        services.trackSlots = [this](int track) { return m_tracks.at(static_cast<std::size_t>(track)).get(); };
        services.currentChannel = [] { return 4; };
        CVstEffWndDlg window(std::move(services));
        window.ShowPluginWindow(1, 0, CVstEffWndDlg::kShow, 0);
        ASSERT_TRUE(nvtest::WaitFor([&window] { return window.isVisible(); }));
        const auto* label = window.findChild<QLabel*>(QString::number(CVstEffWndDlg::kLabel));
        const auto* read = window.findChild<QPushButton*>(QString::number(CVstEffWndDlg::kLoadBank));
        const auto* write = window.findChild<QPushButton*>(QString::number(CVstEffWndDlg::kSaveBank));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(read->text(), QString::fromUtf8(c.read));
        EXPECT_EQ(write->text(), QString::fromUtf8(c.write));
        EXPECT_EQ(window.ChannelText().text(), QString::fromUtf8(c.channel));
        EXPECT_EQ(window.Programs().itemText(0), QString::fromUtf8(c.noPrograms)) << "Kars has no programs";
        // A control passes when its preferred width fits its actual width and its right edge lies
        // inside the window, so a longer translation that is cut off or pushed out fails here.
        for (const QWidget* control : std::initializer_list<const QWidget*>{label, read, write, &window.ChannelText()}) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
            EXPECT_LE(control->geometry().right(), window.width()) << control->objectName().toStdString();
        }
        // Hides the window and lets go of the plug-in before this local window is destroyed and
        // the next language shows the same slot.
        window.ShowPluginWindow(1, 0, 0, 1);
    }
}

// A window already showing a plug-in follows a switch of the language and
// keeps naming the plug-in.
TEST_F(PluginWindow, AShownPlugInFollowsALanguageSwitch) {
    Choose(0, nvtest::kKars);
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    m_window->ShowPluginWindow(1, 0, CVstEffWndDlg::kShow, 0);
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_window->isVisible(); }));
    const QString title = m_window->windowTitle();
    EXPECT_EQ(m_window->ChannelText().text(), QStringLiteral("Track channel: 5"));
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // The frame's tool window puts its own caption back first.
    m_window->setWindowTitle(QStringLiteral("VST 插件"));
    // The caption was overwritten just before, so the title matches again only if this call
    // restores the plug-in's name as well as translating the band.
    m_window->ApplyUiTexts();
    EXPECT_EQ(m_window->windowTitle(), title);
    EXPECT_EQ(m_window->ChannelText().text(), QString::fromUtf8("当前音轨通道为:5"));
    EXPECT_EQ(m_window->Programs().itemText(0), QString::fromUtf8("见插件对应的乐器"));
    EXPECT_EQ(m_window->findChild<QPushButton*>(QString::number(CVstEffWndDlg::kLoadBank))->text(), QString::fromUtf8("读"));
}

TEST_F(PluginWindow, AnEditorGetsItsMinimumSizeAndKeepsIdlingWhenTheWindowIsHidden) {
    CSmpEffect* editor = Choose(1, kEditorFixture);
    ASSERT_NE(editor, nullptr);
    // Stored before the window is shown, so showing has to carry the program both to the list and
    // to the plug-in; the two are checked separately below.
    m_tracks[1]->GetSlot(1).program = 3;
    m_window->ShowPluginWindow(1, 1, CVstEffWndDlg::kShow, 0);
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_window->isVisible(); }));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("nved_editor"));
    EXPECT_EQ(m_window->EditorPlugin(), editor);
    EXPECT_EQ(m_window->Programs().count(), 4);
    EXPECT_EQ(m_window->Programs().currentIndex(), 3) << "the slot's program";
    EXPECT_EQ(editor->Dispatcher(vst2::effGetProgram), 3);
    EXPECT_EQ(m_window->ChannelText().text(), QString::fromUtf8("当前音轨通道为:5"));
    if (!OnXcb()) {
        EXPECT_FALSE(m_window->IsEditorEmbedded());
        EXPECT_EQ(CountOf(editor, kOpens), 0.0f) << "no editor without a display server's window";
        // Closing reports 1 for the shown plug-in even though no editor was opened, and the
        // plug-in must not receive a close without an earlier open.
        EXPECT_EQ(m_window->CloseEditor(), 1);
        EXPECT_EQ(CountOf(editor, kCloses), 0.0f);
        return;
    }
    EXPECT_TRUE(m_window->IsEditorEmbedded());
    EXPECT_EQ(CountOf(editor, kOpens), 1.0f);
    EXPECT_EQ(CountOf(editor, kParented), 1.0f);
    // 150 by 80 grows to the least editor size, under the band.
    EXPECT_EQ(m_window->EditorHost().size(), QSize(200, 100));
    EXPECT_EQ(m_window->EditorHost().pos(), QPoint(0, CVstEffWndDlg::kBandHeight));
    // The window holds the editor and the whole band above it.
    EXPECT_EQ(m_window->height(), 100 + CVstEffWndDlg::kBandHeight);
    EXPECT_GE(m_window->width(), 200);
    EXPECT_LE(m_window->findChild<QPushButton*>(QString::number(CVstEffWndDlg::kSaveBank))->geometry().right(),
              m_window->width());
    // Two idles rather than one show that the timer repeats.
    ASSERT_TRUE(nvtest::WaitFor([editor] { return CountOf(editor, kIdles) >= 2.0f; }));

    m_window->reject();
    EXPECT_FALSE(m_window->isVisible());
    // Taken after hiding, so idles counted while the window was visible cannot satisfy the wait
    // that follows.
    const float idles = CountOf(editor, kIdles);
    EXPECT_TRUE(nvtest::WaitFor([editor, idles] { return CountOf(editor, kIdles) >= idles + 2.0f; }))
        << "a hidden window's editor stays open and idles";
    EXPECT_EQ(CountOf(editor, kCloses), 0.0f);
    EXPECT_EQ(m_window->CloseEditor(), 1);
    EXPECT_EQ(CountOf(editor, kCloses), 1.0f);
    // The second close finds nothing left and returns 0; the close count of 1 above belongs to the
    // first call.
    EXPECT_EQ(m_window->CloseEditor(), 0);
    EXPECT_FALSE(m_window->IsIdling());
}

TEST_F(PluginWindow, ARefusedProgramKeepsTheStoredOne) {
    CSmpEffect* editor = Choose(2, kEditorFixture);
    ASSERT_NE(editor, nullptr);
    m_window->ShowPluginWindow(1, 2, CVstEffWndDlg::kShow, 0);
    struct Case {
        int chosen;
        int stored;
    };
    // The fixture refuses program 2. The stored value goes from 1, stays 1 after the refused 2,
    // then becomes 3 and finally 0, so a refusal neither stores the choice nor blocks later ones.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{0, 0}}) {
        m_window->OnProgramChosen(c.chosen);
        EXPECT_EQ(m_tracks[1]->GetSlot(2).program, c.stored) << c.chosen;
    }
    // Controls are found by object name, which is their control number written as text.
    m_window->findChild<QPushButton*>(QStringLiteral("3224"))->click();
    EXPECT_EQ(m_files.Asked(), 1) << "the read button asks for a bank file";
    EXPECT_TRUE(m_files.LastName().isEmpty());
    m_window->findChild<QPushButton*>(QStringLiteral("3225"))->click();
    EXPECT_EQ(m_files.Asked(), 2) << "the write button asks where to save";
    EXPECT_EQ(m_files.LastFilter(), BankFileFilter());
}

// A file that holds no bank, read into the shown slot's plug-in: the window
// tells it in the interface language.
TEST_F(PluginWindow, ABankThatCannotBeReadIsToldInTheInterfacesLanguage) {
    ASSERT_NE(Choose(1, kEditorFixture), nullptr);
    m_window->ShowPluginWindow(1, 1, CVstEffWndDlg::kShow, 0);
    const std::filesystem::path notABank = nvtest::CScratchFolder::ForRunningTest("", ".fxb");
    std::ofstream(notABank, std::ios::binary) << "not a bank";
    struct Case {
        std::int32_t language;
        const char* text;
    };
    const Case cases[] = {
        {CLangTexts::kEnglish, "Bank could not be loaded"},
        {CLangTexts::kTraditionalChinese, "無法載入音色庫"},
        {CLangTexts::kSimplifiedChinese, "无法载入音色库"},
    };
    // Has to exist before the first click, so the error boxes are recorded here and their text can
    // be compared.
    nvtest::CScriptedMessageBoxes boxes;
    for (const Case& c : cases) {
        // Only the global language changes and the open window is not told, so the message has to
        // be looked up at the moment the error is shown.
        g_LangTexts().SetLanguage(c.language);
        // One path is queued for each click, since each click asks the chooser once.
        m_files.Queue(QFile::decodeName(notABank.string().c_str()));
        m_window->findChild<QPushButton*>(QString::number(CVstEffWndDlg::kLoadBank))->click();
        // Stops the test when no box appeared, because calling back() on an empty list is
        // undefined.
        ASSERT_FALSE(boxes.Shown().empty()) << c.text;
        EXPECT_EQ(boxes.Shown().back().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Shown().back().icon, platform::MsgIcon::Error);
    }
    // Three clicks must give exactly three boxes; a second box for one failure would pass the
    // checks inside the loop.
    EXPECT_EQ(boxes.Shown().size(), std::size(cases));
    std::filesystem::remove(notABank);
}

TEST_F(PluginWindow, AnotherSlotOfTheTrackClosesTheEditorAndTheSameSlotKeepsIt) {
    CSmpEffect* first = Choose(1, kEditorFixture);
    CSmpEffect* second = Choose(2, kEditorFixture);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both slots load the same library, so they must yield separate instances; otherwise the open
    // and close counts of one slot would mix with the other's.
    ASSERT_NE(first, second);
    // The number of opens or closes expected for one editor: 1 where editors are embedded and 0
    // offscreen.
    const float embedded = OnXcb() ? 1.0f : 0.0f;
    m_window->ShowPluginWindow(1, 1, CVstEffWndDlg::kShow, 0);
    m_window->ShowPluginWindow(1, 2, CVstEffWndDlg::kShow, 0);
    EXPECT_EQ(CountOf(first, kOpens), embedded);
    EXPECT_EQ(CountOf(first, kCloses), embedded);
    EXPECT_EQ(m_window->EditorPlugin(), second);
    m_window->ShowPluginWindow(1, 2, CVstEffWndDlg::kShow, 0);
    EXPECT_EQ(CountOf(second, kOpens), embedded) << "the same slot keeps its editor";
    EXPECT_EQ(CountOf(second, kCloses), 0.0f);

    // Hidden for another track: the editor stays; closed before a slot changes.
    m_window->ShowPluginWindow(1, 2, 0, 0);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->EditorPlugin(), second);
    // Only the last argument differs from the call before: with 0 the hidden window kept its
    // plug-in, with 1 it lets go of it and closes the editor.
    m_window->ShowPluginWindow(1, 2, 0, 1);
    EXPECT_EQ(m_window->EditorPlugin(), nullptr);
    EXPECT_EQ(CountOf(second, kCloses), embedded);
}

TEST_F(PluginWindow, ASlotWithoutAPluginShowsWhatTheWindowShowed) {
    struct Case {
        int track;
        int slot;
    };
    // Nothing is loaded in this test, so the first three pairs are empty slots of existing tracks,
    // while track 7 has no slots at all. Each must give 0 and leave the window without a plug-in.
    for (const Case c : {Case{1, 0}, Case{1, 4}, Case{2, 0}, Case{7, 0}}) {
        EXPECT_EQ(m_window->OpenSlotEditor(c.track, c.slot), 0) << c.track << "/" << c.slot;
        EXPECT_EQ(m_window->EditorPlugin(), nullptr);
    }
    // Showing an empty slot still brings up the window, with its default caption and the
    // placeholder programs 1 to 3.
    m_window->ShowPluginWindow(1, 3, CVstEffWndDlg::kShow, 0);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->windowTitle(), QString::fromUtf8("VST 插件"));
    QStringList items;
    for (int i = 0; i < m_window->Programs().count(); ++i)
        items << m_window->Programs().itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// The slot's plug-in goes while its editor is open: the window never calls it again.
TEST_F(PluginWindow, AnUnloadedPluginIsNeverCalledByTheWindow) {
    ASSERT_NE(Choose(1, kEditorFixture), nullptr);
    m_window->ShowPluginWindow(1, 1, CVstEffWndDlg::kShow, 0);
    // Index -1 empties the slot, behind the window's back.
    m_tracks[1]->SetPlugin(1, -1, *m_engine);
    EXPECT_EQ(m_window->EditorPlugin(), nullptr);
    // The timer and program handlers are called directly, as a late event would do; with a stale
    // pointer they would reach into the unloaded plug-in.
    m_window->OnIdleTimer();
    m_window->OnProgramChosen(1);
    // Still 1 although the plug-in is gone, so the result does not tell whether a plug-in was
    // there to be closed.
    EXPECT_EQ(m_window->CloseEditor(), 1);
}

TEST_F(PluginWindow, APluginsOwnEditorIsEmbeddedAtItsReportedSize) {
    CSmpEffect* nekobi = Choose(0, nvtest::kNekobi);
    ASSERT_NE(nekobi, nullptr);
    m_window->ShowPluginWindow(1, 0, CVstEffWndDlg::kShow, 0);
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_window->isVisible(); }));
    EXPECT_EQ(m_window->EditorPlugin(), nekobi);
    if (!OnXcb()) {
        EXPECT_FALSE(m_window->IsEditorEmbedded());
        // With no editor embedded the host keeps this small size; the 200 by 100 minimum is not
        // applied.
        EXPECT_EQ(m_window->EditorHost().size(), QSize(20, 20));
        return;
    }
    vst2::ERect* rect = nullptr;
    // The plug-in hands back a pointer to its own rectangle, so nothing is freed here.
    nekobi->Dispatcher(vst2::effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    const QSize reported(rect->right - rect->left, rect->bottom - rect->top);
    // The minimum applies to each side separately: a reported 150 by 300 would give 200 by 300.
    const QSize editor(std::max(reported.width(), 200), std::max(reported.height(), 100));
    EXPECT_EQ(m_window->EditorHost().size(), editor);
    EXPECT_EQ(m_window->size(), editor + QSize(0, CVstEffWndDlg::kBandHeight));
#ifdef NV_X11_TESTS
    // The plug-in's own window, a mapped child of the editor host.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto host = static_cast<Window>(m_window->EditorHost().winId());
    QSize child;
    // Polled, because the plug-in's window may be mapped some time after the editor was opened.
    const bool mapped = nvtest::WaitFor([&] {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, host, &root, &parent, &children, &count) == 0)
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            // The first viewable child is taken and its size kept; children not yet mapped are
            // passed over until a later poll.
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                child = QSize(attributes.width, attributes.height);
                found = true;
            }
        }
        // Xlib allocates the child list on every query, so each poll frees its own; a host without
        // children gives null.
        if (children != nullptr)
            XFree(children);
        return found;
    });
    XCloseDisplay(display);
    EXPECT_TRUE(mapped) << "the editor's window is a mapped child of the host";
    // Compared with the reported size, not the enlarged one: the host may grow to the minimum, but
    // the plug-in's own window keeps its size.
    EXPECT_EQ(child, reported);
#endif
    EXPECT_EQ(m_window->CloseEditor(), 1);
}

TEST_F(PluginWindow, TheModalEditorRefusesAPluginWithoutAnEditor) {
    CSmpEffect* kars = Choose(0, nvtest::kKars);
    ASSERT_NE(kars, nullptr);
    // Guards the premise: if Kars had an editor, the refusal below would prove nothing.
    ASSERT_EQ(kars->GetAEffect()->flags & vst2::effFlagsHasEditor, 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CEffectWnd::ShowModalEditor(*kars, QStringLiteral("Kars"), OnXcb()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This plug does not have an editor!\n");
}

// The test panel's editor of the first loaded plug-in, closed once it idled.
TEST_F(PluginWindow, TheModalEditorIsCaptionedWithTheLoadedPluginsOwnEntryAndIdlesUntilClosed) {
    CSmpEffect* editor = Choose(1, kEditorFixture);
    ASSERT_NE(editor, nullptr);
    // The editor is opened below by loaded index 0, so the fixture plug-in has to be the one
    // loaded there. Index 0 of the instrument list is a different plug-in, which is how a caption
    // taken from the wrong list shows up.
    ASSERT_EQ(m_tracks[1]->GetSlot(1).loadedIndex, 0);
    QString caption;
    QTimer closer;
    closer.setInterval(10);
    // Showing the editor blocks in a modal loop, so the window can only be closed from a timer
    // running inside it. Ticks before the dialog is up do nothing. Offscreen the first tick that
    // finds it closes it; on xcb it stays until the plug-in has idled twice.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        caption = modal->windowTitle();
        if (!OnXcb() || CountOf(editor, kIdles) >= 2.0f)
            modal->close();
    });
    // Started before the blocking call, which would otherwise never return.
    closer.start();
    testing::internal::CaptureStdout();
    m_engine->TestOps().ShowEffectEditor(0);
    const std::string traces = testing::internal::GetCapturedStdout();
    closer.stop();
    EXPECT_EQ(caption, QStringLiteral("nved_editor")) << "not the instrument list's entry at the loaded index";
    if (OnXcb()) {
        // The exact text also fixes the order: the editor is opened before its rectangle is asked
        // for, and closed last.
        EXPECT_EQ(traces, "HOST> Open editor...\nHOST> Get editor rect..\nHOST> Close editor..\n");
        EXPECT_EQ(CountOf(editor, kOpens), 1.0f);
        EXPECT_EQ(CountOf(editor, kCloses), 1.0f);
        EXPECT_GE(CountOf(editor, kIdles), 2.0f);
    } else {
        EXPECT_EQ(traces, "");
        EXPECT_EQ(CountOf(editor, kOpens), 0.0f);
    }
}

TEST(EffectWnd, TheFrameAddsItsBordersAndFormatsPercentages) {
    CSmpVSTHost host;
    CEffectWnd window(host);
    EXPECT_EQ(window.GetPlugin(), nullptr);
    window.SetPluginIndex(3);
    EXPECT_EQ(window.GetPlugin(), nullptr) << "no plug-in is loaded";
    // Must do nothing when no plug-in is loaded.
    window.IdleEditor();
    // The frame adds 8 to the width and 26 to the height: 150 by 80 becomes 158 by 106, and the
    // position is kept.
    EXPECT_EQ(window.ComputeWindowRect(QRect(5, 6, 150, 80)), QRect(5, 6, 158, 106));
    // Only the size is given, yet the editor is expected at 5, 6, the position from the call
    // above, so the order of these calls matters. The frame is again 8 and 26 larger: 308 by 226.
    window.ResizeEditor(300, 200);
    EXPECT_EQ(window.EditorRect(), QRect(5, 6, 300, 200));
    EXPECT_EQ(window.WindowRect(), QRect(5, 6, 308, 226));
    EXPECT_FALSE(window.IsAlwaysOnTop());
    EXPECT_EQ(window.KindLetter(), QStringLiteral("E"));
    window.show();
    window.close();
    EXPECT_TRUE(window.isHidden()) << "closing only hides";

    struct Case {
        float value;
        const char* text;
    };
    // Percentages are rounded to the nearest whole number with halves going up: 0.125 is 12.5 and
    // gives 13%, 0.004 is 0.4 and gives 0%, 0.996 is 99.6 and gives 100%.
    for (const Case c : {Case{0.0f, "0%"}, Case{0.5f, "50%"}, Case{0.125f, "13%"}, Case{1.0f, "100%"}, Case{0.004f, "0%"},
                         Case{0.996f, "100%"}})
        EXPECT_EQ(FormatPercentValue(c.value), QString::fromUtf8(c.text)) << c.value;

    CVstDefEditorCtrl control;
    EXPECT_EQ(control.IsOpened(), 0);
    EXPECT_EQ(control.Open(), 1);
    EXPECT_EQ(control.IsOpened(), 1);
}

} // namespace
