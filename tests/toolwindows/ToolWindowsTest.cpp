/*
 * Tests how a frame's tool windows are opened in groups, made when first asked for, shown, hidden
 * and restyled, and how the frame's window commands act on them and on the MDI child windows. The
 * first fixtures drive CToolWindows directly: opening a group only permits its windows, Get then
 * makes one, and Find just looks. The later fixtures add a real document, three MDI children and
 * CWindowCommands, which reads the current track, work mode and cursor tick from the one Global
 * instance. Because that state is shared by the whole process, the tests set the values they
 * depend on before running a command.
 */
#include "app/toolwindows/PatternSelectPanel.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/WindowCommands.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "shell/DocumentObserver.h"
#include "shell/SongDocument.h"
#include "shell/Global.h"
#include "platform/gdi/ColorRef.h"
#include "texts/LangTexts.h"

#include "shell/UserSettings.h"
#include "tests/support/DialogColorOwner.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/RecordedWindowLayer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Id = ToolWindowId;

// Reads the ids from the template table, so the tests that loop over them also cover a row added
// later. The table's order matters too: CreatedNumbers is compared with an ascending range.
std::vector<Id> AllIds() {
    std::vector<Id> ids;
    for (const ToolWindowTemplate& windowTemplate : kToolWindowTemplates)
        ids.push_back(windowTemplate.id);
    return ids;
}

// The tool windows that are now shown.
std::set<Id> ShownWindows(const CToolWindows& tools) {
    // Get makes a missing window if its group is open, so this check can itself create windows.
    // They come up hidden, which leaves the result right, but a test that counts windows made
    // should use Find or MadeCount instead.
    std::set<Id> shown;
    for (Id id : AllIds())
        if (tools.Get(id) != nullptr && tools.Get(id)->isVisible())
            shown.insert(id);
    return shown;
}

// The frame is declared before the tool windows that refer to it, so it is built first and
// destroyed last.
class ToolWindows : public ::testing::Test {
protected:
    // The numbers of the windows created so far.
    std::vector<int> CreatedNumbers() const {
        // Asking with Get is what makes the windows of the open groups, one after the other in
        // table order. The result therefore grows with each group opened, and a window of a closed
        // group stays null and is left out.
        std::vector<int> numbers;
        for (Id id : AllIds())
            if (m_tools.Get(id) != nullptr)
                numbers.push_back(static_cast<int>(id));
        return numbers;
    }
    // Opens the groups in the order the frame uses. No window exists yet after this; each one
    // appears at the first Get or ShowWindow for its id.
    void CreateAll() {
        m_tools.CreateFirstGroup();
        m_tools.CreateMiddleGroup();
        m_tools.CreatePluginNote();
        m_tools.CreateLastGroup();
    }

    nvtest::CDialogColorOwner<QMainWindow> m_frame{UserSettings{}.dialogColor};
    CToolWindows m_tools{m_frame};
};

// A change of skin reaches the windows when the frame applies its texts again,
// shown or hidden.
TEST_F(ToolWindows, ApplyingTheTextsAgainTakesTheDialogColour) {
    nvtest::CGlobalStateGuard guard;
    CreateAll();
    // Showing the transport panel also makes it, so it exists before the colour changes and
    // depends on ApplyTexts for the new one. The windows that the loop below asks for first are
    // made after the change and take the colour as they are made.
    m_tools.ShowWindow(Id::kTransportPanel, true);
    m_frame.colour = 0x00305070;
    m_tools.ApplyTexts();
    for (Id id : AllIds())
        EXPECT_EQ(m_tools.Get(id)->palette().color(QPalette::Window), ColorFromColorRef(0x00305070)) << int(id);
}

// The windows with a size key keep their size from one run to the next, held
// when the window goes with the frame; the others write nothing.
TEST_F(ToolWindows, KeyedWindowsKeepTheirSizeAcrossRuns) {
    // Clears what an earlier run may have stored, because the test compares the complete list of
    // keys further down.
    QSettings(QStringLiteral("notavera")).clear();
    {
        // Frame and tools are local to this block to play the first run. At its end the tools go
        // first and then the frame, which deletes its child windows; their sizes have to be stored
        // by then, as the settings are read straight after.
        QMainWindow frame;
        CToolWindows tools(frame);
        tools.CreateMiddleGroup();
        tools.CreateLastGroup();
        // Only the song list has a size key. The other two are resized in the same way to show
        // that they leave no entry.
        for (Id id : {Id::kSongList, Id::kMidiKeyboard, Id::kTransportPanel}) {
            tools.ShowWindow(id, true);
            tools.Get(id)->resize(640, 420);
            tools.ShowWindow(id, false);
        }
    }
    const QSettings settings(QStringLiteral("notavera"));
    // Three windows were resized but just two keys may exist, the width and height of dialog 342.
    // Comparing the whole list catches a stray key from the other windows.
    EXPECT_EQ(settings.allKeys(), (QStringList{"SongListDlg/dialog_342_cx", "SongListDlg/dialog_342_cy"}));
    EXPECT_EQ(settings.value("SongListDlg/dialog_342_cx").toInt(), 640);

    // The fixture's own frame plays the second run. Its song list is made here for the first time,
    // so the 640 by 420 can only come from the settings.
    CreateAll();
    m_tools.ShowWindow(Id::kSongList, true);
    EXPECT_EQ(m_tools.Get(Id::kSongList)->size(), QSize(640, 420));
}

// Both ends are included: Numbers(1, 2) gives 1 and 2. A last below first gives an empty list.
std::vector<int> Numbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

TEST_F(ToolWindows, GroupsAreCreatedInTheFramesOrderAndNothingShows) {
    m_frame.show();
    // Before a group is opened, Get returns null for its ids and makes nothing.
    EXPECT_TRUE(CreatedNumbers().empty());
    m_tools.CreateFirstGroup();
    // The groups divide the numbers into 1 to 2, 3 to 20, 21 alone and 22 to 26. Each check asks
    // for the full range so far, so a window that opened too early or too late shows up at once.
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 2));
    m_tools.CreateMiddleGroup();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 20));
    m_tools.CreatePluginNote();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 21));
    m_tools.CreateLastGroup();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 26));

    // The frame's children come in the order the windows were made.
    std::vector<int> childOrder;
    // The CreatedNumbers calls above made the windows group by group, so the frame's children
    // should run from 1 to 26 without a break.
    for (const CToolWindow* window : m_frame.findChildren<CToolWindow*>(Qt::FindDirectChildrenOnly))
        childOrder.push_back(window->Number());
    EXPECT_EQ(childOrder, Numbers(1, 26));

    EXPECT_TRUE(ShownWindows(m_tools).empty());
    // Qt sets WA_WState_ExplicitShowHide once a widget has been shown or hidden by a call. These
    // four are hidden by a call when made, while the others have had neither call, a difference
    // that isVisible alone does not reveal.
    const std::set<Id> hiddenExplicitly = {Id::kMidiKeyboard, Id::kIeEvent, Id::kKeybordInput, Id::kHelp};
    for (Id id : AllIds()) {
        const CToolWindow* window = m_tools.Get(id);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), &m_frame);
        EXPECT_EQ(window->testAttribute(Qt::WA_WState_ExplicitShowHide), hiddenExplicitly.count(id) == 1)
            << "window " << window->Number();
    }
    EXPECT_FALSE(m_tools.Get(Id::kMidiKeyboard)->ShownFlag());
}

// Opening a group twice must neither replace a window already made nor make the ones nobody has
// asked for.
TEST_F(ToolWindows, CreatingAGroupAgainKeepsItsWindows) {
    m_tools.CreateFirstGroup();
    CToolWindow* first = m_tools.Get(Id::kMeasureScaleSetting);
    m_tools.CreateFirstGroup();
    EXPECT_EQ(m_tools.Get(Id::kMeasureScaleSetting), first);
    EXPECT_EQ(m_frame.findChildren<CToolWindow*>().size(), 1) << "the group's other window is not asked for";
    // This check is what makes the group's second window. The count of 2 below thus comes from
    // Get, and the third CreateFirstGroup adds nothing to it.
    ASSERT_NE(m_tools.Get(Id::kStyleEditToolbar), nullptr);
    m_tools.CreateFirstGroup();
    EXPECT_EQ(m_frame.findChildren<CToolWindow*>().size(), 2);
}

// A window whose caption the text table holds takes it from there (the transport
// panel's template says only "Dialog"); the others keep their template's.
TEST_F(ToolWindows, CaptionsAndDialogsOfTheTemplates) {
    // A window takes its caption when it is made, so the language has to be set before the first
    // Get. The expected captions below are the Chinese ones.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    CreateAll();
    struct Case {
        Id id;
        int number;
        int dialog;
        QString caption;
    };
    const Case cases[] = {
        {Id::kMeasureScaleSetting, 1, 329, ""},
        {Id::kMidiKeyboard, 3, 297, "MIDI 键盘"},
        {Id::kChordSelect, 8, 327, "和弦选择(C调标记)"},
        {Id::kTransportPanel, 14, 415, "走带面板"},
        {Id::kMessageInfo, 21, 483, "正在加载VST插件音色。。。"},
        {Id::kSelTracks, 24, 205, "音轨显示选择"},
        {Id::kInputNoteMode, 25, 466, ""},
        {Id::kVstEffWnd, 26, 394, "VST 插件"},
    };
    for (const Case& c : cases) {
        const CToolWindow* window = m_tools.Get(c.id);
        EXPECT_EQ(window->Number(), c.number);
        EXPECT_EQ(window->DialogId(), c.dialog) << c.number;
        EXPECT_EQ(window->windowTitle(), c.caption) << c.number;
    }
    // A set drops duplicates, so it reaches the full window count only if no two templates share a
    // dialog number.
    std::set<int> dialogs;
    for (Id id : AllIds())
        dialogs.insert(m_tools.Get(id)->DialogId());
    EXPECT_EQ(dialogs.size(), static_cast<std::size_t>(kToolWindowCount)) << "every window has its own template";
}

TEST_F(ToolWindows, ClosingOnlyHides) {
    CreateAll();
    m_frame.show();
    CToolWindow* karaoke = m_tools.Get(Id::kKalaokCtrl);
    m_tools.ShowWindow(Id::kKalaokCtrl, true);
    EXPECT_TRUE(karaoke->isVisible());
    // close reports success although the window is only hidden. The pointer is compared afterwards
    // because Get would make a new window if the old one had been deleted, and a check for null
    // alone would miss that.
    EXPECT_TRUE(karaoke->close());
    EXPECT_FALSE(karaoke->isVisible());
    EXPECT_EQ(m_tools.Get(Id::kKalaokCtrl), karaoke) << "the window survives its close";

    m_tools.ShowWindow(Id::kKalaokCtrl, true);
    EXPECT_TRUE(karaoke->isVisible());
    m_tools.ShowWindow(Id::kKalaokCtrl, false);
    EXPECT_FALSE(karaoke->isVisible());
}

// ShowWindow changes the visibility of both windows, but the shown flag follows it only for the
// MIDI keyboard. The song list is on screen here and its flag still reads false.
TEST_F(ToolWindows, OnlyTheMidiKeyboardRemembersItsState) {
    CreateAll();
    m_tools.ShowWindow(Id::kMidiKeyboard, true);
    m_tools.ShowWindow(Id::kSongList, true);
    EXPECT_TRUE(m_tools.Get(Id::kMidiKeyboard)->ShownFlag());
    EXPECT_FALSE(m_tools.Get(Id::kSongList)->ShownFlag());
    m_tools.ShowWindow(Id::kMidiKeyboard, false);
    EXPECT_FALSE(m_tools.Get(Id::kMidiKeyboard)->ShownFlag());
}

TEST_F(ToolWindows, TwelveWindowsAreToolDialogs) {
    EXPECT_FALSE(m_tools.IsToolDialog(nullptr)) << "windows not yet created are no match for null";
    CreateAll();
    const std::set<Id> toolDialogs = {
        Id::kMeasureScaleSetting, Id::kStyleSettingEx, Id::kChordDefine, Id::kChordSelect,
        Id::kDrumDefine,          Id::kDrumSelect,     Id::kKalaokCtrl,  Id::kIeEvent,
        Id::kMeterSearch,         Id::kLyricWriting,   Id::kStyleFromMidi, Id::kMusicScoreInfo,
    };
    // The inner Get makes the window before IsToolDialog receives it, so each id is tested with a
    // real window and not with null.
    for (Id id : AllIds())
        EXPECT_EQ(m_tools.IsToolDialog(m_tools.Get(id)), toolDialogs.count(id) == 1) << static_cast<int>(id);
    EXPECT_FALSE(m_tools.IsToolDialog(&m_frame));
    EXPECT_FALSE(m_tools.IsToolDialog(nullptr));
}

// The MIDI keyboard belongs to the middle group, which is not opened here. ShowWindow must then
// pass over it without making it or failing.
TEST_F(ToolWindows, WindowsNotYetCreatedAreSkipped) {
    m_tools.CreateFirstGroup();
    m_tools.ShowWindow(Id::kMidiKeyboard, true);
    EXPECT_EQ(m_tools.Get(Id::kMidiKeyboard), nullptr);
    EXPECT_TRUE(ShownWindows(m_tools).empty());
}

// The tools object outlives its frame here. Deleting the frame deletes the window, and the tools
// must then answer null, neither keeping the old pointer nor making a new window for the group
// that is still open.
TEST(ToolWindowLifetime, WindowsGoWithTheFrame) {
    auto frame = std::make_unique<QMainWindow>();
    CToolWindows tools(*frame);
    tools.CreateFirstGroup();
    ASSERT_NE(tools.Get(Id::kMeasureScaleSetting), nullptr);
    frame.reset();
    EXPECT_EQ(tools.Get(Id::kMeasureScaleSetting), nullptr);
    EXPECT_FALSE(tools.IsToolDialog(nullptr));
}

// The windows of an open group are made when first asked for, each once, and a
// call that only hides or asks about a window makes none.
class ToolWindowMaking : public ::testing::Test {
protected:
    // The makers are set before the groups are opened. Three ids get one: two build a window with
    // a label in it, and the third throws in order to test a failed making.
    void SetUp() override {
        for (Id id : {Id::kTransportPanel, Id::kSongList, Id::kVstDemo})
            m_tools.SetMaker(id, [this, id](const ToolWindowTemplate& windowTemplate, QWidget& frame) {
                // Counted before the throw, so a failed attempt is counted as well.
                ++m_made[id];
                if (id == Id::kVstDemo)
                    throw std::runtime_error("cannot be made");
                // The frame is the window's parent and so owns it; the raw pointer returned needs
                // no delete. The label inside gives the window a control, which is what makes it
                // count as having content.
                auto* window = new CToolWindow(windowTemplate, frame);
                new QLabel(QStringLiteral("content"), window);
                return window;
            });
        m_tools.CreateFirstGroup();
        m_tools.CreateMiddleGroup();
        m_tools.CreatePluginNote();
        m_tools.CreateLastGroup();
    }
    // Counts the frame's direct children and does not go through Get, which would make the very
    // windows being counted.
    std::size_t MadeCount() const { return m_frame.findChildren<CToolWindow*>(Qt::FindDirectChildrenOnly).size(); }

    // Declared first and so destroyed last, after the tools and the frame.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CDialogColorOwner<QMainWindow> m_frame{UserSettings{}.dialogColor};
    CToolWindows m_tools{m_frame};
    // How often each maker ran. Reading an id with [] gives 0 for a maker that never ran, but also
    // adds an entry for it.
    std::map<Id, int> m_made;
};

TEST_F(ToolWindowMaking, OpeningTheGroupsMakesNoWindow) {
    EXPECT_EQ(MadeCount(), 0U);
    // Find is used because it only looks up; Get would make each window and spoil the check.
    for (Id id : AllIds())
        EXPECT_EQ(m_tools.Find(id), nullptr) << static_cast<int>(id);
    // The makers add an entry as soon as they run, so an empty map proves that none of them was
    // called.
    EXPECT_TRUE(m_made.empty());
}

TEST_F(ToolWindowMaking, AWindowIsMadeOnceWhenFirstAskedFor) {
    CToolWindow* panel = m_tools.Get(Id::kTransportPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(m_tools.Find(Id::kTransportPanel), panel);
    EXPECT_EQ(m_tools.Get(Id::kTransportPanel), panel);
    // Two calls of Get and one of Find, yet the maker ran once: the later calls return the stored
    // window.
    EXPECT_EQ(m_made[Id::kTransportPanel], 1);
    EXPECT_EQ(MadeCount(), 1U) << "asking for one window makes no other";
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ToolWindowMaking, AWindowThatCannotBeMadeIsTriedOnce) {
    EXPECT_EQ(m_tools.Get(Id::kVstDemo), nullptr);
    m_tools.ShowWindow(Id::kVstDemo, true);
    EXPECT_EQ(m_tools.Get(Id::kVstDemo), nullptr);
    // Get, ShowWindow and Get again asked for the window, but the maker ran only the first time.
    // Its exception does not reach the caller, who sees null.
    EXPECT_EQ(m_made[Id::kVstDemo], 1);
    EXPECT_FALSE(m_tools.HasContent(Id::kVstDemo)) << "once tried, a failed window has no content";
}

TEST_F(ToolWindowMaking, HidingOrAskingAboutContentMakesNothing) {
    struct Case {
        Id id;
        bool content;
    };
    // A window with a maker of its own has controls; the others are empty.
    const Case cases[] = {{Id::kTransportPanel, true}, {Id::kSongList, true}, {Id::kAatest, false}, {Id::kHelp, false}};
    for (const Case& c : cases) {
        // Neither call makes an empty window: hiding skips one that does not exist, and
        // ShowWindowWithContent goes on only for a window with content. The song list is therefore
        // made by the second call, while the help window is still missing after both.
        m_tools.ShowWindow(c.id, false);
        m_tools.ShowWindowWithContent(c.id, true);
        EXPECT_EQ(m_tools.HasContent(c.id), c.content) << static_cast<int>(c.id);
        EXPECT_EQ(m_tools.Find(c.id) != nullptr, c.content) << "shown only when it has content";
    }
    // Made, a window answers from its controls as before.
    EXPECT_EQ(m_tools.HasContent(Id::kAatest), m_tools.Get(Id::kAatest)->HasContent());
    EXPECT_FALSE(m_tools.HasContent(Id::kAatest));
    EXPECT_TRUE(m_tools.HasContent(Id::kSongList));
}

TEST_F(ToolWindowMaking, ShowingMakesTheWindowAndTellsTheListener) {
    std::vector<std::pair<Id, bool>> told;
    m_tools.SetVisibilityListener([&told](Id id, bool visible) { told.emplace_back(id, visible); });
    m_frame.show();
    m_tools.ShowWindow(Id::kSongList, true);
    ASSERT_NE(m_tools.Find(Id::kSongList), nullptr);
    EXPECT_TRUE(m_tools.Find(Id::kSongList)->isVisible());
    m_tools.ShowWindow(Id::kSongList, false);
    // Exactly two notices, one for each change of visibility. Making the hidden window on the way
    // is not reported.
    EXPECT_EQ(told, (std::vector<std::pair<Id, bool>>{{Id::kSongList, true}, {Id::kSongList, false}}));
    // The listener holds a reference to the local vector, which dies at the end of the test while
    // the tools live on in the fixture. It is removed here so that a later hide cannot write to a
    // vector that is gone.
    m_tools.SetVisibilityListener({});
}

// A window made after a change of language or skin takes the new ones, as the
// windows made before take them when the texts are applied again.
TEST_F(ToolWindowMaking, AWindowMadeLaterSpeaksTheLanguageOfTheMoment) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // Made while the language is Chinese, so its caption and colour have to be changed by
    // ApplyTexts. The transport panel is not made until after the change.
    const CToolWindow* before = m_tools.Get(Id::kSongList);
    const QString chinese = before->windowTitle();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    m_frame.colour = 0x00305070;
    m_tools.ApplyTexts();
    EXPECT_EQ(m_made[Id::kTransportPanel], 0) << "applying the texts makes no window";
    const CToolWindow* later = m_tools.Get(Id::kTransportPanel);
    for (const CToolWindow* window : {before, later}) {
        // Window numbers start at 1 and the table at 0: the transport panel, number 14, has its
        // template at index 13.
        const int row = kToolWindowTemplates[static_cast<std::size_t>(window->Number()) - 1].captionRow;
        EXPECT_EQ(window->windowTitle(), g_LangTexts().Row(row)) << window->Number();
        EXPECT_EQ(window->palette().color(QPalette::Window), ColorFromColorRef(0x00305070)) << window->Number();
    }
    // Makes sure the caption really changed; the comparison in the loop alone would also pass if
    // both languages had the same text.
    EXPECT_NE(before->windowTitle(), chinese);
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
}

// A frame on its way out, or gone, gets no new window; those made stay.
TEST_F(ToolWindowMaking, NothingIsMadeOnceMakingStopped) {
    CToolWindow* panel = m_tools.Get(Id::kTransportPanel);
    // From here on Get returns null for a window not yet made, even though its group is open and
    // it has a maker. HasContent answers false for it too, where it would otherwise say true
    // because of the maker.
    m_tools.StopMaking();
    EXPECT_EQ(m_tools.Get(Id::kSongList), nullptr);
    m_tools.ShowWindow(Id::kSongList, true);
    EXPECT_EQ(m_tools.Find(Id::kSongList), nullptr);
    EXPECT_FALSE(m_tools.HasContent(Id::kSongList));
    EXPECT_EQ(m_tools.Get(Id::kTransportPanel), panel);
    EXPECT_EQ(m_made[Id::kSongList], 0);
}

// No window was asked for before the frame went and StopMaking was not called, so the tools must
// notice by themselves that the parent is gone.
TEST(ToolWindowLifetime, NothingIsMadeForAFrameThatWent) {
    auto frame = std::make_unique<QMainWindow>();
    CToolWindows tools(*frame);
    tools.CreateMiddleGroup();
    frame.reset();
    EXPECT_EQ(tools.Get(Id::kSongList), nullptr);
    EXPECT_FALSE(tools.HasContent(Id::kSongList));
}

// What the main frame is to the application state: the owner of a real document
// and the observer, which records the editing views asked for.
class CDocumentOwner final : public CDocumentObserver {
public:
    // The observer interface requires these overrides, but the tests look only at the editing
    // view, so the others stay empty.
    void ModifiedChanged(bool) override {}
    void SongEdited(const SongEditScope&) override {}
    void WorkModeChanged(int) override {}
    void EditingViewChanged(int view) override { shownViews.push_back(view); }
    void InputCursorMoved(int) override {}

    CSongDocument document;
    // Refers into the document above it, which must therefore be declared first.
    CMusicScore& song = document.Song();
    std::vector<int> shownViews;
};

// A frame with its MDI area, the three child windows and every tool window,
// recording what the commands ask of it.
class WindowCommands : public ::testing::Test {
protected:
    // Puts the MDI area in the frame, which then owns it, and shows everything, since visibility
    // and tiling can only be checked on windows that are shown and have a size.
    WindowCommands() {
        m_frame.setCentralWidget(m_area);
        m_frame.resize(1200, 800);
        // QMainWindow creates its status bar at the first call. Doing so before the frame is shown
        // makes the bar visible with it and leaves the MDI area the space above.
        m_frame.statusBar();
        m_frame.show();
        for (QMdiSubWindow* child : {m_tracks, m_scroll, m_page}) {
            child->resize(300, 200);
            child->show();
        }
        // The commands reach the song through Global, so it is pointed at the document this
        // fixture owns. Tracks added to m_host.song are then the ones the commands see.
        Global::Instance().Song().SetDocument(&m_host.document);
    }
    // The tool windows are made here, after a fixture's makers are set.
    void SetUp() override {
        m_tools.CreateFirstGroup();
        m_tools.CreateMiddleGroup();
        m_tools.CreatePluginNote();
        m_tools.CreateLastGroup();
    }

    // The area wraps the plain widget in a sub-window and owns it, so nothing has to be deleted
    // here.
    QMdiSubWindow* AddChild() { return m_area->addSubWindow(new QWidget); }

    void SetWorkMode(std::int32_t mode) { Global::Instance().Work().SetWorkMode(mode); }

    nvtest::CGlobalStateGuard m_guard;
    CDocumentOwner m_host;
    nvtest::CRecordedWindowLayer m_windows{Global::Instance().Windows(), m_host};
    QMainWindow m_frame;
    // Must stand before the three children: members are initialised in the order of declaration,
    // and AddChild already uses the area.
    QMdiArea* m_area = new QMdiArea;
    QMdiSubWindow* m_tracks = AddChild();
    QMdiSubWindow* m_scroll = AddChild();
    QMdiSubWindow* m_page = AddChild();
    CToolWindows m_tools{m_frame};
    // Read by the commands through a callback each time they ask, so a test can close the document
    // after the commands object has been built.
    bool m_documentOpen = true;
    int m_refreshes = 0;
    std::vector<int>& m_shownViews = m_host.shownViews;
    // Declared last because it takes references to the members above. Its two callbacks go back to
    // the fixture: one answers whether a document is open, the other counts the refreshes asked
    // for.
    CWindowCommands m_commands{m_frame,
                               *m_area,
                               {m_tracks, m_scroll, m_page},
                               m_tools,
                               {[this] { return m_documentOpen; }, [this] { ++m_refreshes; }},
                               Global::Instance()};
};

TEST_F(WindowCommands, ShowCommandsShowTheirWindow) {
    struct Case {
        void (CWindowCommands::*command)() const;
        Id window;
    };
    const Case cases[] = {
        {&CWindowCommands::OnTransportPanel, Id::kTransportPanel},
        {&CWindowCommands::OnAccompanimentSetup, Id::kStyleSettingEx},
        {&CWindowCommands::OnChordSelect, Id::kChordSelect},
        {&CWindowCommands::OnDrumSelect, Id::kDrumSelect},
        {&CWindowCommands::OnChordDefine, Id::kChordDefine},
        {&CWindowCommands::OnDrumDefine, Id::kDrumDefine},
        {&CWindowCommands::OnStyleFromMidi, Id::kStyleFromMidi},
        {&CWindowCommands::OnAnalysisTool, Id::kMeterSearch},
        {&CWindowCommands::OnKaraokeControl, Id::kKalaokCtrl},
        {&CWindowCommands::OnSongList, Id::kSongList},
        {&CWindowCommands::OnMidiKeyboard, Id::kMidiKeyboard},
        {&CWindowCommands::OnOnlineLibrary, Id::kIeEvent},
        {&CWindowCommands::OnSelectShownTracks, Id::kSelTracks},
    };
    // Each window is hidden again at the end of its round, so the next check sees exactly the one
    // window its command showed.
    for (const Case& c : cases) {
        (m_commands.*c.command)();
        EXPECT_EQ(ShownWindows(m_tools), std::set<Id>{c.window}) << static_cast<int>(c.window);
        m_tools.ShowWindow(c.window, false);
    }
}

TEST_F(WindowCommands, TheMidiKeyboardCommandMakesTheKeyboardOpenAtStart) {
    // Starts from 0, so the 1 checked below can only have been written by the command.
    Global::Instance().Settings().User().midiKeyboard = 0;
    m_commands.OnMidiKeyboard();
    EXPECT_EQ(Global::Instance().Settings().User().midiKeyboard, 1);
    EXPECT_TRUE(m_tools.Get(Id::kMidiKeyboard)->ShownFlag());
}

TEST_F(WindowCommands, ViewCommandsDoNothingWithoutADocument) {
    m_documentOpen = false;
    // The state is chosen so that a command that ran on would leave a trace: the page command
    // would change the view, lyric mode would bring up the lyric window, and the other child
    // windows would replace the active page window.
    Global::Instance().Work().SetEditingView(Global::kScrollView);
    SetWorkMode(Global::kWorkLyrics);
    // Drops what the preparation may have recorded, so an entry found later comes from the
    // commands.
    m_shownViews.clear();
    m_area->setActiveSubWindow(m_page);
    m_commands.OnPageView();
    // Checked before the scroll command runs, because that command would set the scroll view and
    // so cover up a change made by the page command.
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kScrollView);
    m_commands.OnScrollView();
    m_commands.OnTrackView();
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kScrollView);
    EXPECT_TRUE(m_shownViews.empty());
    EXPECT_EQ(m_refreshes, 0);
    EXPECT_EQ(m_area->activeSubWindow(), m_page);
    EXPECT_TRUE(ShownWindows(m_tools).empty());
}

TEST_F(WindowCommands, ScoreViewCommandsSwitchTheViewAndShowTheLyricWindowInLyricWriting) {
    struct Case {
        void (CWindowCommands::*command)() const;
        std::int32_t view;
        std::int32_t mode;
        bool lyricWindow;
    };
    const Case cases[] = {
        {&CWindowCommands::OnPageView, Global::kPageView, Global::kWorkNormal, false},
        {&CWindowCommands::OnPageView, Global::kPageView, Global::kWorkLyrics, true},
        {&CWindowCommands::OnScrollView, Global::kScrollView, Global::kWorkSymbols, false},
        {&CWindowCommands::OnScrollView, Global::kScrollView, Global::kWorkLyrics, true},
    };
    for (const Case& c : cases) {
        // Starts from the opposite view, so each command has a real change to make. For the first
        // row the view goes from scroll to page, with one notice, one refresh and no lyric window.
        Global::Instance().Work().SetEditingView(c.view == Global::kPageView ? Global::kScrollView : Global::kPageView);
        SetWorkMode(c.mode);
        // Setting the starting view can itself be recorded, so the list is emptied before the
        // command.
        m_shownViews.clear();
        m_refreshes = 0;
        (m_commands.*c.command)();
        EXPECT_EQ(Global::Instance().Work().GetEditingView(), c.view);
        EXPECT_EQ(m_shownViews, std::vector<int>{c.view});
        EXPECT_EQ(m_refreshes, 1);
        EXPECT_EQ(m_tools.Get(Id::kLyricWriting)->isVisible(), c.lyricWindow) << c.view << " " << c.mode;
        m_tools.ShowWindow(Id::kLyricWriting, false);
    }
}

TEST_F(WindowCommands, TrackViewShowsTheTracksWindowAndRefreshesOnlyWhenAddingSymbols) {
    struct Case {
        std::int32_t mode;
        int refreshes;
        bool lyricWindow;
    };
    // The lyric window is open before each round. The track view hides it in lyric mode and leaves
    // it alone otherwise, the reverse of the score views, which show it in that mode.
    const Case cases[] = {
        {Global::kWorkNormal, 0, true},
        {Global::kWorkSymbols, 1, true},
        {Global::kWorkLyrics, 0, false},
    };
    Global::Instance().Work().SetEditingView(Global::kPageView);
    m_shownViews.clear();
    for (const Case& c : cases) {
        SetWorkMode(c.mode);
        // Minimised and behind the page window, so the command has to both restore the tracks
        // window and bring it to the front.
        m_tracks->showMinimized();
        m_area->setActiveSubWindow(m_page);
        m_tools.ShowWindow(Id::kLyricWriting, true);
        m_refreshes = 0;
        m_commands.OnTrackView();
        EXPECT_FALSE(m_tracks->isMinimized());
        EXPECT_EQ(m_area->activeSubWindow(), m_tracks);
        EXPECT_EQ(m_refreshes, c.refreshes) << c.mode;
        EXPECT_EQ(m_tools.Get(Id::kLyricWriting)->isVisible(), c.lyricWindow) << c.mode;
        EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView) << "the editing view stays";
    }
    // The three rounds together recorded no change of view: the tracks window comes to the front
    // without becoming the editing view.
    EXPECT_TRUE(m_shownViews.empty());
}

// The child windows shown in the MDI area share its space without gaps or overlaps.
void ExpectTiled(const std::vector<QRect>& places, const QRect& space, bool sideBySide) {
    // In a helper function a failed ASSERT returns only from the helper; the calling test goes on.
    ASSERT_FALSE(places.empty());
    // The order of the list says nothing about who stands where, so the places are sorted along
    // the tiling direction first.
    std::vector<QRect> sorted = places;
    std::sort(sorted.begin(), sorted.end(),
              [&](const QRect& a, const QRect& b) { return sideBySide ? a.x() < b.x() : a.y() < b.y(); });
    // The edge where the next window has to begin. Each place must start exactly there, which
    // rules out gaps and overlaps, and after the last one the edge must have reached the end of
    // the space.
    int next = 0;
    for (const QRect& place : sorted) {
        if (sideBySide) {
            EXPECT_EQ(place.x(), next);
            EXPECT_EQ(place.y(), 0);
            EXPECT_EQ(place.height(), space.height());
            // The whole-number share is a lower limit, not an exact size, so one window may be
            // larger. With three windows in a width of 1000 each needs at least 333, and widths of
            // 333, 333 and 334 pass.
            EXPECT_GE(place.width(), space.width() / static_cast<int>(places.size()));
            next = place.x() + place.width();
        } else {
            EXPECT_EQ(place.y(), next);
            EXPECT_EQ(place.x(), 0);
            EXPECT_EQ(place.width(), space.width());
            EXPECT_GE(place.height(), space.height() / static_cast<int>(places.size()));
            next = place.y() + place.height();
        }
    }
    EXPECT_EQ(next, sideBySide ? space.width() : space.height());
}

TEST_F(WindowCommands, TilingSharesTheAreaAmongTheShownWindows) {
    // An unusual place that tiling would not produce, so any move of the hidden window is noticed.
    const QRect hiddenPlace(5, 5, 100, 100);
    m_page->setGeometry(hiddenPlace);
    m_page->hide();
    // A maximised window has to return to its normal state before it can take a share, which the
    // check after tiling confirms.
    m_scroll->showMaximized();
    const QRect space = m_area->viewport()->rect();

    m_area->setActiveSubWindow(m_tracks);
    m_commands.OnWindowTileVert();
    EXPECT_FALSE(m_scroll->isMaximized());
    // Only the two shown windows are passed: they must fill the whole space, with no strip left
    // free for the hidden page window.
    ExpectTiled({m_tracks->geometry(), m_scroll->geometry()}, space, true);
    EXPECT_EQ(m_tracks->x(), 0) << "the front window comes first";

    m_commands.OnWindowTileHorz();
    ExpectTiled({m_tracks->geometry(), m_scroll->geometry()}, space, false);

    EXPECT_TRUE(m_page->isHidden());
    EXPECT_EQ(m_page->geometry(), hiddenPlace) << "a hidden window keeps its place";
}

TEST_F(WindowCommands, TheLastTiledWindowTakesTheRemainder) {
    // Three widths in a row: at least two leave a remainder when divided by three.
    for (int extra : {0, 1, 2}) {
        m_frame.resize(1000 + extra, 800);
        // Lets Qt lay out the resized frame, so the area has its new width before the command
        // tiles and the test measures.
        QCoreApplication::processEvents();
        m_commands.OnWindowTileVert();
        ExpectTiled({m_tracks->geometry(), m_scroll->geometry(), m_page->geometry()}, m_area->viewport()->rect(),
                    true);
    }
}

TEST_F(WindowCommands, CascadeStepsTheShownWindows) {
    // All three start in the same corner, so the steps found below come from the command.
    for (QMdiSubWindow* child : {m_tracks, m_scroll, m_page})
        child->move(0, 0);
    m_commands.OnWindowCascade();
    std::vector<QPoint> corners = {m_tracks->pos(), m_scroll->pos(), m_page->pos()};
    // The test does not fix which window comes first in the cascade; it sorts by x and then
    // requires both x and y to grow from each window to the next.
    std::sort(corners.begin(), corners.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    for (std::size_t i = 1; i < corners.size(); ++i) {
        EXPECT_GT(corners[i].x(), corners[i - 1].x());
        EXPECT_GT(corners[i].y(), corners[i - 1].y());
    }
}

TEST_F(WindowCommands, TogglingTheStatusBarTwiceRestoresIt) {
    ASSERT_TRUE(m_frame.statusBar()->isVisible());
    // The command returns the new state of the bar: false after hiding it, true after showing it
    // again.
    EXPECT_FALSE(m_commands.OnViewStatusBar());
    EXPECT_FALSE(m_frame.statusBar()->isVisible());
    EXPECT_TRUE(m_commands.OnViewStatusBar());
    EXPECT_TRUE(m_frame.statusBar()->isVisible());
}

TEST_F(WindowCommands, TheTracksPanelTakesTheLeftAndTheActiveViewTheRest) {
    struct Case {
        bool expanded;
        std::int32_t view;
        int width;
    };
    // The tracks panel is 276 wide when collapsed and 606 when expanded, the same for either score
    // view.
    const Case cases[] = {
        {false, Global::kScrollView, 276},
        {true, Global::kScrollView, 606},
        {false, Global::kPageView, 276},
        {true, Global::kPageView, 606},
    };
    // The windows fill the space the bars leave, so none reaches under the status bar.
    const int width = m_area->viewport()->width();
    const int height = m_area->viewport()->height();
    for (const Case& c : cases) {
        Global::Instance().Work().SetEditingView(c.view);
        QMdiSubWindow* active = c.view == Global::kScrollView ? m_scroll : m_page;
        QMdiSubWindow* other = c.view == Global::kScrollView ? m_page : m_scroll;
        // Set up the wrong way round, with the inactive view shown and the active one hidden, so
        // the command has to swap them.
        other->show();
        active->hide();
        m_commands.ArrangeTrackPanel(c.expanded);
        // The view starts where the panel ends and takes what is left: with the panel collapsed it
        // begins at 276 and is width - 276 wide.
        const QRect viewPlace(c.width, 0, width - c.width, height);
        EXPECT_EQ(m_tracks->geometry(), QRect(0, 0, c.width, height));
        EXPECT_EQ(active->geometry(), viewPlace);
        // The hidden view gets the same place, although it is not on screen.
        EXPECT_EQ(other->geometry(), viewPlace);
        EXPECT_TRUE(m_tracks->isVisible());
        EXPECT_TRUE(active->isVisible());
        EXPECT_TRUE(other->isHidden());
    }
}

class AccompanimentPanels : public WindowCommands {
protected:
    // Makes a track of the accompaniment part (-1 an ordinary track) current.
    void SelectTrack(int part) {
        // Each call adds another track and selects the last index, so the earlier tracks stay in
        // the song but no longer count as current.
        midi::CMidiTrack& track = nvtest::AddTrack(m_host.song);
        track.Accompaniment().SetKind(part);
        m_host.song.SetCurrentTrack(m_host.song.GetTrackCount() - 1);
    }
    // Opens both panels first, so a panel missing afterwards was hidden by the command and had not
    // simply been closed all along.
    void ShowBoth() {
        m_tools.ShowWindow(Id::kChordSelect, true);
        m_tools.ShowWindow(Id::kDrumSelect, true);
    }
};

TEST_F(AccompanimentPanels, FollowTheCurrentTracksPart) {
    struct Case {
        int part;
        int result;
        std::set<Id> shown;
    };
    // Part 0 belongs to the drum panel, while parts 1 and 6 stand for those of the chord panel. An
    // ordinary track, -1, hides both. The result is 1 when a panel applies and 0 otherwise.
    const Case cases[] = {
        {-1, 0, {}},
        {0, 1, {Id::kDrumSelect}},
        {1, 1, {Id::kChordSelect}},
        {6, 1, {Id::kChordSelect}},
    };
    for (const Case& c : cases) {
        SelectTrack(c.part);
        ShowBoth();
        EXPECT_EQ(m_commands.UpdateAccompanimentDialogs(), c.result) << c.part;
        EXPECT_EQ(ShownWindows(m_tools), c.shown) << c.part;
    }
}

TEST_F(AccompanimentPanels, ASongWithoutTracksHidesBoth) {
    ShowBoth();
    EXPECT_EQ(m_commands.UpdateAccompanimentDialogs(), 0);
    EXPECT_TRUE(ShownWindows(m_tools).empty());
}

// A selection window as the chord and drum selection windows are: it records
// the tick it was set to and whether it was shown at that moment.
class CRecordingPatternPanel final : public CToolWindow, public CPatternSelectPanel {
public:
    using CToolWindow::CToolWindow;
    void SetPosition(int tick) override {
        // Visibility is noted together with the tick, because afterwards the order of setting and
        // showing could no longer be told.
        position = tick;
        shownWhenSet = isVisible();
    }
    // Turns the interface's integer into the window's bool: 1 shows, and any other value hides.
    void Show(int flag) override { CToolWindow::Show(flag == 1); }
    // -1 means not set yet; the tests use only cursor ticks above 0.
    int position = -1;
    bool shownWhenSet = false;
};

class PatternPanels : public AccompanimentPanels {
protected:
    // The makers must be in place before a selection window is first asked for, since a window is
    // made once and then kept. The base SetUp then opens the groups.
    void SetUp() override {
        for (Id id : {Id::kChordSelect, Id::kDrumSelect})
            m_tools.SetMaker(id, [](const ToolWindowTemplate& windowTemplate, QWidget& frame) {
                return new CRecordingPatternPanel(windowTemplate, frame);
            });
        AccompanimentPanels::SetUp();
    }
    // Needs an open group, as the result of Get is dereferenced. The cast to a reference throws if
    // the window is not the recording kind, so a maker that was not used fails the test.
    CRecordingPatternPanel& Panel(Id id) { return dynamic_cast<CRecordingPatternPanel&>(*m_tools.Get(id)); }
};

// Each way of showing a selection window sets it to the cursor tick first; the
// commands do so whatever the current track is.
TEST_F(PatternPanels, OpenAtTheCursorTick) {
    struct Case {
        const char* name;
        std::function<void()> show;
        Id window;
    };
    const Case cases[] = {
        {"chord selection on an ordinary track", [this] {
             SelectTrack(-1);
             m_commands.OnChordSelect();
         },
         Id::kChordSelect},
        {"drum selection on an ordinary track", [this] {
             SelectTrack(-1);
             m_commands.OnDrumSelect();
         },
         Id::kDrumSelect},
        {"the drum part's panel", [this] {
             SelectTrack(0);
             m_commands.UpdateAccompanimentDialogs();
         },
         Id::kDrumSelect},
        {"a chord part's panel", [this] {
             SelectTrack(3);
             m_commands.UpdateAccompanimentDialogs();
         },
         Id::kChordSelect},
    };
    // Raised by 960 before each case, giving 1440, 2400, 3360 and 4320. With a new tick each time,
    // a position left from an earlier case cannot pass for the right one.
    int tick = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tick += 960;
        Global::Instance().Work().SetCursorTick(tick);
        // Both windows are reused from case to case, so they are hidden and their position is
        // reset before the next way of showing them is tried.
        for (Id id : {Id::kChordSelect, Id::kDrumSelect}) {
            m_tools.ShowWindow(id, false);
            Panel(id).position = -1;
        }
        c.show();
        EXPECT_EQ(ShownWindows(m_tools), std::set<Id>{c.window});
        EXPECT_EQ(Panel(c.window).position, tick);
        // The panel was hidden beforehand, so true here would mean that it had come up before
        // being given its tick.
        EXPECT_FALSE(Panel(c.window).shownWhenSet) << "set before it shows";
    }
}

// An ordinary track hides both panels without moving them.
TEST_F(PatternPanels, AnOrdinaryTrackLeavesThePanelsWhereTheyWere) {
    SelectTrack(-1);
    // A tick that differs from the starting value -1, so a panel set to the cursor would be
    // noticed below.
    Global::Instance().Work().SetCursorTick(1920);
    m_commands.UpdateAccompanimentDialogs();
    EXPECT_EQ(Panel(Id::kChordSelect).position, -1);
    EXPECT_EQ(Panel(Id::kDrumSelect).position, -1);
}

} // namespace
