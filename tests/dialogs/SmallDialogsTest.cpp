// The small dialogs of the frame's commands, driven as a user drives them: the
// name dialog, the tool-bar switches and the track-name display settings, with
// the song and the frame's flags checked afterwards.
#include "dialogs/RenameDlg.h"
#include "dialogs/ToolbarsSelDlg.h"
#include "dialogs/TrknameDisplayDlg.h"

#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "model/ScoreFont.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "ui/FontNameCtrl.h"
#include "texts/LangTexts.h"

#include "tests/support/DialogControls.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

using nvtest::Button;
using nvtest::Edit;

// Gives null when the dialog has no check box of that id; the callers dereference it directly, so
// an id must match the dialog's object names.
QCheckBox* Box(const QDialog& dialog, int id) { return dialog.findChild<QCheckBox*>(QString::number(id)); }

// Common ground of the dialog tests: it starts each test with an unmodified song and puts the
// language back at the end, so a test may switch either freely.
class SmallDialogs : public ::testing::Test {
protected:
    // Cleared so that a modified flag of 1 seen later can only come from the test's own steps. The
    // members are built before this body, so the guard exists before the global state is touched.
    SmallDialogs() { Global::Instance().Song().SetModified(0); }
    ~SmallDialogs() override { g_LangTexts().SetLanguage(m_language); }

    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    // Read while the fixture is built, before a test body can switch the language.
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

// ---- the name dialog ----

TEST_F(SmallDialogs, RenameShowsTheCallersTextsAndHandsBackTheEditedName) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    struct Case {
        const char* name;
        const char* typed; // null: the edit is left as it opened
        int button;
        int result;
        const char* expected;
    };
    // Cancel changes the result only: Name() gives the edit's text either way, here "Brass", so a
    // caller has to look at the result before using the name. An empty name is accepted as well.
    const Case cases[] = {
        {"OK with a new name", "Strings", 1, QDialog::Accepted, "Strings"},
        {"OK with an empty edit", "", 1, QDialog::Accepted, ""},
        {"OK as it opened", nullptr, 1, QDialog::Accepted, "New Group 1"},
        {"Cancel after editing", "Brass", 2, QDialog::Rejected, "Brass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRenameDlg dialog(QStringLiteral("New Group"), QStringLiteral("Group Name:"), QStringLiteral("New Group 1"));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Group"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("2875"))->text(), QStringLiteral("Group Name:"));
        EXPECT_EQ(Edit(dialog, 2816)->text(), QStringLiteral("New Group 1"));
        EXPECT_EQ(Button(dialog, 1)->text(), QStringLiteral("Ok"));
        EXPECT_EQ(Button(dialog, 2)->text(), QStringLiteral("Cancel"));
        if (c.typed != nullptr) {
            // Cleared first, or the keys would add to "New Group 1". For the empty case nothing is
            // typed afterwards and the edit stays empty.
            Edit(dialog, 2816)->clear();
            QTest::keyClicks(Edit(dialog, 2816), QString::fromUtf8(c.typed));
        }
        Button(dialog, c.button)->click();
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.Name(), QString::fromUtf8(c.expected));
    }
}

// ---- the tool-bar dialog ----

class ToolBarsDialog : public SmallDialogs {
protected:
    // Gives the dialog a callback that notes each call as bar index and new state, in order. It
    // captures the fixture, so a dialog must not use it after the test has ended.
    CToolbarsSelDlg::ShowBar Recorder() {
        return [this](int bar, bool shown) { m_shown.emplace_back(bar, shown); };
    }

    // The dialog changes these flags in place: the tests see the new values here without reading
    // anything back from it.
    std::array<int, 3> m_flags{1, 1, 1};
    std::vector<std::pair<int, bool>> m_shown;
};

TEST_F(ToolBarsDialog, EachClickSwitchesItsBarAtOnceAndTheNextOpeningShowsIt) {
    {
        CToolbarsSelDlg dialog(m_flags, Recorder());
        dialog.show();
        for (const int id : {2208, 2210, 2211})
            EXPECT_TRUE(Box(dialog, id)->isChecked()) << id;
        // Box 2208 belongs to bar 0 and box 2211 to bar 2, as the flags and the recorded calls
        // show.
        Box(dialog, 2208)->click();
        EXPECT_EQ(m_flags, (std::array<int, 3>{0, 1, 1}));
        EXPECT_EQ(m_shown, (std::vector<std::pair<int, bool>>{{0, false}}));
        // Two clicks on one box are two calls, off and then on, and the flag ends at the 1 it
        // began with.
        Box(dialog, 2211)->click();
        Box(dialog, 2211)->click();
        EXPECT_EQ(m_flags, (std::array<int, 3>{0, 1, 1}));
        EXPECT_EQ(m_shown, (std::vector<std::pair<int, bool>>{{0, false}, {2, false}, {2, true}}));
        Button(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(m_flags, (std::array<int, 3>{0, 1, 1})) << "Close undoes nothing";
    }
    // A second dialog on the same flags, which are now 0, 1, 1: it has to open from them and not
    // from a state of its own.
    CToolbarsSelDlg dialog(m_flags, Recorder());
    dialog.show();
    EXPECT_FALSE(Box(dialog, 2208)->isChecked());
    EXPECT_TRUE(Box(dialog, 2210)->isChecked());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Escape ends this dialog with 2, which is not QDialog::Rejected (0), so a caller comparing
    // with that constant would miss it.
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(ToolBarsDialog, ShowsTheTextsOfTheLanguageAndAFlagOutOfRangeUnchecked) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Only 1 counts as shown. The 7 opens unchecked, and the first click therefore stores 1 and
    // not 0.
    m_flags = {1, 7, 1};
    CToolbarsSelDlg dialog(m_flags, Recorder());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tool Bar"));
    EXPECT_EQ(Box(dialog, 2208)->text(), QStringLiteral("File"));
    EXPECT_EQ(Box(dialog, 2210)->text(), QStringLiteral("View"));
    EXPECT_EQ(Box(dialog, 2211)->text(), QStringLiteral("Playing Bar"));
    EXPECT_EQ(Button(dialog, 1)->text(), QStringLiteral("Close"));
    EXPECT_FALSE(Box(dialog, 2210)->isChecked());
    Box(dialog, 2210)->click();
    EXPECT_EQ(m_flags[1], 1);
    EXPECT_TRUE(Box(dialog, 2210)->isChecked());
}

// ---- the track-name dialog ----

class TrackNameDialog : public SmallDialogs {
protected:
    // Makes the fixture's document the global song and gives it known settings. The tests rely on
    // the modified flag still being 0 after this, since ExpectSongAsItWas checks it.
    TrackNameDialog() {
        Global::Instance().Song().SetDocument(&m_document);
        CTrackName& names = Names();
        names.SetShowTrackNames(1);
        // Two different values, so that a mix-up of the horizontal and the vertical offset would
        // show.
        names.SetNameOffset(5, 7);
        names.GetFont().Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), -20));
        // The number of visible tracks decides what Default does with the names: two tracks keep
        // them shown, one hides them.
        CSongBuilder(m_song).SetVisibleTracks({1, 2});
    }
    CTrackName& Names() { return SongPages(m_song).GetTrackName(); }
    // Holds the song against the values the constructor set, the modified flag included; a change
    // of the setup there has to be repeated here.
    void ExpectSongAsItWas() {
        EXPECT_EQ(Names().GetShowTrackNames(), 1);
        EXPECT_EQ(Names().GetNameOffsetX(), 5);
        EXPECT_EQ(Names().GetNameOffsetY(), 7);
        EXPECT_EQ(Names().GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    }
    static void Type(CTrknameDisplayDlg& dialog, int id, const QString& text) {
        // Set as a paste would, past the edit's validator.
        Edit(dialog, id)->setText(text);
    }

    CSongDocument m_document;
    // Bound to the document above, which therefore has to be declared first.
    CMusicScore& m_song = m_document.Song();
};

TEST_F(TrackNameDialog, OpensOnTheSongsSettings) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Track Name Display"));
    EXPECT_EQ(Box(dialog, 2254)->text(), QStringLiteral("Display Track Name"));
    EXPECT_EQ(Button(dialog, 3139)->text(), QStringLiteral("Default"));
    EXPECT_TRUE(Box(dialog, 2254)->isChecked());
    EXPECT_EQ(Edit(dialog, 2263)->text(), QStringLiteral("5"));
    EXPECT_EQ(Edit(dialog, 2264)->text(), QStringLiteral("7"));
    // Stops the test here on null, as the next lines go through the pointer.
    ASSERT_NE(dialog.FontSample(), nullptr);
    EXPECT_EQ(dialog.FontSample()->Text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("3138")), nullptr) << "the sample took the placeholder's place";
    EXPECT_EQ(dialog.FontSample()->parentWidget(), &dialog);
}

// Default resets the working copies only: Cancel leaves the song as it was, OK
// takes the defaults.
TEST_F(TrackNameDialog, DefaultReachesTheSongOnlyWithOk) {
    // Cancel (2) has to come before OK (1): the song must still be as it was in both passes, and
    // after OK it holds the defaults.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        CTrknameDisplayDlg dialog(m_document);
        dialog.show();
        Button(dialog, 3139)->click();
        EXPECT_TRUE(Box(dialog, 2254)->isChecked()) << "two tracks show";
        EXPECT_EQ(Edit(dialog, 2263)->text(), QStringLiteral("0"));
        EXPECT_EQ(Edit(dialog, 2264)->text(), QStringLiteral("0"));
        EXPECT_EQ(dialog.FontSample()->Text(), QStringLiteral("宋体"));
        ExpectSongAsItWas();
        Button(dialog, button)->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    // What the OK pass left: both offsets are 0 and the font is the default one, while the names
    // stay shown because two tracks are visible.
    EXPECT_EQ(Names().GetShowTrackNames(), 1);
    EXPECT_EQ(Names().GetNameOffsetX(), 0);
    EXPECT_EQ(Names().GetNameOffsetY(), 0);
    EXPECT_EQ(Names().GetFont().GetDescription().FaceName(), QStringLiteral("宋体"));
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

TEST_F(TrackNameDialog, DefaultWithOneTrackShownHidesTheNames) {
    CSongBuilder(m_song).SetVisibleTracks({1});
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    Button(dialog, 3139)->click();
    EXPECT_FALSE(Box(dialog, 2254)->isChecked());
}

TEST_F(TrackNameDialog, OkStoresSignedOffsetsAndMarksTheSongModified) {
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    // Only the horizontal offset is typed, so the 7 of the other one has to survive OK.
    Type(dialog, 2263, QStringLiteral("-12"));
    Box(dialog, 2254)->click();
    Button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Names().GetNameOffsetX(), -12);
    EXPECT_EQ(Names().GetNameOffsetY(), 7);
    EXPECT_EQ(Names().GetShowTrackNames(), 0);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TrackNameDialog, OkWithoutAChangeLeavesTheSongUnmodified) {
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    // OK alone does not mark the song modified; a setting has to differ from what the song holds.
    Button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ExpectSongAsItWas();
}

// An offset that cannot be read is refused: its box, its focus, the dialog open
// and the song untouched, whichever offset it is.
TEST_F(TrackNameDialog, AnUnreadableOffsetIsRefused) {
    struct Case {
        const char* x;
        const char* y;
        int refused;
    };
    // With both edits empty the horizontal offset is the one refused, and a single box comes up:
    // the check stops at the first offset that fails. A lone minus sign is no number either.
    for (const Case& c : {Case{"ab", "3", 2263}, Case{"3", "y1", 2264}, Case{"-", "3", 2263}, Case{"", "", 2263}}) {
        SCOPED_TRACE(c.refused);
        CTrknameDisplayDlg dialog(m_document);
        dialog.show();
        Type(dialog, 2263, QString::fromLatin1(c.x));
        Type(dialog, 2264, QString::fromLatin1(c.y));
        // The recorder keeps the boxes of the earlier cases, so each case counts from where it
        // starts.
        const std::size_t before = m_boxes.Shown().size();
        Button(dialog, 1)->click();
        ASSERT_EQ(m_boxes.Shown().size(), before + 1);
        EXPECT_EQ(m_boxes.Shown().back().text,
                  QStringLiteral("DDX error during exchange with control: %1").arg(c.refused));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), Edit(dialog, c.refused));
        ExpectSongAsItWas();
        // Cancel after a refusal must not store the readable offset either, such as the 3 typed
        // beside "ab".
        Button(dialog, 2)->click();
        ExpectSongAsItWas();
    }
}

TEST_F(TrackNameDialog, TheOffsetEditsTakeNoLetters) {
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    Edit(dialog, 2263)->clear();
    // Real key presses pass the edit's validator, unlike Type(): the x is dropped and the digits
    // around it join, so "-4x2" becomes "-42".
    QTest::keyClicks(Edit(dialog, 2263), QStringLiteral("-4x2"));
    EXPECT_EQ(Edit(dialog, 2263)->text(), QStringLiteral("-42"));
}

// The font button edits the sample's font; the song takes it with OK only.
TEST_F(TrackNameDialog, TheChosenFontReachesTheSongOnlyWithOk) {
    // Cancel (2) comes first again, because the song's font must still be the old one when the OK
    // pass begins.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        CTrknameDisplayDlg dialog(m_document);
        dialog.show();
        // The click on the font button does not return until the modal chooser is closed. The
        // answer is therefore queued beforehand and runs inside the chooser's own event loop;
        // queued after the click it would never be reached.
        QTimer::singleShot(0, [] {
            auto* chooser = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->FontChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 16));
            chooser->accept();
        });
        Button(dialog, 3135)->click();
        EXPECT_EQ(dialog.FontSample()->Text(), QStringLiteral("DejaVu Serif"));
        // The sample shows the new face already, while the song still has the old one.
        ExpectSongAsItWas();
        Button(dialog, button)->click();
    }
    EXPECT_EQ(Names().GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Names().GetNameOffsetX(), 5);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

TEST_F(TrackNameDialog, AModeOutOfRangeOpensUnchecked) {
    // Like the tool-bar flags, a mode other than 0 or 1 opens as not shown.
    Names().SetShowTrackNames(9);
    CTrknameDisplayDlg dialog(m_document);
    dialog.show();
    EXPECT_FALSE(Box(dialog, 2254)->isChecked());
}

} // namespace
