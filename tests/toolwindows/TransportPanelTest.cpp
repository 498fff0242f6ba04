// The transport panel driven as a user drives it, on a real playback engine
// (loopback output): the loop it leaves in the engine and the score views'
// state, and the transport it calls.
#include "app/toolwindows/TransportPanelDlg.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "shell/TransportControl.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kBar = 384; // 4/4 at 96 ticks per quarter
constexpr int kBeat = 96;
constexpr int kSongEnd = 4 * kBar; // the song fills four bars

const ToolWindowTemplate& PanelTemplate() {
    return kToolWindowTemplates[static_cast<std::size_t>(ToolWindowId::kTransportPanel) - 1];
}

// What the panel's transport buttons reached.
class CTransportLog final : public CTransportControl {
public:
    void Play() override { calls += "play "; }
    void Pause() override { calls += "pause "; }
    void Stop() override { calls += "stop "; }
    void Record() override { calls += "record "; }
    void NextMeasure() override { calls += "next "; }
    void PrevMeasure() override { calls += "prev "; }
    void GoToStart() override { calls += "start "; }
    void GoToEnd() override { calls += "end "; }
    void TogglePlayback() override {}
    void MoveCursor(int) override {}
    int AuditionPatch(int, int, int, int) override { return 0; }
    void OpenMidiOutput() override { calls += "open "; }
    std::string calls;
};

class TransportPanel : public ::testing::Test {
protected:
    TransportPanel() {
        Global& global = Global::Instance();
        global.Song().SetDocument(&m_document);
        CMusicScore& song = m_document.Song();
        nvtest::AddTrack(song);
        midi::CMidiTrack& melody = nvtest::AddTrack(song);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kBeat));
        melody.InsertNote(kSongEnd - 2 * kBeat, nvtest::NoteOnEvent(0, 62, 100, kBeat));
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
        m_panel.show();
    }
    ~TransportPanel() override { g_LangTexts().SetLanguage(m_language); }

    QSpinBox* Spin(int id) const { return m_panel.findChild<QSpinBox*>(QString::number(id)); }
    QAbstractButton* Button(int id) const { return m_panel.findChild<QAbstractButton*>(QString::number(id)); }
    int Edit(int id) const { return m_panel.findChild<QLineEdit*>(QString::number(id))->text().toInt(); }
    const midi::LoopSettings& Loop() const { return m_output.engine.GetLoop(); }
    void SetLoop(const midi::LoopSettings& loop) {
        ApplyLoop(m_output.engine, Global::Instance().Work().ViewState(), loop);
    }

    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
    CTransportLog m_transport;
    nvtest::CLoopbackEngine m_output;
    QMainWindow m_frame;
    int m_loopChanges = 0;
    CTransportPanelDlg m_panel{PanelTemplate(), m_frame, Global::Instance(), m_transport, m_output.engine,
                               [this] { ++m_loopChanges; }};
};

TEST_F(TransportPanel, SetBeginAndSetEndTakeTheCursorHeldToTheSongAndKeepTheRangeInOrder) {
    struct Case {
        const char* name;
        int loopStart, loopEnd, cursor, button;
        int start, end, cursorAfter;
    };
    const Case cases[] = {
        {"Set Begin past the end", 0, 0, 5000, CTransportPanelDlg::kSetBegin, kSongEnd, kSongEnd, kSongEnd},
        {"Set End past the end, without a box", kBar, 2 * kBar, 5000, CTransportPanelDlg::kSetEnd, kBar, kSongEnd,
         kSongEnd},
        {"Set Begin after the loop end pulls the end up", 0, kBar, 2 * kBar + kBeat, CTransportPanelDlg::kSetBegin,
         2 * kBar + kBeat, 2 * kBar + kBeat, 2 * kBar + kBeat},
        {"Set Begin keeps an end past the song's end at the end", 0, 5000, kBar, CTransportPanelDlg::kSetBegin, kBar,
         kSongEnd, kBar},
        {"Set End before the loop start pulls the start down", 2 * kBar, 3 * kBar, kBar + kBeat,
         CTransportPanelDlg::kSetEnd, kBar + kBeat, kBar + kBeat, kBar + kBeat},
        {"Set End inside the range", kBar, 3 * kBar, 2 * kBar, CTransportPanelDlg::kSetEnd, kBar, 2 * kBar, 2 * kBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLoop({true, false, c.loopStart, c.loopEnd});
        Button(CTransportPanelDlg::kLoopAll)->click();
        Global::Instance().Work().SetCursorTick(c.cursor);
        Button(c.button)->click();
        EXPECT_EQ(Loop().startTick, c.start);
        EXPECT_EQ(Loop().endTick, c.end);
        EXPECT_TRUE(Loop().rangeOnly);
        EXPECT_TRUE(Loop().on) << "the panel's buttons leave loop on as it was";
        EXPECT_EQ(Global::Instance().Work().CursorTick(), c.cursorAfter);
        EXPECT_TRUE(Button(CTransportPanelDlg::kLoopPartly)->isChecked());
        EXPECT_EQ(m_panel.LoopChoice(), 1);
        // The fields show the range as 1-based bars and beats.
        EXPECT_EQ(Edit(3343), c.start / kBar + 1);
        EXPECT_EQ(Edit(3344), c.start % kBar / kBeat + 1);
        EXPECT_EQ(Edit(3345), c.end / kBar + 1);
        EXPECT_EQ(Edit(3346), c.end % kBar / kBeat + 1);
        const ScoreViewState& view = Global::Instance().Work().ViewState();
        EXPECT_TRUE(view.loopSecond);
        EXPECT_EQ(view.loopStart, c.start);
        EXPECT_EQ(view.loopEnd, c.end);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TransportPanel, ASpinSelectsTheLoopRangeAndTheOtherBarFollows) {
    struct Case {
        const char* name;
        int spin; // 2216 start bar, 2217 start beat, 2218 end bar, 2219 end beat
        int steps;
        int startBar, startBeat, endBar, endBeat;
    };
    // From bar 2 beat 1 to bar 3 beat 1.
    const Case cases[] = {
        {"start bar up", 2216, 1, 3, 1, 3, 1},
        {"start bar past the end bar pulls it up", 2216, 2, 4, 1, 4, 1},
        {"start beat up", 2217, 2, 2, 3, 3, 1},
        {"end bar below the start bar pulls it down", 2218, -2, 1, 1, 1, 1},
        {"end beat up", 2219, 3, 2, 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLoop({false, false, kBar, 2 * kBar});
        m_panel.ShowPanel(1);
        Button(CTransportPanelDlg::kLoopAll)->click();
        ASSERT_EQ(m_panel.StartBar(), 2);
        ASSERT_EQ(m_panel.EndBar(), 3);
        const int changesBefore = m_loopChanges;
        Spin(c.spin)->stepBy(c.steps);
        EXPECT_TRUE(Button(CTransportPanelDlg::kLoopPartly)->isChecked());
        EXPECT_TRUE(Loop().rangeOnly);
        EXPECT_FALSE(Loop().on);
        EXPECT_EQ(Loop().startTick, (c.startBar - 1) * kBar + (c.startBeat - 1) * kBeat);
        EXPECT_EQ(Loop().endTick, (c.endBar - 1) * kBar + (c.endBeat - 1) * kBeat);
        EXPECT_EQ(Edit(3343), c.startBar);
        EXPECT_EQ(Edit(3344), c.startBeat);
        EXPECT_EQ(Edit(3345), c.endBar);
        EXPECT_EQ(Edit(3346), c.endBeat);
        EXPECT_EQ(m_loopChanges, changesBefore + 1);
    }
}

TEST_F(TransportPanel, TypingANumberMovesNothingUntilTheChoiceReadsIt) {
    SetLoop({true, true, kBar, 2 * kBar});
    m_panel.ShowPanel(1);
    QLineEdit* startBar = m_panel.findChild<QLineEdit*>(QStringLiteral("3343"));
    startBar->selectAll();
    QTest::keyClicks(startBar, QStringLiteral("1"));
    EXPECT_EQ(Loop().startTick, kBar);
    Button(CTransportPanelDlg::kLoopAll)->click();
    EXPECT_EQ(m_panel.StartBar(), 1);
    EXPECT_FALSE(Loop().rangeOnly) << "Loop All leaves the loop range";
    EXPECT_EQ(Loop().startTick, kBar);
    EXPECT_FALSE(Global::Instance().Work().ViewState().loopSecond);
    Button(CTransportPanelDlg::kLoopPartly)->click();
    EXPECT_TRUE(Loop().rangeOnly);
}

TEST_F(TransportPanel, TheLoopCheckBoxFollowsThePlayerAndSetsIt) {
    SetLoop({true, true, kBar + kBeat, 3 * kBar});
    m_panel.ShowPanel(0);
    EXPECT_FALSE(m_panel.isVisible());
    m_panel.ShowPanel(1);
    EXPECT_TRUE(m_panel.isVisible());
    auto* check = m_panel.findChild<QCheckBox*>(QStringLiteral("2254"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(m_panel.StartBar(), 2);
    EXPECT_EQ(m_panel.StartBeat(), 2);
    EXPECT_EQ(m_panel.EndBar(), 4);
    EXPECT_EQ(m_panel.EndBeat(), 1);
    // The spins reach one bar past the song for the start, two for the end.
    EXPECT_EQ(Spin(2216)->maximum(), 5);
    EXPECT_EQ(Spin(2218)->maximum(), 6);
    EXPECT_EQ(Spin(2217)->maximum(), 4);

    check->click();
    EXPECT_FALSE(Loop().on);
    EXPECT_FALSE(Global::Instance().Work().ViewState().loopPlay);
    EXPECT_EQ(Loop().startTick, kBar + kBeat) << "the range stays";
    EXPECT_EQ(m_loopChanges, 1);

    m_output.engine.SetLoopOn(true);
    m_panel.SetLoopCheck();
    EXPECT_TRUE(check->isChecked());
    QTest::keyClick(&m_panel, Qt::Key_Escape);
    EXPECT_FALSE(m_panel.isVisible()) << "Escape hides the panel";
}

TEST_F(TransportPanel, TheTransportButtonsCallTheTransportAndShowTheTextsOfTheLanguage) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    m_panel.ApplyTexts();
    struct Case {
        int id;
        const char* text;
        const char* call;
    };
    const Case cases[] = {
        {3357, "Play", "play "},     {3351, "Pause", "pause "},      {3352, "Stop", "stop "},
        {3358, "Record", "record "}, {3353, "Forward", "next "},     {3354, "Rewind", "prev "},
        {3355, "To Begin", "start "}, {3356, "To End", "end "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_transport.calls.clear();
        EXPECT_EQ(Button(c.id)->text(), QString::fromUtf8(c.text));
        Button(c.id)->click();
        EXPECT_EQ(m_transport.calls, c.call);
    }
    EXPECT_EQ(m_panel.windowTitle(), QStringLiteral("Transport Panel"));
    EXPECT_EQ(Button(3359)->text(), QStringLiteral("Set Begin"));
    EXPECT_EQ(Button(3361)->text(), QStringLiteral("Loop All"));
    EXPECT_EQ(Button(3362)->text(), QStringLiteral("Loop Partly"));
    EXPECT_EQ(m_panel.findChild<QLabel*>(QStringLiteral("3347"))->text(), QStringLiteral("M"));
    EXPECT_EQ(m_panel.findChild<QLabel*>(QStringLiteral("3350"))->text(), QStringLiteral("B"));
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    m_panel.ApplyTexts();
    EXPECT_EQ(Button(3361)->text(), QStringLiteral("全部循环"));
    EXPECT_EQ(m_panel.windowTitle(), QStringLiteral("走带面板"));
}

} // namespace
