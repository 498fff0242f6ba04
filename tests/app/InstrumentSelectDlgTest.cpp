// The instrument choice as the track's instrument dialog opens it, over a real
// main frame whose MIDI output is a loopback device: the list it offers, what
// each selection sounds, and the index it gives back.
#include "dialogs/InstrumentSelectDlg.h"
#include "model/SongBuilder.h"

#include "app/MainFrame.h"
#include "model/MidiTrack.h"
#include "shell/InstrumentScript.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/DialogControls.h"
#include "tests/support/InstrumentScripts.h"
#include "tests/support/ShortMessage.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using nvtest::ListItems;
using nvtest::ReadInstrumentScript;
using nvtest::Short;

// Two groups of patches; the last patch's bank MSB is past the MIDI range.
constexpr const char* kPatchScript = "[g1]Pianos\r\n"
                                     "[p2, 1, 0, 0]Grand\r\n"
                                     "[p2, 5, 121, 3]Electric\r\n"
                                     "[g1]Organs\r\n"
                                     "[p2, 17, 200, 1]Drawbar\r\n";

class InstrumentSelect : public nvtest::CFrameTest {
protected:
    // What the dialog showed and sounded while it was open.
    struct Run {
        QString caption;
        QStringList items;
        // Stays -1 if the list was not found or nothing was selected, which tells that apart from
        // row 0.
        int selectedAtOpening = -1;
        // Sent by the opening, then by each click, in order.
        std::vector<std::vector<std::uint32_t>> sent;
    };

    // The song's track 1, current, in bank mode or not.
    const midi::CMidiTrack& Track(int bankMode) {
        // The same track is changed on each call, so a later call overrides the bank mode set by
        // an earlier one. Making it current as well sets up the song as it is when the track's own
        // dialog opens.
        midi::CMidiTrack& track = *CSongBuilder(Frame().Document().Song()).Track(1);
        track.Properties().SetBankMode(bankMode);
        Frame().Document().Song().SetCurrentTrack(1);
        return track;
    }
    int Channel() { return Frame().Document().Song().GetTrack(1)->GetChannel(); }

    // Opens the dialog modal, clicks each row of the list as a user does, then
    // ends it with the button.
    Run Choose(CInstrumentSelectDlg& dialog, const std::vector<int>& clicks, int button) {
        Run run;
        // Posted before exec() and run by the dialog's own event loop, once it is open. Capturing
        // by reference is sound because exec() does not return until the button click at the end
        // has closed the dialog, while this function's locals still live.
        QTimer::singleShot(0, qApp, [&] {
            auto* list = dialog.findChild<QListWidget*>(QString::number(CInstrumentSelectDlg::kList));
            if (list == nullptr || !dialog.isVisible())
                return;
            run.caption = dialog.windowTitle();
            run.items = ListItems(*list);
            run.selectedAtOpening = list->currentRow();
            // Holds what was sent since the log was cleared just before exec(), so messages from
            // building the dialog are not counted as sounds of the opening.
            run.sent.push_back(m_log->ShortMessages());
            for (const int row : clicks) {
                // Clearing before each click keeps the entries apart: sent[i + 1] belongs to
                // clicks[i] alone.
                m_log->Clear();
                // A row outside the visible part has a rectangle outside the viewport, and the
                // click would miss it.
                list->scrollToItem(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                run.sent.push_back(m_log->ShortMessages());
            }
            dialog.findChild<QAbstractButton*>(QString::number(button))->click();
        });
        m_log->Clear();
        dialog.exec();
        return run;
    }
};

TEST_F(InstrumentSelect, AScriptTracksListSoundsPatchesWithTheirBanksAndGroupsNotAtAll) {
    const CInstrumentScript script = ReadInstrumentScript(kPatchScript);
    const midi::CMidiTrack& track = Track(1);
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    CInstrumentSelectDlg dialog(&track, 2, script, Frame().Transport(), &Frame());
    // The script gives five rows: 0 Pianos, 1 Grand, 2 Electric, 3 Organs, 4 Drawbar. The clicks
    // therefore hit a heading, then the patch with the bank past the range, then an ordinary
    // patch, and row 2 remains selected.
    const Run run = Choose(dialog, {0, 4, 2}, 1);

    EXPECT_EQ(run.caption, QStringLiteral("乐器选择"));
    EXPECT_EQ(run.items, script.PatchListTexts());
    EXPECT_EQ(run.items.value(0), QStringLiteral("                        [ Pianos ]"));
    // The number in front is not the script's program, which is 5 for this patch.
    EXPECT_EQ(run.items.value(2), QStringLiteral("002. Electric"));
    EXPECT_EQ(run.selectedAtOpening, 2);
    const int ch = Channel();
    ASSERT_EQ(run.sent.size(), 4u);
    EXPECT_TRUE(run.sent[0].empty()) << "opening sounds nothing";
    EXPECT_TRUE(run.sent[1].empty()) << "a group heading sounds nothing";
    // Traced for Drawbar (17, 200, 1): controller 0 gets 0 because 200 does not fit in seven bits,
    // controller 32 gets 1, the program is 17 - 1 = 16, then note 60 sounds at velocity 127. The
    // bank controllers must precede the program change, since MIDI applies a bank selection with
    // the next program change.
    EXPECT_EQ(run.sent[2], (std::vector<std::uint32_t>{Short(0xB0 | ch, 0, 0), Short(0xB0 | ch, 32, 1),
                                                       Short(0xC0 | ch, 16, 0), Short(0x90 | ch, 60, 127)}))
        << "program 17 of the script is program change 16; a bank past 127 is sent as 0";
    EXPECT_EQ(run.sent[3], (std::vector<std::uint32_t>{Short(0xB0 | ch, 0, 121), Short(0xB0 | ch, 32, 3),
                                                       Short(0xC0 | ch, 4, 0), Short(0x90 | ch, 60, 127)}));
    EXPECT_EQ(dialog.Selection(), 2) << "the list index of the last selection";
    // The note is ended some time after the click, so the log is polled. The last click cleared
    // the log, hence the final message can only follow that click. A note-on with velocity 0 is
    // MIDI's other form of note-off.
    EXPECT_TRUE(nvtest::WaitFor([this, ch] {
        const std::vector<std::uint32_t> sent = m_log->ShortMessages();
        return !sent.empty() && sent.back() == Short(0x90 | ch, 60, 0);
    })) << "the test note ends";
}

// Without a script of its own the track chooses from the General MIDI programs,
// each heard by its program change alone.
TEST_F(InstrumentSelect, OtherTracksChooseFromTheGeneralMidiPrograms) {
    struct Case {
        const char* name;
        int bankMode;
        bool scriptLoaded;
        int selection;
        int selectedAtOpening;
    };
    // A script's patches need both bank mode and a loaded script; the first two rows each lack one
    // of them. The third passes an index just after the last program, 127, and expects the list to
    // fall back to row 0.
    const Case cases[] = {
        {"a track out of bank mode", 0, true, 40, 40},
        {"a track in bank mode without a script", 1, false, 0, 0},
        {"a selection past the programs", 0, false, 128, 0},
    };
    // Builds the frame first, because starting it settles the interface language in which the
    // program names are read below.
    Frame();
    QStringList programs;
    for (int program = 0; program < CLangTexts::kProgramCount; ++program)
        programs.append(g_LangTexts().Row(CLangTexts::kProgramNameRow + program));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CInstrumentScript script = c.scriptLoaded ? ReadInstrumentScript(kPatchScript) : CInstrumentScript();
        CInstrumentSelectDlg dialog(&Track(c.bankMode), c.selection, script, Frame().Transport(), &Frame());
        // Ends with button 2 and not 1, and the selection is still 73 afterwards: Selection()
        // follows the clicked row whichever button closes the dialog.
        const Run run = Choose(dialog, {73}, 2);
        EXPECT_EQ(run.items, programs);
        EXPECT_EQ(run.selectedAtOpening, c.selectedAtOpening);
        const int ch = Channel();
        ASSERT_EQ(run.sent.size(), 2u);
        EXPECT_TRUE(run.sent[0].empty());
        // No bank controllers are sent here, and row 73 goes out as program 73 unchanged, unlike
        // the script's programs, which count from 1.
        EXPECT_EQ(run.sent[1], (std::vector<std::uint32_t>{Short(0xC0 | ch, 73, 0), Short(0x90 | ch, 60, 127)}));
        EXPECT_EQ(dialog.Selection(), 73);
    }
}

// The script is loaded but there is no track to be in bank mode, so the General MIDI list is
// offered. Nothing is clicked, and the index passed in, 0, comes back.
TEST_F(InstrumentSelect, WithoutATrackTheListIsTheGeneralMidiOneInTheInterfaceLanguage) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    const CInstrumentScript script = ReadInstrumentScript(kPatchScript);
    CInstrumentSelectDlg dialog(nullptr, 0, script, Frame().Transport(), &Frame());
    const Run run = Choose(dialog, {}, 1);
    EXPECT_EQ(run.caption, QStringLiteral("Select Instrument"));
    ASSERT_EQ(run.items.size(), CLangTexts::kProgramCount);
    EXPECT_EQ(run.items.front(), g_LangTexts().Row(CLangTexts::kProgramNameRow));
    EXPECT_EQ(dialog.Selection(), 0);
}

} // namespace
