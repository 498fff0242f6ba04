// The boxes the window layer shows for what the playback engine reports.
#include "app/PlaybackMessages.h"
#include "texts/LangTexts.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using midi::PlaybackFault;
using platform::MsgIcon;

// The texts are checked in the language each test sets, simplified Chinese
// unless it says otherwise, whatever the tests before it left; the language
// the process had comes back after each.
class PlaybackMessages : public ::testing::Test {
protected:
    PlaybackMessages() { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }
    ~PlaybackMessages() override { g_LangTexts().SetLanguage(m_language); }

private:
    const std::int32_t m_language = g_LangTexts().GetLanguage();
};
using OutputFaults = PlaybackMessages;

TEST_F(PlaybackMessages, EachFaultHasItsTextCaptionAndIcon) {
    struct Case {
        PlaybackFault fault;
        const char* text;
        const char* caption;
        MsgIcon icon;
    };
    const Case cases[] = {
        {PlaybackFault::kNoOutputDevice, "无MIDI输出设备!\n", "", MsgIcon::None},
        {PlaybackFault::kOutputOpenFailed, "打开设备时失败!请查看是否禁用了声卡中对应的播放设备!", "注意!",
         MsgIcon::Warning},
        {PlaybackFault::kInputOpenFailed, "打开MIDI输入设备时出错!使用时请尝试重新设置!", "提示", MsgIcon::None},
        {PlaybackFault::kPlayStartFailed, "播放开始时出错!", "错误", MsgIcon::Error},
        {PlaybackFault::kPauseFailed, "暂停播放时出错!", "错误", MsgIcon::Error},
        {PlaybackFault::kStopFailed, "停止播放时出错!", "错误", MsgIcon::Error},
        {PlaybackFault::kNoRecordingTrack, "请先选定一个当前编辑或录音的音轨!", "错误", MsgIcon::Error},
        {PlaybackFault::kRecordStartFailed, "录音开始时出错!", "错误", MsgIcon::Error},
        {PlaybackFault::kRecordStopFailed, "停止录音时出错!", "错误", MsgIcon::Error},
    };
    for (const Case& c : cases) {
        nvtest::CScriptedMessageBoxes boxes;
        EXPECT_FALSE(ReportPlaybackFault(c.fault));
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
        const platform::MessageBoxRequest& box = boxes.Shown()[0];
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.caption, QString::fromUtf8(c.caption)) << c.text;
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok) << c.text;
        EXPECT_EQ(box.icon, c.icon) << c.text;
    }
}

TEST_F(PlaybackMessages, NoBoxWithoutAFaultOrForAMissingKeyboard) {
    nvtest::CScriptedMessageBoxes boxes;
    EXPECT_TRUE(ReportPlaybackFault(PlaybackFault::kNone));
    EXPECT_FALSE(ReportPlaybackFault(PlaybackFault::kNoInputDevice));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PlaybackMessages, AFailureThatStoppedPlaybackIsAnError) {
    nvtest::CScriptedMessageBoxes boxes;
    ReportPlaybackError("UpdateTimer error!");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("UpdateTimer error!"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes.Shown()[0].icon, MsgIcon::Error);
}

// The output's notices with the user's setting and the status bar they go to.
struct OutputNotices {
    std::int32_t askAgain = 1;
    std::vector<QString> statusBar;
    COutputFaults faults{askAgain, [this](const QString& text) { statusBar.push_back(text); }};
};

// An output that does not open is told to an audition once (at start-up only
// when the window layer reports it, after the main window shows); the failures
// after it only keep it marked unavailable, until it opens again.
TEST_F(OutputFaults, AnOutputThatDoesNotOpenIsToldOnceToAuditions) {
    nvtest::CScriptedMessageBoxes boxes;
    OutputNotices notices;
    COutputFaults& faults = notices.faults;
    faults.Note(PlaybackFault::kOutputOpenFailed);
    EXPECT_TRUE(faults.IsOutputUnavailable());
    EXPECT_TRUE(boxes.Shown().empty()) << "noting shows no box";
    for (PlaybackFault fault :
         {PlaybackFault::kOutputOpenFailed, PlaybackFault::kNoOutputDevice, PlaybackFault::kOutputOpenFailed})
        EXPECT_FALSE(faults.ReportAtAudition(fault));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("打开设备时失败!请查看是否禁用了声卡中对应的播放设备!"));
    EXPECT_TRUE(faults.IsOutputUnavailable());

    EXPECT_TRUE(faults.ReportAtAudition(PlaybackFault::kNone));
    EXPECT_FALSE(faults.IsOutputUnavailable());
    EXPECT_FALSE(faults.ReportAtAudition(PlaybackFault::kNoOutputDevice)) << "a failure after the output opened is new";
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// Every Play tells, whatever an audition told before; the box asks whether to
// ask again, and once the user says no, the status bar alone tells, each time.
TEST_F(OutputFaults, EveryPlayTellsInABoxUntilTheUserSaysNotToAskAgain) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    nvtest::CScriptedMessageBoxes boxes;
    OutputNotices notices;
    COutputFaults& faults = notices.faults;
    const QString text = QStringLiteral("No MIDI output device!");
    EXPECT_FALSE(faults.ReportAtAudition(PlaybackFault::kNoOutputDevice));
    EXPECT_FALSE(faults.ReportAtPlay(PlaybackFault::kNoOutputDevice));
    ASSERT_EQ(boxes.Shown().size(), 2u) << "the audition's box does not stand for the Play's";
    EXPECT_EQ(boxes.Shown()[1].text.trimmed(), text);
    EXPECT_EQ(boxes.Shown()[1].checkBox, QStringLiteral("Don't ask again"));
    EXPECT_EQ(notices.askAgain, 1) << "left unticked";

    boxes.QueueAnswer(platform::MessageBoxAnswer{platform::MsgResult::Ok, true});
    EXPECT_FALSE(faults.ReportAtPlay(PlaybackFault::kNoOutputDevice));
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(notices.askAgain, 0) << "the user's setting keeps the choice";
    for (int play = 0; play < 2; ++play)
        EXPECT_FALSE(faults.ReportAtPlay(PlaybackFault::kNoOutputDevice));
    EXPECT_EQ(boxes.Shown().size(), 3u) << "no box once the user said so";
    EXPECT_EQ(notices.statusBar, std::vector<QString>(5, text)) << "every notice in the status bar too";
    EXPECT_TRUE(faults.IsOutputUnavailable());
}

TEST_F(OutputFaults, FaultsOfAnythingElseShowEveryTimeAndLeaveTheOutputAsItWas) {
    nvtest::CScriptedMessageBoxes boxes;
    OutputNotices notices;
    COutputFaults& faults = notices.faults;
    faults.ReportAtPlay(PlaybackFault::kOutputOpenFailed);
    EXPECT_FALSE(faults.ReportAtPlay(PlaybackFault::kPlayStartFailed));
    EXPECT_FALSE(faults.ReportAtAudition(PlaybackFault::kPlayStartFailed));
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_TRUE(faults.IsOutputUnavailable());
}

} // namespace
