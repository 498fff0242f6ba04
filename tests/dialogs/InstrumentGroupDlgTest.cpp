// The instrument group dialog over a document of three named tracks, the
// second hidden: what the lists show, what Add and Delete leave shown, and
// that only OK and Apply write the edited groups to the document, as one
// step that Undo takes back.
#include "dialogs/InstrumentGroupDlg.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/SymbolButtonST.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the dialog against a real document and reads the outcome from the document, not from the
// dialog. SetUp builds the song and starts its history; a test may then add groups directly, and
// has to do so before it opens a dialog, because the dialog shows what the document holds at that
// time. Edits gather in the dialog until OK or Apply passes them to the document, where the tests
// look at the groups, the modified flag and the undo position. The callback given to the dialog
// counts redraws. Controls are found by their numeric ids.
class InstrumentGroupDialog : public ::testing::Test {
protected:
    using Dlg = CInstrumentGroupDlg;

    // The tests compare against Chinese texts, so the language is set before any dialog is made.
    void SetUp() override {
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        CMusicScore& song = m_document.Song();
        // This first track has index 0 and gets no name. The dialog leaves it out, so the staff
        // lists start with track 1.
        nvtest::AddTrack(song);
        for (const char* name : {"Flute", "Oboe", "Horn"})
            nvtest::AddTrack(song).Properties().SetName(QString::fromUtf8(name));
        // Index 2 is "Oboe", since the unnamed track takes index 0 and "Flute" index 1.
        CSongBuilder(song).Track(2)->Settings().SetVisible(0);
        // Comes last so that building the song does not count as an edit: tests expect an
        // unmodified document and nothing to undo until the dialog writes.
        m_document.StartHistory();
    }
    // The language is global to the process, so leaving it changed would reach into other tests.
    void TearDown() override { g_LangTexts().SetLanguage(m_language); }

    std::unique_ptr<Dlg> Open() {
        // The dialog works on the document of the fixture, so several dialogs opened in one test
        // see the same groups. The callback captures the fixture, which outlives the dialogs.
        auto dialog = std::make_unique<Dlg>(m_document, [this] { ++m_redraws; });
        dialog->show();
        return dialog;
    }
    // The default widget type lets a caller ask about visibility without naming the kind of
    // control.
    template <class Widget = QWidget>
    static Widget& Get(const Dlg& dialog, int id) {
        auto* control = dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static void Click(const Dlg& dialog, int id) { Get<QAbstractButton>(dialog, id).click(); }
    static void Type(const Dlg& dialog, int id, const QString& text) {
        QLineEdit& edit = Get<QLineEdit>(dialog, id);
        // Selecting the old text first makes the keystrokes replace it; otherwise they would be
        // added to it.
        edit.selectAll();
        // Key events are used rather than setText() because they go through the input handling of
        // the field and raise textEdited, as real typing does.
        QTest::keyClicks(&edit, text);
    }
    static QStringList Items(const Dlg& dialog, int id) {
        QStringList items;
        const QComboBox& combo = Get<QComboBox>(dialog, id);
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
    static QString Text(const Dlg& dialog, int id) { return Get<QLineEdit>(dialog, id).text(); }
    // The bracket kind whose glyph button is pressed; -1 for none.
    static int PressedBracket(const Dlg& dialog) {
        // Stays -1 with no button pressed, becomes the kind with exactly one, and drops to -2 at
        // the second. With kinds 1 and 3 pressed it goes -1, 1, -2, and a third would leave it at
        // -2. A comparison with one kind therefore also proves that no other button is pressed.
        int pressed = -1;
        for (int kind = 0; kind < Dlg::kBracketKinds; ++kind) {
            if (Get<QAbstractButton>(dialog, Dlg::kFirstBracketButton + kind).isChecked())
                pressed = pressed == -1 ? kind : -2;
        }
        return pressed;
    }
    // Returns the vector of the document by reference, so a test that needs the earlier state has
    // to copy it before the dialog writes.
    const std::vector<InstrumentGroup>& Groups() { return m_document.Groups().GetGroups(); }

    // Initialised when the fixture is constructed, before SetUp changes the language, so it holds
    // the one to go back to.
    const std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
    nvtest::CScriptedMessageBoxes m_boxes;
    int m_redraws = 0;
};

TEST_F(InstrumentGroupDialog, ListsTheTracksFromTrackOneAndMarksTheHiddenOne) {
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("乐器分组设置"));
    EXPECT_EQ(Get<QAbstractButton>(*dialog, Dlg::kAddGroup).text(), QStringLiteral("添加组"));
    EXPECT_EQ(Get<QAbstractButton>(*dialog, Dlg::kApply).text(), QStringLiteral("应用"));
    // The number in front is the track index, one more than the position in the list: list
    // position 1 is track 2.
    const QStringList tracks = {QStringLiteral("1:Flute"), QStringLiteral("2:Oboe(隐藏)"), QStringLiteral("3:Horn")};
    EXPECT_EQ(Items(*dialog, Dlg::kTopStaff), tracks);
    EXPECT_EQ(Items(*dialog, Dlg::kBottomStaff), tracks);
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kTopStaff).currentIndex(), 0);
    EXPECT_EQ(Items(*dialog, Dlg::kBarLineMode),
              QStringList({QStringLiteral("小节线仅绘制在乐谱行上"), QStringLiteral("小节线贯穿组中各乐谱行")}));
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kGroupList).count(), 0);
    EXPECT_EQ(PressedBracket(*dialog), InstrumentGroup::kThickLine) << "with no group the thick line shows";
}

// The six bracket glyphs of the music font, smoothed by the buttons themselves.
TEST_F(InstrumentGroupDialog, BracketButtonsShowTheFontsSixBracketGlyphsSmoothed) {
    const auto dialog = Open();
    for (int kind = 0; kind < Dlg::kBracketKinds; ++kind) {
        SCOPED_TRACE(kind);
        auto& button = Get<CSymbolButtonST>(*dialog, Dlg::kFirstBracketButton + kind);
        // The glyphs lie in a row in the private use area: kind 0 is U+F096, kind 1 is U+F097, and
        // so on.
        EXPECT_EQ(button.SymbolText(), QString(QChar(0xF096 + kind)));
        // The style strategy is a set of flags, so the one of interest is masked out before
        // comparing.
        EXPECT_EQ(button.font().styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);
        EXPECT_EQ(button.font().weight(), QFont::Normal);
    }
}

TEST_F(InstrumentGroupDialog, TwoAddsListOneAndTwoWithTheNewGroupDefaults) {
    const auto dialog = Open();
    Click(*dialog, Dlg::kAddGroup);
    Click(*dialog, Dlg::kAddGroup);
    EXPECT_EQ(Items(*dialog, Dlg::kGroupList), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kGroupList).currentIndex(), 1);
    // The full name of a new group defaults to its number, which is also what the list shows for
    // it. The second Add leaves the second group selected.
    EXPECT_EQ(Text(*dialog, Dlg::kFullName), QStringLiteral("2"));
    EXPECT_EQ(Text(*dialog, Dlg::kShortName), QStringLiteral("新建组"));
    EXPECT_EQ(Text(*dialog, Dlg::kNameOffsetX), QStringLiteral("-50"));
    EXPECT_EQ(Text(*dialog, Dlg::kNameOffsetY), QStringLiteral("8"));
    EXPECT_EQ(Text(*dialog, Dlg::kBracketDistance), QStringLiteral("-8"));
    EXPECT_EQ(PressedBracket(*dialog), InstrumentGroup::kSecondBracket);
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kBarLineMode).currentIndex(), 1) << "bar lines through the staves";
    EXPECT_TRUE(Groups().empty()) << "nothing reaches the document before OK or Apply";
}

TEST_F(InstrumentGroupDialog, DeletingTheLastOfThreeShowsTheNewLastAndTheOnlyOneClearsTheControls) {
    const auto dialog = Open();
    for (int i = 0; i < 3; ++i)
        Click(*dialog, Dlg::kAddGroup);
    // The third group is selected after three Adds, so "Winds" names the third and, after the
    // change of selection, "Brass" the second.
    Type(*dialog, Dlg::kShortName, QStringLiteral("Winds"));
    Get<QComboBox>(*dialog, Dlg::kGroupList).setCurrentIndex(1);
    Type(*dialog, Dlg::kShortName, QStringLiteral("Brass"));
    // Back to the third group, so that Delete takes "Winds" away.
    Get<QComboBox>(*dialog, Dlg::kGroupList).setCurrentIndex(2);
    Click(*dialog, Dlg::kDeleteGroup);
    EXPECT_EQ(Items(*dialog, Dlg::kGroupList), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kGroupList).currentIndex(), 1);
    // "Brass" shows that the fields were loaded again from the group now selected, and that the
    // edit survived two changes of selection.
    EXPECT_EQ(Text(*dialog, Dlg::kShortName), QStringLiteral("Brass"));

    // Removes "Brass" and leaves one group. Its bracket and top staff are then changed, so that
    // the last Delete has visible values to reset.
    Click(*dialog, Dlg::kDeleteGroup);
    Click(*dialog, Dlg::kFirstBracketButton);
    Get<QComboBox>(*dialog, Dlg::kTopStaff).setCurrentIndex(2);
    Click(*dialog, Dlg::kDeleteGroup);
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kGroupList).count(), 0);
    EXPECT_TRUE(Text(*dialog, Dlg::kFullName).isEmpty());
    EXPECT_TRUE(Text(*dialog, Dlg::kShortName).isEmpty());
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kTopStaff).currentIndex(), 0);
    EXPECT_EQ(Get<QComboBox>(*dialog, Dlg::kBarLineMode).currentIndex(), 1);
    // With the last group gone the controls return to the values of a new group, not to the thick
    // line shown by a dialog opened without groups.
    EXPECT_EQ(PressedBracket(*dialog), InstrumentGroup::kSecondBracket);
    // OK with an empty list must be accepted and store no group.
    Click(*dialog, 1);
    EXPECT_TRUE(Groups().empty());
}

// Edits stay in the dialog until OK or Apply; Cancel leaves the document's
// groups and the song unmodified.
TEST_F(InstrumentGroupDialog, CancelLeavesTheGroupsAsTheyWere) {
    InstrumentGroup strings;
    strings.shortName = QStringLiteral("Str.");
    m_document.Groups().AddGroup(strings);
    // A copy, not a reference: otherwise the comparison at the end would set the groups against
    // themselves.
    const std::vector<InstrumentGroup> before = Groups();
    {
        // The inner scope destroys the dialog before the checks, so a write made on destruction
        // would be caught too.
        const auto dialog = Open();
        Type(*dialog, Dlg::kShortName, QStringLiteral("Strings"));
        Type(*dialog, Dlg::kNameOffsetX, QStringLiteral("12"));
        Click(*dialog, Dlg::kFirstBracketButton + InstrumentGroup::kBrace);
        Get<QCheckBox>(*dialog, Dlg::kOneGroup).click();
        Click(*dialog, Dlg::kAddGroup);
        // Id 2 is the Cancel button and id 1 is OK.
        Click(*dialog, 2);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(Groups(), before);
    EXPECT_EQ(m_document.Groups().GetOneGroupFlag(), 0);
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_FALSE(m_document.Undo().CanUndo());
}

// OK writes every edited field as one step, marks the song modified, and
// Undo brings the groups back; Redo brings the edit again.
TEST_F(InstrumentGroupDialog, OkWritesTheEditsAsOneStepThatUndoTakesBack) {
    m_document.Groups().AddGroup(InstrumentGroup());
    // As a song opened with its groups starts its history.
    m_document.StartHistory();
    // Copies the whole object, because the document changes its own in place when OK is pressed.
    const CInstrumentGroups before = m_document.Groups();
    const auto dialog = Open();
    Type(*dialog, Dlg::kFullName, QStringLiteral("Winds"));
    EXPECT_EQ(Items(*dialog, Dlg::kGroupList), QStringList({QStringLiteral("Winds")})) << "the list follows the name";
    Type(*dialog, Dlg::kShortName, QStringLiteral("W."));
    Get<QComboBox>(*dialog, Dlg::kTopStaff).setCurrentIndex(0);
    // The stored rows are positions in the list, counted from 0: position 2 is "3:Horn" and
    // arrives as bottomRow 2.
    Get<QComboBox>(*dialog, Dlg::kBottomStaff).setCurrentIndex(2);
    Get<QComboBox>(*dialog, Dlg::kBarLineMode).setCurrentIndex(0);
    Click(*dialog, Dlg::kFirstBracketButton + InstrumentGroup::kBrace);
    Type(*dialog, Dlg::kBracketDistance, QStringLiteral("-12"));
    Type(*dialog, Dlg::kBracketTopAdjust, QStringLiteral("3"));
    Type(*dialog, Dlg::kBracketBottomAdjust, QStringLiteral("-4"));
    // A click flips the box. The group starts with it off, so 1 is expected afterwards.
    Get<QCheckBox>(*dialog, Dlg::kSingleRowBracket).click();
    Get<QCheckBox>(*dialog, Dlg::kShowName).click();
    Type(*dialog, Dlg::kNameOffsetX, QStringLiteral("-30"));
    Type(*dialog, Dlg::kNameOffsetY, QStringLiteral("5"));
    Get<QCheckBox>(*dialog, Dlg::kOneGroup).click();
    Click(*dialog, 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Must stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_EQ(Groups().size(), 1u);
    const InstrumentGroup& group = Groups().front();
    EXPECT_EQ(group.fullName, QStringLiteral("Winds"));
    EXPECT_EQ(group.shortName, QStringLiteral("W."));
    EXPECT_EQ(group.topRow, 0);
    EXPECT_EQ(group.bottomRow, 2);
    EXPECT_EQ(group.barLineMode, 0);
    EXPECT_EQ(group.bracket, InstrumentGroup::kBrace);
    EXPECT_EQ(group.bracketDistance, -12);
    EXPECT_EQ(group.bracketTopAdjust, 3);
    EXPECT_EQ(group.bracketBottomAdjust, -4);
    EXPECT_EQ(group.bracketForSingleRow, 1);
    EXPECT_EQ(group.showName, 1);
    EXPECT_EQ(group.nameOffsetX, -30);
    EXPECT_EQ(group.nameOffsetY, 5);
    EXPECT_EQ(m_document.Groups().GetOneGroupFlag(), 1);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_document.Undo().GetCurrent(), 1) << "one step";
    const CInstrumentGroups edited = m_document.Groups();

    // The argument is the direction: false steps back, true steps forward again.
    ASSERT_TRUE(m_document.StepThroughHistory(false));
    EXPECT_EQ(m_document.Groups().GetGroups(), before.GetGroups());
    ASSERT_TRUE(m_document.StepThroughHistory(true));
    EXPECT_TRUE(m_document.Groups() == edited);
}

// Apply writes the groups and redraws the pages; Cancel afterwards keeps what
// Apply wrote.
TEST_F(InstrumentGroupDialog, ApplyWritesTheGroupsAndRedrawsThePages) {
    const auto dialog = Open();
    Click(*dialog, Dlg::kAddGroup);
    Click(*dialog, Dlg::kApply);
    EXPECT_EQ(m_redraws, 1);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Groups().front().fullName, QStringLiteral("1"));
    EXPECT_TRUE(m_document.IsModified());
    // Nothing was edited since the first Apply, so the undo position has to stay at 1.
    Click(*dialog, Dlg::kApply);
    EXPECT_EQ(m_document.Undo().GetCurrent(), 1) << "applying the same groups again records nothing";
    Click(*dialog, Dlg::kAddGroup);
    // The second group was added after Apply and is dropped by Cancel, which leaves one.
    Click(*dialog, 2);
    EXPECT_EQ(Groups().size(), 1u);
}

// A number field that holds no whole number is refused by OK and Apply alike:
// the data exchange message, the dialog open, nothing stored.
TEST_F(InstrumentGroupDialog, OffsetsThatAreNoWholeNumbersAreRefused) {
    m_document.Groups().AddGroup(InstrumentGroup());
    // The cases take turns between OK and Apply and cover letters, a trailing letter, a sign
    // without digits and a fraction.
    const struct {
        int field;
        const char* text;
        int button;
    } cases[] = {{Dlg::kNameOffsetX, "abc", 1},       {Dlg::kNameOffsetY, "1.5x", Dlg::kApply},
                 {Dlg::kBracketDistance, "x", 1},     {Dlg::kBracketTopAdjust, "-", Dlg::kApply},
                 {Dlg::kBracketBottomAdjust, "2.5", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::size_t shown = m_boxes.Shown().size();
        // A refused dialog stays open, so each case opens a new one over the same document and
        // starts from the stored values.
        const auto dialog = Open();
        // A valid edit next to the bad one: if the fields were stored one by one, this name would
        // reach the document.
        Type(*dialog, Dlg::kShortName, QStringLiteral("Changed"));
        Type(*dialog, c.field, QString::fromUtf8(c.text));
        Click(*dialog, c.button);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        // The message carries the id of the refused control, which ties the box to the field under
        // test.
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: %1").arg(c.field));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(m_redraws, 0);
        // The group in the document carries the full name "1"; the other fields are compared with
        // their defaults.
        EXPECT_TRUE(Groups().front() == InstrumentGroup{.fullName = QStringLiteral("1")});
        EXPECT_FALSE(m_document.IsModified());
    }
}

// The bar-line range is not offered: its controls stay hidden and a range a
// file brought survives an edit of the group.
TEST_F(InstrumentGroupDialog, TheHiddenBarLineRangeIsKept) {
    InstrumentGroup ranged;
    ranged.barRangeMode = 1;
    ranged.firstBar = 3;
    ranged.lastBar = 9;
    m_document.Groups().AddGroup(ranged);
    const auto dialog = Open();
    // Open() has already shown the dialog, so a control that is not visible here is hidden itself
    // or through a parent.
    for (const int id : {Dlg::kAllBars, Dlg::kBarRange, Dlg::kFirstBar, Dlg::kLastBar})
        EXPECT_FALSE(Get(*dialog, id).isVisible()) << id;
    Type(*dialog, Dlg::kShortName, QStringLiteral("Ranged"));
    // OK hands back the groups as a whole, so the range 3 to 9 has to travel through the dialog
    // unseen.
    Click(*dialog, 1);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Groups().front().shortName, QStringLiteral("Ranged"));
    EXPECT_EQ(Groups().front().barRangeMode, 1);
    EXPECT_EQ(Groups().front().firstBar, 3);
    EXPECT_EQ(Groups().front().lastBar, 9);
}

} // namespace
