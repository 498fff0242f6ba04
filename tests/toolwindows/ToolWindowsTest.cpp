#include "app/toolwindows/ToolWindows.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using Id = ToolWindowId;

std::vector<Id> AllIds() {
    std::vector<Id> ids;
    for (const ToolWindowSpec& spec : kToolWindowSpecs)
        ids.push_back(spec.id);
    return ids;
}

// The tool windows that are now shown.
std::set<Id> ShownWindows(const CToolWindows& tools) {
    std::set<Id> shown;
    for (Id id : AllIds())
        if (tools.Get(id) != nullptr && tools.Get(id)->isVisible())
            shown.insert(id);
    return shown;
}

class ToolWindows : public ::testing::Test {
protected:
    // The numbers of the windows created so far.
    std::vector<int> CreatedNumbers() const {
        std::vector<int> numbers;
        for (Id id : AllIds())
            if (m_tools.Get(id) != nullptr)
                numbers.push_back(static_cast<int>(id));
        return numbers;
    }
    void CreateAll() {
        m_tools.CreateFirstGroup();
        m_tools.CreateMiddleGroup();
        m_tools.CreatePluginNote();
        m_tools.CreateLastGroup();
    }

    QMainWindow m_frame;
    CToolWindows m_tools{m_frame};
};

std::vector<int> Numbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

TEST_F(ToolWindows, GroupsAreCreatedInTheFramesOrderAndNothingShows) {
    m_frame.show();
    EXPECT_TRUE(CreatedNumbers().empty());
    m_tools.CreateFirstGroup();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 2));
    m_tools.CreateMiddleGroup();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 20));
    m_tools.CreatePluginNote();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 21));
    m_tools.CreateLastGroup();
    EXPECT_EQ(CreatedNumbers(), Numbers(1, 26));

    // The frame's children come in the order the windows were made.
    std::vector<int> childOrder;
    for (const CToolWindow* window : m_frame.findChildren<CToolWindow*>(Qt::FindDirectChildrenOnly))
        childOrder.push_back(window->Number());
    EXPECT_EQ(childOrder, Numbers(1, 26));

    EXPECT_TRUE(ShownWindows(m_tools).empty());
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

TEST_F(ToolWindows, CreatingAGroupAgainKeepsItsWindows) {
    m_tools.CreateFirstGroup();
    CToolWindow* first = m_tools.Get(Id::kMeasureScaleSetting);
    m_tools.CreateFirstGroup();
    EXPECT_EQ(m_tools.Get(Id::kMeasureScaleSetting), first);
    EXPECT_EQ(m_frame.findChildren<CToolWindow*>().size(), 2);
}

TEST_F(ToolWindows, CaptionsAndDialogsOfTheTemplates) {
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
        {Id::kTransportPanel, 14, 415, "Dialog"},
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
    EXPECT_TRUE(karaoke->close());
    EXPECT_FALSE(karaoke->isVisible());
    EXPECT_EQ(m_tools.Get(Id::kKalaokCtrl), karaoke) << "the window survives its close";

    m_tools.ShowWindow(Id::kKalaokCtrl, true);
    EXPECT_TRUE(karaoke->isVisible());
    m_tools.ShowWindow(Id::kKalaokCtrl, false);
    EXPECT_FALSE(karaoke->isVisible());
}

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
    for (Id id : AllIds())
        EXPECT_EQ(m_tools.IsToolDialog(m_tools.Get(id)), toolDialogs.count(id) == 1) << static_cast<int>(id);
    EXPECT_FALSE(m_tools.IsToolDialog(&m_frame));
    EXPECT_FALSE(m_tools.IsToolDialog(nullptr));
}

TEST_F(ToolWindows, WindowsNotYetCreatedAreSkipped) {
    m_tools.CreateFirstGroup();
    m_tools.ShowWindow(Id::kMidiKeyboard, true);
    EXPECT_EQ(m_tools.Get(Id::kMidiKeyboard), nullptr);
    EXPECT_TRUE(ShownWindows(m_tools).empty());
}

TEST(ToolWindowLifetime, WindowsGoWithTheFrame) {
    auto frame = std::make_unique<QMainWindow>();
    CToolWindows tools(*frame);
    tools.CreateFirstGroup();
    frame.reset();
    EXPECT_EQ(tools.Get(Id::kMeasureScaleSetting), nullptr);
    EXPECT_FALSE(tools.IsToolDialog(nullptr));
}

} // namespace
