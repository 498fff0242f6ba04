// The score quantisation dialog driven as a user drives it, over a real song
// document: the track list, the switches it stores, and the boxes of a
// quantisation without tracks, the one backup warning and a failure.
#include "dialogs/ScoreQuantizationDlg.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "shell/Global.h"
#include "shell/ScoreQuantizer.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgResult;

// Three note tracks over eight 4/4 measures at 96 ticks per quarter, the
// second current; each starts with a note one 32nd short of a quarter.
class ScoreQuantizationDialog : public ::testing::Test {
protected:
    // At 96 ticks per quarter a 32nd is 12 ticks, so seven of them make 84.
    static constexpr int kShortQuarter = 7 * 12;
    // A quantised quarter ends one tick before the next beat: 96 - 1 = 95.
    static constexpr int kQuantisedQuarter = 8 * 12 - 1;

    // The members are already built here, so the dialog was constructed over a song without
    // tracks. Showing it comes last, once the tracks, the bar count and the current track are in
    // place for its list.
    ScoreQuantizationDialog() {
        Global::Instance().Song().SetDocument(&m_document);
        // Becomes track 0, which holds no notes and does not appear in the dialog's list. The note
        // tracks therefore have the indices 1 to 3.
        nvtest::AddTrack(Song());
        for (int t = 1; t <= 3; ++t) {
            midi::CMidiTrack& track = nvtest::AddTrack(Song());
            track.Properties().SetName(QStringLiteral("Part %1").arg(t));
            track.InsertNote(0, nvtest::NoteOnEvent(t, 60, 100, kShortQuarter));
            // Follows the insertion of the note, whose channel t is the one the list later shows
            // as t + 1.
            track.Properties().UpdateChannel();
        }
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(0, 8);
        Song().SetCurrentTrack(2);
        // Gives the undo list a first step, so tests can count the steps a run adds to it.
        m_document.Undo().AddStep(Song(), QString());
        m_dialog.show();
    }

    CMusicScore& Song() { return m_document.Song(); }
    // The length of the track's first note.
    int FirstLength(int track) {
        // NoteOnOf gives null for events that are not note-ons, so these are passed over until the
        // first note is found.
        for (const midi::CMidiEvent& event : Song().GetTrack(track)->GetEvents())
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                return note->GetNoteLength();
        // Equals neither of the two expected lengths, so a track that lost its note fails the
        // comparison.
        return -1;
    }
    QAbstractButton& Button(int id) { return *m_dialog.findChild<QAbstractButton*>(QString::number(id)); }
    QCheckBox& Switch(std::size_t index) {
        return *m_dialog.findChild<QCheckBox*>(QString::number(CScoreQuantizationDlg::kSwitchIds[index]));
    }
    QTreeWidget& List() {
        return *m_dialog.findChild<QTreeWidget*>(QString::number(CScoreQuantizationDlg::kTrackList));
    }
    // Clears first, so checks from the opening state or an earlier case do not remain. Track t
    // sits in row t - 1, as track 0 has no row.
    void CheckOnly(const std::vector<int>& tracks) {
        Button(CScoreQuantizationDlg::kClearAll).click();
        for (const int t : tracks)
            List().topLevelItem(t - 1)->setCheckState(0, Qt::Checked);
    }

    // The order of the members matters: the guard is in place before the constructor body changes
    // the global song, and the quantizer and the dialog are built after the document they use and
    // destroyed before it.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    CSongDocument m_document;
    CScoreQuantizer m_quantizer{Global::Instance().Quantization(), m_document};
    CScoreQuantizationDlg m_dialog{Song(), m_quantizer};
};

const QString kNoTrackText = QStringLiteral("请选择列表中要量化的音轨,然后再进行量化!");
const QString kBackupQuestion = QStringLiteral("该操作会对数据进行较大调整,请量化前做好数据备份,您现在执行该操作吗？");
const QString kFailureText = QStringLiteral("量化过程出错,请打开备份文件,选择其他量化条件,然后再进行量化.");

TEST_F(ScoreQuantizationDialog, ListsTheTracksAfterTheTempoTrackWithTheCurrentOneChecked) {
    ASSERT_EQ(List().topLevelItemCount(), 3);
    for (int t = 1; t <= 3; ++t) {
        const QTreeWidgetItem& row = *List().topLevelItem(t - 1);
        EXPECT_EQ(row.text(0), QStringLiteral("%1: Part %1").arg(t));
        EXPECT_EQ(row.text(1), QString::number(t + 1)) << "the channel from 1";
        EXPECT_EQ(row.text(2), QString::number(Song().GetTrackBarCount(t)));
    }
    // Only track 2 is checked at first, because the fixture made it the current one.
    EXPECT_EQ(m_dialog.GetCheckedTracks(), std::vector<int>{2});
    // The three column titles are consecutive rows of the language table, from 564 to 566.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(List().headerItem()->text(c), g_LangTexts().Row(564 + c));

    Button(CScoreQuantizationDlg::kSelectAll).click();
    EXPECT_EQ(m_dialog.GetCheckedTracks(), (std::vector<int>{1, 2, 3}));
    Button(CScoreQuantizationDlg::kClearAll).click();
    EXPECT_TRUE(m_dialog.GetCheckedTracks().empty());
}

// The boxes show the application state's switches; only Quantise and the
// default button store them, closing forgets a change.
TEST_F(ScoreQuantizationDialog, StoresTheSwitchesOnlyWhenItQuantisesOrTakesTheDefaults) {
    // The options are replaced while the dialog is closed, so the boxes can match them only if
    // showing it reads them again.
    m_dialog.close();
    Global::Instance().Quantization().SetQuantiseOptions({0, 1, 0, 1, 1, 7});
    m_dialog.show();
    const bool shown[] = {false, true, false, true, true, false};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Switch(i).isChecked(), shown[i]) << i;
    // The stored 7 turns into 0 merely by showing the dialog, before any button is pressed.
    EXPECT_EQ(Global::Instance().Quantization().GetQuantiseOptions()[5], 0) << "a switch the box cannot show is off";

    Switch(0).setChecked(true);
    m_dialog.reject();
    EXPECT_EQ(Global::Instance().Quantization().GetQuantiseOptions()[0], 0) << "closing keeps no change";

    m_dialog.show();
    Button(CScoreQuantizationDlg::kDefaults).click();
    // The default button stores at once, with no quantisation needed. The first five switches all
    // differ from the values stored before, so an option left untouched would be noticed.
    EXPECT_EQ(Global::Instance().Quantization().GetQuantiseOptions(),
              (CTrackQuantization::QuantiseOptions{1, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(Switch(2).isChecked());

    // The defaults have just stored 1 for this switch, so a 0 afterwards must come from the
    // Quantise click. With no track checked the run goes no further than its message, which shows
    // that the switches are stored even then.
    Switch(0).setChecked(false);
    CheckOnly({});
    Button(CScoreQuantizationDlg::kQuantize).click();
    EXPECT_EQ(Global::Instance().Quantization().GetQuantiseOptions()[0], 0) << "Quantise takes the boxes first";
}

TEST_F(ScoreQuantizationDialog, QuantisesTheCheckedTracksAfterOneBackupWarning) {
    struct Case {
        const char* name;
        std::vector<int> checked;
        std::vector<MsgResult> answers;
        std::vector<MessageBoxRequest> boxes;
        std::vector<int> quantised;
    };
    const MessageBoxRequest question{kBackupQuestion, QStringLiteral("量化"), MsgButtons::YesNo};
    // The cases run in order on the same dialog and document. The backup question is shown in the
    // second one, and having been declined it still counts as asked: the third case expects no box
    // and quantises directly.
    const Case cases[] = {
        {"nothing checked", {}, {}, {{kNoTrackText, QString()}}, {}},
        {"the warning declined", {1}, {MsgResult::No}, {question}, {}},
        {"asked once a run", {1, 3}, {}, {}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t shownBefore = m_boxes.Shown().size();
        const int steps = m_document.Undo().GetLast();
        for (const MsgResult answer : c.answers)
            m_boxes.QueueAnswer(answer);
        CheckOnly(c.checked);

        Button(CScoreQuantizationDlg::kQuantize).click();

        // Keeps only the boxes this case added, as the list of shown boxes grows over the whole
        // test.
        const std::vector<MessageBoxRequest> shown(m_boxes.Shown().begin() + static_cast<long>(shownBefore),
                                                   m_boxes.Shown().end());
        EXPECT_EQ(shown, c.boxes);
        for (int t = 1; t <= 3; ++t) {
            // Track 2 is left unchecked in each case, so its note must stay at 84 ticks even when
            // tracks 1 and 3 go to 95.
            const bool quantised = std::find(c.quantised.begin(), c.quantised.end(), t) != c.quantised.end();
            EXPECT_EQ(FirstLength(t), quantised ? kQuantisedQuarter : kShortQuarter) << t;
        }
        // One run adds a single undo step however many tracks it covers, here two. A run that
        // stops at a box adds none.
        EXPECT_EQ(m_document.Undo().GetLast(), steps + (c.quantised.empty() ? 0 : 1));
    }
}

TEST_F(ScoreQuantizationDialog, AFailureIsReportedAndChangesNothing) {
    // With 384 ticks to a 4/4 bar this note starts at bar index 20, beyond the eight measures set
    // up by the fixture. The bar count is not updated afterwards, and quantising track 3 is
    // expected to fail.
    CSongBuilder(Song()).Track(3)->InsertNote(20 * 384, nvtest::NoteOnEvent(3, 62, 100, kShortQuarter));
    // Accepts the backup question, so that the run goes on to the failure.
    m_boxes.QueueAnswer(MsgResult::Yes);
    CheckOnly({1, 3});
    const int steps = m_document.Undo().GetLast();

    Button(CScoreQuantizationDlg::kQuantize).click();

    ASSERT_FALSE(m_boxes.Shown().empty());
    // Looks at the last box only, because the backup question may come before it.
    EXPECT_EQ(m_boxes.Shown().back(), (MessageBoxRequest{kFailureText, QString()}));
    // Track 1 is valid and was checked as well. Its unchanged length shows that a failure in track
    // 3 leaves no partial result in the other tracks, and the undo list gains no step.
    EXPECT_EQ(FirstLength(1), kShortQuarter);
    EXPECT_EQ(m_document.Undo().GetLast(), steps);
}

} // namespace
