// The main frame's command states: the rules its commands registered with,
// applied to tables of the tests' own, and on the frame's own menus and bars
// which commands are available.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "commands/UpdateUiTable.h"
#include "shell/ScoreSettingCommands.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using commands::CommandStateInputs;
using commands::CUpdateUiTable;

// The commands that only a stopped player allows.
constexpr int kNotWhilePlaying[] = {
    commands::kScoreLayout,           commands::kScoreTitleInfo,     commands::kScorePageNumber,
    commands::kScoreTrackNames,       commands::kScoreBarsPerLine,   commands::kScoreRowProperties,
    commands::kScoreSystemProperties, commands::kSettingMidiDevices, commands::kSettingAudioDevices,
    commands::kSettingPlugins,        commands::kSettingTempo,       commands::kSettingMarks,
    commands::kSettingTrackSound,     commands::kSettingRepeats,     commands::kSettingKeyAndMeter,
    commands::kAccompConfigure,       commands::kAccompChordSelect,  commands::kAccompDrumSelect,
    commands::kAccompStyleFromMidi,   commands::kAccompChordEditor,  commands::kAccompDrumEditor,
    commands::kAccompAnalysisTool,
};

// Commands the update enables in every state (the measure properties while
// there is a current track, as the frame's song has).
constexpr int kAlwaysEnabled[] = {
    commands::kFileSave,            commands::kFileSaveAs,
    commands::kFileExportMidi,      commands::kFileRecordMp3,
    commands::kScoreRulerMode,      commands::kScoreTrackSettings,
    commands::kScoreTrackSelection, commands::kScoreMeasureProperties,
};

// Takes the flags in the order playing, paused, recording. A paused player is passed as playing
// and paused together, as the Paused case does with Transport(true, true, false). The remaining
// inputs keep the defaults of CommandStateInputs.
CommandStateInputs Transport(bool playing, bool paused, bool recording) {
    CommandStateInputs inputs;
    inputs.playing = playing;
    inputs.paused = paused;
    inputs.recording = recording;
    return inputs;
}

// Every combination of the inputs, for rules that must hold in all states.
template <typename Check>
void ForEveryState(Check check) {
    // Eight flags give 2^8 = 256 states, one bit for each flag. For example, bits = 37 is 32 + 4 +
    // 1: canUndo, recording and playing. A new input needs its own mask and a doubled bound, or it
    // stays at its default in every round. The count also passes through mixtures such as paused
    // without playing (bits = 2), so a check must hold for those as well.
    for (int bits = 0; bits < 256; ++bits) {
        CommandStateInputs inputs;
        inputs.playing = bits & 1;
        inputs.paused = bits & 2;
        inputs.recording = bits & 4;
        inputs.selection = bits & 8;
        inputs.loop = bits & 16;
        inputs.canUndo = bits & 32;
        inputs.canRedo = bits & 64;
        inputs.previewAllowed = bits & 128;
        check(inputs);
    }
}

// A frame whose registered rules the tests apply to their own tables.
class CFrameRulesTest : public nvtest::CFrameTest {
protected:
    // The rules are read from the frame's registry and the states are written to the caller's
    // table. A test can therefore preset entries, apply the rules and compare what became of them.
    void UpdateCommandStates(CUpdateUiTable& table, const CommandStateInputs& inputs) {
        Frame().CommandRegistry().ApplyRules(table, inputs);
    }
};

// Gives the unparameterised tests a suite of their own. TransportMatrixTest shares the base but
// needs WithParamInterface, and GoogleTest wants one fixture class for each suite.
class CommandStatesTest : public CFrameRulesTest {};

// One row of the matrix: the inputs, then the enabled states expected from them. The rows are
// filled by position, so the order of the bools must match the instantiation below. The name
// becomes part of the test's name and must be unique, with letters, digits or underscores.
struct TransportCase {
    const char* name;
    CommandStateInputs inputs;
    bool toStart, play, pause, stop, toEnd, record, insertDurations, stoppedOnly;
};

class TransportMatrixTest : public CFrameRulesTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(TransportMatrixTest, EnablesTheTransportForTheState) {
    const TransportCase& c = GetParam();
    // A fresh table begins with its commands enabled, so each false in the row has to come from a
    // rule, while a true may also be an entry left alone.
    CUpdateUiTable table;
    UpdateCommandStates(table, c.inputs);

    EXPECT_EQ(table.IsEnabled(commands::kPlayToStart), c.toStart);
    EXPECT_EQ(table.IsEnabled(commands::kPlayPlay), c.play);
    EXPECT_EQ(table.IsEnabled(commands::kPlayPause), c.pause);
    EXPECT_EQ(table.IsEnabled(commands::kPlayStop), c.stop);
    EXPECT_EQ(table.IsEnabled(commands::kPlayToEnd), c.toEnd);
    EXPECT_EQ(table.IsEnabled(commands::kPlayRecord), c.record);
    EXPECT_EQ(table.IsEnabled(commands::kEditInsertDurations), c.insertDurations);
    // One flag stands for the whole list: its commands go on and off together. The id is printed
    // because the loop would otherwise not tell which one failed.
    for (int id : kNotWhilePlaying)
        EXPECT_EQ(table.IsEnabled(id), c.stoppedOnly) << id;
    // Expected in each row without a column of their own. No rule sets Rewind, as
    // CommandsItDoesNotNameKeepTheirState checks, so its value here is the fresh table's.
    EXPECT_TRUE(table.IsEnabled(commands::kPlayRewind));
    EXPECT_TRUE(table.IsEnabled(commands::kPlayForward));
}

// The last two columns part company while recording: with playing false, the stopped-only commands
// stay enabled, but inserting durations is refused. Add playing to the recording and the
// stopped-only commands go too. Paused differs from Playing in two columns, Play and Pause, which
// change places.
INSTANTIATE_TEST_SUITE_P(
    States, TransportMatrixTest,
    ::testing::Values(
        // Expected: To Start, Play, Pause, Stop, To End, Record, insert durations, stopped-only commands.
        TransportCase{"Stopped", Transport(false, false, false), true, true, false, false, true, true, true, true},
        TransportCase{"Playing", Transport(true, false, false), true, false, true, true, true, false, false, false},
        TransportCase{"Paused", Transport(true, true, false), true, true, false, true, true, false, false, false},
        TransportCase{"Recording", Transport(false, false, true), false, false, false, true, false, false, false,
                      true},
        TransportCase{"RecordingWhilePlaying", Transport(true, false, true), false, false, false, true, false, false,
                      false, false}),
    [](const ::testing::TestParamInfo<TransportCase>& state) { return std::string(state.param.name); });

// The rule under test is selection && !playing, the same for all three commands.
TEST_F(CommandStatesTest, CutCopyAndDeleteNeedASelectionAndAStoppedPlayer) {
    struct Case {
        bool selection;
        bool playing;
        bool enabled;
    };
    // The four rows are the full truth table of the two inputs: just {selection, not playing}
    // enables. Recording and the other inputs stay at their defaults here.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                         Case{false, true, false}}) {
        CUpdateUiTable table;
        CommandStateInputs inputs;
        inputs.selection = c.selection;
        inputs.playing = c.playing;
        UpdateCommandStates(table, inputs);
        for (int id : {commands::kEditCut, commands::kEditCopy, commands::kEditDelete})
            EXPECT_EQ(table.IsEnabled(id), c.enabled) << id << " selection " << c.selection << " playing " << c.playing;
    }
}

// Undo needs canUndo, Redo needs canRedo, and playing overrides both.
TEST_F(CommandStatesTest, UndoAndRedoFollowTheHistoryWhileStopped) {
    struct Case {
        bool canUndo;
        bool canRedo;
        bool playing;
        bool undo;
        bool redo;
    };
    // The rows with one history flag set would show the two commands being swapped. The last row
    // has both flags set and still expects false twice, because the player runs.
    for (const Case c : {Case{false, false, false, false, false}, Case{true, false, false, true, false},
                         Case{false, true, false, false, true}, Case{true, true, true, false, false}}) {
        CUpdateUiTable table;
        CommandStateInputs inputs;
        inputs.canUndo = c.canUndo;
        inputs.canRedo = c.canRedo;
        inputs.playing = c.playing;
        UpdateCommandStates(table, inputs);
        EXPECT_EQ(table.IsEnabled(commands::kEditUndo), c.undo);
        EXPECT_EQ(table.IsEnabled(commands::kEditRedo), c.redo);
    }
}

TEST_F(CommandStatesTest, SaveAndTheOtherAlwaysCommandsAreEnabledInEveryState) {
    ForEveryState([this](const CommandStateInputs& inputs) {
        CUpdateUiTable table;
        // The entries are disabled first, so that an enabled one afterwards proves that a rule
        // switched it on. In a fresh table they would pass even if the rules ignored them.
        for (int id : kAlwaysEnabled)
            table.Enable(id, false);
        UpdateCommandStates(table, inputs);
        for (int id : kAlwaysEnabled)
            EXPECT_TRUE(table.IsEnabled(id)) << id;
        // This one was not disabled beforehand, so the line checks merely that no state switches
        // it off. The next test shows that the rules do not switch it on either.
        EXPECT_TRUE(table.IsEnabled(commands::kScoreType));
    });
}

TEST_F(CommandStatesTest, CommandsItDoesNotNameKeepTheirState) {
    for (const bool playing : {false, true}) {
        CUpdateUiTable table;
        // With auto this is a std::initializer_list, so the ids must all have one type. They are
        // disabled before the rules run, since a fresh entry is enabled and a rule that enabled it
        // again would go unnoticed.
        const auto unnamed = {commands::kFileNew,   commands::kFileOpen,   commands::kEditPaste,
                              commands::kScoreType, commands::kPlayRewind, commands::kWindowScrollView};
        for (int id : unnamed)
            table.Enable(id, false);
        // Loop is a half-named command: the rules set its check mark from the loop flag, but must
        // leave its enabled state as found.
        table.Enable(commands::kPlayLoop, false);
        // A check mark set beforehand has to survive as well, not just enabled states.
        table.SetCheck(commands::kViewStatusBar, true);
        CommandStateInputs inputs;
        inputs.playing = playing;
        UpdateCommandStates(table, inputs);
        for (int id : unnamed)
            EXPECT_FALSE(table.IsEnabled(id)) << id;
        EXPECT_FALSE(table.IsEnabled(commands::kPlayLoop)) << "the loop's enabled state is not touched";
        EXPECT_TRUE(table.IsChecked(commands::kViewStatusBar));
    }
}

// Both are compared for equality in all 256 states, so neither playing nor recording may influence
// the loop's mark or the preview.
TEST_F(CommandStatesTest, LoopIsCheckedWithTheFlagAndPreviewFollowsThePageSetup) {
    ForEveryState([this](const CommandStateInputs& inputs) {
        CUpdateUiTable table;
        UpdateCommandStates(table, inputs);
        EXPECT_EQ(table.IsChecked(commands::kPlayLoop), inputs.loop);
        EXPECT_EQ(table.IsEnabled(commands::kFilePrintPreview), inputs.previewAllowed);
    });
}

TEST_F(CommandStatesTest, EndsWithAForcedPushToEveryAction) {
    CUpdateUiTable table;
    QAction newSong;
    QAction stop;
    table.Register(commands::kFileNew, &newSong);
    table.Register(commands::kPlayStop, &stop);
    newSong.setEnabled(false); // an unchanged entry, out of step with its action

    // Stopped is chosen because it changes the Stop entry but not the one for kFileNew, which the
    // rules do not name. Pushing changed entries alone would leave newSong disabled, so its return
    // to enabled shows that the push covers unchanged entries too.
    UpdateCommandStates(table, Transport(false, false, false));

    EXPECT_TRUE(newSong.isEnabled());
    EXPECT_FALSE(stop.isEnabled());
    // The push must leave no entry marked as still to be sent, including those without a
    // registered action.
    for (int id : CUpdateUiTable::EntryIds())
        EXPECT_FALSE(table.IsDirty(id)) << id;
}

// The commands of the menus and bars that the program does not offer yet: no
// handler, or no dialog for it.
constexpr int kNotOffered[] = {
    // The audio engine's dialogs, offered once it exists.
    commands::kSettingAudioDevices, commands::kSettingPlugins,
};

// The frame's menus and bars: the child menu, the frame's own menu, the three
// bars and a print-preview bar.
class FrameCommandAvailability : public nvtest::CFrameTest {
protected:
    // Every item and button that carries a command, each popup opened first so
    // that its items take the states of the moment.
    std::vector<QAction*> OpenedCommandActions() {
        commands::CFrameCommands& commands = Frame().Commands();
        // The bar is made on the first call and kept by the fixture, since ForEveryState calls
        // this function 256 times.
        if (m_previewBar == nullptr)
            m_previewBar.reset(commands.MakePreviewBar());
        std::vector<const QWidget*> holders;
        for (QMenu* popup : commands.ChildMenu() + commands.FrameMenu()) {
            // Emitting the signal runs what is connected to the opening of the popup without
            // putting a menu on the screen, where it would wait for input.
            emit popup->aboutToShow();
            holders.push_back(popup);
        }
        for (const int bar : commands::kFrameToolBars)
            holders.push_back(commands.ToolBar(bar));
        holders.push_back(m_previewBar.get());
        std::vector<QAction*> actions;
        for (const QWidget* holder : holders) {
            for (QAction* action : holder->actions()) {
                // An action without data yields false here, which tells it from one whose id is 0.
                // An action held by both a menu and a bar is listed once for each.
                bool hasId = false;
                action->data().toInt(&hasId);
                if (hasId && !action->isSeparator())
                    actions.push_back(action);
            }
        }
        return actions;
    }

    // Whether choosing the command does something: the registered handler, or
    // a document window's that takes it.
    bool IsCarriedOut(int id) {
        // The registry is asked first because this is a plain query. The windows below are handed
        // the command itself, so one that takes it may act on it.
        if (Frame().CommandRegistry().IsAvailable(id))
            return true;
        for (const CChildFrame::Kind kind : {CChildFrame::kTracks, CChildFrame::kScroll, CChildFrame::kPage}) {
            if (Frame().Windows().ChildFrame(kind)->HandleCommand(id))
                return true;
        }
        return false;
    }

    std::unique_ptr<QToolBar> m_previewBar;
};

TEST_F(FrameCommandAvailability, EveryEnabledCommandOfTheMenusAndBarsIsCarriedOutInEveryState) {
    CMainFrame& frame = Frame();
    ForEveryState([&](const CommandStateInputs& inputs) {
        // Here the rules go to the frame's own table, so that the actions in its menus and bars
        // receive the states. This has to come before the popups are opened.
        frame.CommandRegistry().ApplyRules(frame.Commands().Table(), inputs);
        const std::vector<QAction*> actions = OpenedCommandActions();
        // Without a lower bound, a walk that found no actions would pass the loop below. A failure
        // leaves just this call of the lambda, and ForEveryState goes on to the next state.
        ASSERT_GT(actions.size(), CUpdateUiTable::EntryIds().size());
        for (const QAction* action : actions) {
            const int id = action->data().toInt();
            // The check runs one way: an enabled command must be carried out, while a disabled one
            // may well have a handler that the present state forbids.
            if (action->isEnabled()) {
                EXPECT_TRUE(IsCarriedOut(id)) << id << " playing " << inputs.playing << " recording "
                                              << inputs.recording;
            }
        }
    });
}

TEST_F(FrameCommandAvailability, CommandsNotOfferedYetAreDisabledAndSaySoInTheLanguage) {
    struct Case {
        CLangTexts::UiLanguage language;
        const char* tip;
    };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, "尚未提供此功能"},
        {CLangTexts::kTraditionalChinese, "尚未提供此功能"},
        {CLangTexts::kEnglish, "Not available yet"},
    };
    CMainFrame& frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The frame already exists, so setting the language is not enough: ApplyUiTexts has to
        // follow before the tips are read.
        g_LangTexts().SetLanguage(c.language);
        frame.ApplyUiTexts();

        // A set, because the same command can turn up in several menus and bars.
        std::set<int> saySo;
        for (const QAction* action : OpenedCommandActions()) {
            const int id = action->data().toInt();
            if (action->statusTip().isEmpty())
                continue;
            EXPECT_EQ(action->statusTip().toStdString(), c.tip) << id;
            EXPECT_FALSE(action->isEnabled()) << id;
            saySo.insert(id);
        }
        // Equality works in both directions: each command of kNotOffered must carry the tip, and
        // one disabled merely by the player's state must not.
        EXPECT_EQ(saySo, std::set<int>(std::begin(kNotOffered), std::end(kNotOffered)));
    }
}

// The dialogs of the score settings, doing nothing.
class CIdleBarsPerLine final : public CBarsPerLineDialog {
public:
    void Run(QObject*, CMultiRow&) override {}
};
class CIdleTrackDrawing final : public CTrackDrawingDialog {
public:
    bool Run(QObject*, CSongDocument&, int, bool) override { return false; }
    void ApplyToTrack(midi::CMidiTrack&) override {}
};
class CIdleMarkSetting final : public CMarkSettingDialog {
public:
    void Run(QObject*, CSongDocument&, int) override {}
};

TEST_F(FrameCommandAvailability, ACommandIsOfferedExactlyWhileItsDialogIsThere) {
    CIdleBarsPerLine barsPerLine;
    CIdleTrackDrawing trackDrawing;
    CIdleMarkSetting marks;
    struct Case {
        const char* name;
        int id;
        ScoreSettingDialogs dialogs;
    };
    // Each row supplies one dialog and leaves the other two null, so a command that followed the
    // wrong pointer would stay disabled.
    const Case cases[] = {
        {"bars per line", commands::kScoreBarsPerLine, {&barsPerLine, nullptr, nullptr}},
        {"track drawing", commands::kScoreTrackSettings, {nullptr, &trackDrawing, nullptr}},
        {"marks", commands::kSettingMarks, {nullptr, nullptr, &marks}},
    };
    CMainFrame& frame = Frame();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.ApplyUiTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QAction* action = frame.Commands().Action(c.id);

        // Nothing applies the rules or opens a menu between this call and the checks, so the
        // setter itself must bring the action up to date. Two of the commands also need a stopped
        // player, which this test leaves untouched.
        frame.ScoreSettings().SetScoreSettingDialogs(c.dialogs);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->statusTip().toStdString(), "");

        // Empty dialogs take the command away again. This also keeps the frame from holding
        // pointers to the local dialogs after the test has ended.
        frame.ScoreSettings().SetScoreSettingDialogs({});
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->statusTip().toStdString(), "Not available yet");
    }
}

} // namespace
