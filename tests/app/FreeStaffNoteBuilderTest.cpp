// The staff-note builder on a song the main frame opened: the table as it
// shows a group's rows and writes them back, the row commands on the dialog's
// copy, Apply, OK and Cancel through the scroll view's symbol editor, the
// default width the settings keep, and the group's flags.
#include "tests/app/SymbolDialogFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SongEdits.h"
#include "tests/support/SongTicks.h"

#include "dialogs/FreeStaffNotePropertyDlg.h"
#include "editing/ScrollSymbolEditor.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "texts/LangTexts.h"
#include "ui/ListCtrlEx.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using nvtest::kQuarter;

// What a line shows from the step column on, the width column left out.
using ShownLine = std::vector<QString>;
// In column order: step, accidental, octave, dots, duration, chord, note head. The text stored in
// a new default row is "1", which the step column shows as "C".
const ShownLine kDefaultLine = {"C", "无", "无", "无", "4分音符", "否", "普通"};

// The fields of a row the table edits.
struct RowValues {
    // Holds the step as the group stores it, which may differ from what the table shows: a stored
    // "3" is shown as "E".
    QString text;
    int accidental;
    // An index that runs from high to low: 0 shows as 高3, 1 as 高2 and 6 as 低3.
    int octave;
    int dots;
    // A code, not a length: 6 shows as a whole note and 7 as a half note, so a larger number does
    // not mean a longer or shorter note.
    int duration;
    int cellWidth;
    int chord;
    int noteHead;
    // Compares the eight fields one by one, so a single EXPECT_EQ over two vectors covers every
    // row, the order of the rows and their number.
    friend bool operator==(const RowValues&, const RowValues&) = default;
};
RowValues ValuesOf(const StaffNoteRow& row) {
    return {row.text, row.accidental, row.octave, row.dots, row.duration, row.cellWidth, row.chord, row.noteHead};
}
// The reverse of ValuesOf. Starting from a default-built row leaves whatever else StaffNoteRow
// holds at its defaults, so a new field must be added to both functions to be carried over.
StaffNoteRow RowOf(const RowValues& values) {
    StaffNoteRow row;
    row.text = values.text;
    row.accidental = values.accidental;
    row.octave = values.octave;
    row.dots = values.dots;
    row.duration = values.duration;
    row.cellWidth = values.cellWidth;
    row.chord = values.chord;
    row.noteHead = values.noteHead;
    return row;
}
// Copies the rows out, so the result can still be compared after a later Apply has changed the
// group.
std::vector<RowValues> ValuesOf(const CFreeStaffNoteCtrl& group) {
    std::vector<RowValues> values;
    for (const StaffNoteRow& row : group.GetRows())
        values.push_back(ValuesOf(row));
    return values;
}
std::vector<QString> Texts(const CFreeStaffNoteCtrl& group) {
    std::vector<QString> texts;
    for (const StaffNoteRow& row : group.GetRows())
        texts.push_back(row.text);
    return texts;
}

// A group holding the rows and nothing else.
void SetRows(CFreeStaffNoteCtrl& group, const std::vector<RowValues>& rows) {
    // A newly built group already has one default row; without the clear it would stay among the
    // test's own rows and shift every expected index.
    group.ClearRows();
    // The insert position is the current row count, so each row lands at the end and the group
    // keeps the order of the vector.
    for (const RowValues& row : rows)
        group.InsertRow(static_cast<int>(group.GetRows().size()), RowOf(row));
}

// The duration code of an eighth.
constexpr int kEighthDuration = 1;
// Only the text varies, so tests that compare step texts start from rows equal in all else: no
// accidental (index 2), octave index 3, no dots, width 12, not a chord, plain head.
RowValues Eighth(const char* text) { return {QString::fromUtf8(text), 2, 3, 0, kEighthDuration, 12, 0, 0}; }

class FreeStaffNoteBuilder : public nvtest::CSymbolDialogTest<CFreeStaffNotePropertyDlg> {
protected:
    using Dlg = CFreeStaffNotePropertyDlg;

    void SetUp() override {
        OpenSong(kNotes);
        // The width is kept in the user settings, which outlast a single test. Removing the key
        // makes each test start with a default width of 0, whatever the one before it stored.
        Settings().remove(QString::fromLatin1(Dlg::kDefaultWidthKey));
    }

    // QSettings cannot be copied; returning the temporary directly works because it is built in
    // place for the caller. Each call opens the same store, so a value set through one object is
    // read back through the next.
    static QSettings Settings() { return QSettings(QStringLiteral("notavera")); }

    // The groups of track 1 in the song.
    static std::vector<const CFreeStaffNoteCtrl*> Groups(const CMusicScore& song) {
        // The pointers are borrowed from the song. An edit, undo or redo may put other objects in
        // their place, so the tests collect them again after each such step and do not hold on to
        // them.
        std::vector<const CFreeStaffNoteCtrl*> groups;
        for (const auto& symbol : song.GetTrack(1)->GetSymbols())
            if (const auto* group = dynamic_cast<const CFreeStaffNoteCtrl*>(symbol.get()))
                groups.push_back(group);
        return groups;
    }
    // Puts a group with the rows on track 1 at a tick, alone selected, as one undo step.
    void Place(const std::vector<RowValues>& rows) {
        // The symbol editor works on the selected symbol, so anything selected earlier is cleared
        // to leave the placed group as the only candidate.
        Song().Selection().ClearSymbols(*Song().GetTrack(1));
        auto group = std::make_unique<CFreeStaffNoteCtrl>(kOnTick, kStaffRows);
        SetRows(*group, rows);
        group->SetTrackIndex(1);
        group->SetTick(2 * kQuarter);
        // Taken before the move, because the pointer is empty afterwards. Moving a unique_ptr
        // hands over ownership and leaves the object at its address, so the reference still names
        // the group when it is selected below.
        const CSymbolBase& placed = *group;
        nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(group)); });
        Song().Selection().Select(*Song().GetTrack(1), placed, true);
    }

    std::unique_ptr<Dlg> Open(CFreeStaffNoteCtrl& group) {
        // Works directly on a group the test owns, without the symbol editor, and show() returns
        // at once so the test can go on driving the dialog. The dialog refers to the group, so the
        // group has to be declared first and thus destroyed last.
        auto dialog = std::make_unique<Dlg>(group, Dlg::Services{Context().Scene(), Frame().Document()}, &Frame());
        dialog->show();
        return dialog;
    }
    static void Click(const QDialog& dialog, int id) { nvtest::ClickControl(dialog, id); }
    // The controls carry their numeric id as object name, so the lookup turns the id into decimal
    // text.
    static QLineEdit& DefaultWidth(const QDialog& dialog) {
        return *dialog.findChild<QLineEdit*>(QString::number(Dlg::kDefaultWidthId));
    }
    static ShownLine Shown(const Dlg& dialog, int item) {
        ShownLine shown;
        for (int column = Dlg::kStepColumn; column <= Dlg::kNoteHeadColumn; ++column)
            if (column != Dlg::kWidthColumn)
                shown.push_back(dialog.Table().CellText(item, column));
        return shown;
    }
    static std::vector<QString> StepColumn(const Dlg& dialog) {
        std::vector<QString> texts;
        for (int item = 0; item < dialog.Table().ItemCount(); ++item)
            texts.push_back(dialog.Table().CellText(item, Dlg::kStepColumn));
        return texts;
    }
};

TEST_F(FreeStaffNoteBuilder, ANewGroupShowsItsOneDefaultLineAndItsKind) {
    // The third constructor argument alone tells the two cases apart: it selects the window
    // caption and whether the short grace box is offered.
    const struct {
        int grace;
        const char* caption;
        bool shortGraceShown;
    } cases[] = {{0, "五线谱音符构建器", false}, {1, "五线谱倚音", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grace);
        CFreeStaffNoteCtrl group(kOnTick, kStaffRows, c.grace);
        const auto dialog = Open(group);
        ASSERT_EQ(dialog->Table().ItemCount(), 1);
        EXPECT_EQ(dialog->Table().CellText(0, Dlg::kIndexColumn), QStringLiteral("1"));
        EXPECT_EQ(Shown(*dialog, 0), kDefaultLine);
        EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), QStringLiteral("0"));
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        // Asks whether the button would be visible within the dialog, which depends on the
        // button's own hidden state and not on whether the window is on screen.
        EXPECT_EQ(dialog->findChild<QAbstractButton*>(QString::number(Dlg::kShortGraceId))->isVisibleTo(dialog.get()),
                  c.shortGraceShown);
        EXPECT_EQ(dialog->findChild<QComboBox*>(QString::number(Dlg::kStemId))->currentText(), QStringLiteral("向上"));
    }
}

TEST_F(FreeStaffNoteBuilder, ATableOfRowsGoesBackIntoTheGroupOnApply) {
    // The rows differ in every field and include a rest ("0") and a separator, so a field that is
    // dropped or swapped on the way to the table and back shows up in at least one row.
    const std::vector<RowValues> rows = {{"C", 0, 3, 0, 1, 14, 0, 0},  {"E", 4, 0, 2, 6, 20, 1, 2},
                                         {"0", 2, 6, 1, 7, 16, 0, 1},  {"分隔符", 1, 2, 0, 5, 12, 0, 0},
                                         {"B", 3, 5, 0, 4, 30, 1, 0}};
    CFreeStaffNoteCtrl group;
    SetRows(group, rows);
    const auto dialog = Open(group);
    ASSERT_EQ(dialog->Table().ItemCount(), static_cast<int>(rows.size()));
    // Row 1 is {"E", 4, 0, 2, 6, 20, 1, 2}: accidental 4 reads 重升, octave 0 reads 高3, two dots,
    // duration 6 is a whole note, chord 1 reads 是 and head 2 reads 菱形. The width 20 is left out.
    EXPECT_EQ(Shown(*dialog, 1), (ShownLine{"E", "重升", "高3", "..", "全音符", "是", "菱形"}));
    EXPECT_EQ(Shown(*dialog, 2), (ShownLine{"0", "无", "低3", ".", "二分音符", "否", "交叉"}));
    for (int item = 0; item < static_cast<int>(rows.size()); ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(dialog->Table().CellText(item, Dlg::kIndexColumn), QString::number(item + 1));
        StaffNoteRow read;
        // Returns 1 when the line exists and has been read into the row; the index just past the
        // last line gives 0 below.
        ASSERT_EQ(dialog->ReadTableLine(item, read), 1);
        EXPECT_EQ(ValuesOf(read), rows[static_cast<std::size_t>(item)]);
    }
    StaffNoteRow outside;
    EXPECT_EQ(dialog->ReadTableLine(static_cast<int>(rows.size()), outside), 0);

    // An edited line goes into the group only when applied.
    dialog->Table().SetChoice(0, Dlg::kStepColumn, 4);
    dialog->Table().SetChoice(0, Dlg::kNoteHeadColumn, 1);
    dialog->Table().SetCellText(4, Dlg::kWidthColumn, QStringLiteral("abc"));
    EXPECT_EQ(ValuesOf(group), rows);
    Click(*dialog, Dlg::kApplyId);
    std::vector<RowValues> applied = rows;
    applied[0].text = QStringLiteral("G");
    applied[0].noteHead = 1;
    applied[4].cellWidth = 0;
    EXPECT_EQ(ValuesOf(group), applied) << "a width that is no number counts 0";
}

TEST_F(FreeStaffNoteBuilder, StepsShowAndStoreAsTheirLetters) {
    CFreeStaffNoteCtrl group;
    // The digits "1", "3" and "7" stand for the scale steps C, E and B, "0" stays the rest, a
    // small letter becomes a capital and an unknown text falls back to C.
    SetRows(group, {Eighth("1"), Eighth("3"), Eighth("7"), Eighth("0"), Eighth("d"), Eighth("分隔符"), Eighth("x")});
    const auto dialog = Open(group);
    EXPECT_EQ(StepColumn(*dialog), (std::vector<QString>{"C", "E", "B", "0", "D", "分隔符", "C"}));
    // Nothing was edited, yet Apply rewrites the texts: it reads the table, so the letters shown
    // replace the digits and the unknown "x" that the group held.
    Click(*dialog, Dlg::kApplyId);
    EXPECT_EQ(Texts(group), (std::vector<QString>{"C", "E", "B", "0", "D", "分隔符", "C"}));
}

TEST_F(FreeStaffNoteBuilder, RowCommandsActOnTheSelectedLineOfTheCopy) {
    const struct {
        const char* name;
        int button;
        int selected;
        std::vector<QString> steps;
        int selectedAfter;
    } cases[] = {
        {"below", Dlg::kInsertBelowId, 1, {"C", "D", "D", "E"}, 2},
        {"above", Dlg::kInsertAboveId, 1, {"C", "D", "D", "E"}, 1},
        {"below, none selected", Dlg::kInsertBelowId, -1, {"C", "C", "D", "E"}, 0},
        {"above, none selected", Dlg::kInsertAboveId, -1, {"C", "C", "D", "E"}, 0},
        {"delete", Dlg::kDeleteRowId, 1, {"C", "E"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFreeStaffNoteCtrl group;
        SetRows(group, {Eighth("C"), Eighth("C"), Eighth("E")});
        const auto dialog = Open(group);
        // These edits exist in the table only. The command has to take them into the working copy
        // before it changes the rows, or the refilled table would show C again at this line.
        dialog->Table().SetChoice(1, Dlg::kStepColumn, 1);
        dialog->Table().SetChoice(1, Dlg::kOctaveColumn, 1);
        dialog->Table().SetChoice(1, Dlg::kChordColumn, 1);
        dialog->Table().SelectItem(c.selected);

        Click(*dialog, c.button);

        EXPECT_EQ(StepColumn(*dialog), c.steps);
        EXPECT_EQ(dialog->Table().SelectedItem(), c.selectedAfter);
        // Deleting makes no copy and an insert without a selection uses a default row, so the
        // comparison applies only to inserts next to a selected line. The octave 高2 was set in the
        // table, which shows that the copy includes edits not yet applied.
        if (c.selected >= 0 && c.button != Dlg::kDeleteRowId) {
            EXPECT_EQ(Shown(*dialog, c.selectedAfter), Shown(*dialog, 1)) << "a copy of the selected line";
            EXPECT_EQ(dialog->Table().CellText(c.selectedAfter, Dlg::kOctaveColumn), QStringLiteral("高2"));
        }
        if (c.selected < 0) {
            EXPECT_EQ(Shown(*dialog, 0), kDefaultLine) << "a new default row on top";
        }
        // The index column counts from 1 and has to be renumbered after an insert or delete in the
        // middle.
        for (int item = 0; item < dialog->Table().ItemCount(); ++item)
            EXPECT_EQ(dialog->Table().CellText(item, Dlg::kIndexColumn), QString::number(item + 1));
        EXPECT_EQ(Texts(group), (std::vector<QString>{"C", "C", "E"})) << "the group waits for Apply or OK";
        // The other rows were read back from the table and so hold letters. The new default row
        // was added after that reading, so it still holds "1" although the table shows it as C.
        std::vector<QString> working = c.steps;
        if (c.selected < 0)
            working.front() = QStringLiteral("1");
        EXPECT_EQ(Texts(dialog->Working()), working) << "a new default row keeps its text until applied";
    }
}

TEST_F(FreeStaffNoteBuilder, InsertingBelowTheOnlyLineGivesTwoEqualLinesAndTheLastCannotGo) {
    CFreeStaffNoteCtrl group;
    const auto dialog = Open(group);
    dialog->Table().SelectItem(0);
    Click(*dialog, Dlg::kInsertBelowId);
    ASSERT_EQ(dialog->Table().ItemCount(), 2);
    EXPECT_EQ(Shown(*dialog, 0), Shown(*dialog, 1));
    EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), dialog->Table().CellText(1, Dlg::kWidthColumn));
    EXPECT_EQ(dialog->Table().SelectedItem(), 1);

    // The inserted line is the one selected, so this delete removes it and leaves the original
    // line.
    Click(*dialog, Dlg::kDeleteRowId);
    ASSERT_EQ(dialog->Table().ItemCount(), 1);
    // Selected explicitly, so that the delete below is refused because of the row count and not
    // for want of a selection.
    dialog->Table().SelectItem(0);
    Click(*dialog, Dlg::kDeleteRowId);
    EXPECT_EQ(dialog->Table().ItemCount(), 1) << "the last line stays";
    EXPECT_EQ(Shown(*dialog, 0), kDefaultLine);
}

TEST_F(FreeStaffNoteBuilder, ASeparatorSplitsTheBeamGroupOnApply) {
    CFreeStaffNoteCtrl group;
    SetRows(group, {Eighth("C"), Eighth("D"), Eighth("E"), Eighth("F")});
    const auto dialog = Open(group);
    Click(*dialog, Dlg::kApplyId);
    // Four eighths in a row make one beam group; this is the state the separator is measured
    // against.
    ASSERT_EQ(group.GetGroups().size(), 1u);

    // Replaces D, giving C, separator, E, F. The separator ends the group after C, and E and F
    // form the second one, hence two groups.
    dialog->Table().SetChoice(1, Dlg::kStepColumn, 8);
    Click(*dialog, Dlg::kApplyId);
    EXPECT_EQ(Texts(group), (std::vector<QString>{"C", "分隔符", "E", "F"}));
    EXPECT_EQ(group.GetGroups().size(), 2u);
}

TEST_F(FreeStaffNoteBuilder, TheCheckBoxesAndStemGoIntoTheGroup) {
    // Starts as a grace group so that the short grace box is on offer in the dialog.
    CFreeStaffNoteCtrl group(kOnTick, kStaffRows, 1);
    const auto dialog = Open(group);
    // The order has to match the getters in the before and after lists, since the loop at the end
    // pairs them by index: the visible box with GetPrintable, for example.
    const int flips[] = {Dlg::kSoundsId,   Dlg::kVisibleId,    Dlg::kTupletId,  Dlg::kGraceId,
                         Dlg::kShortGraceId, Dlg::kPlayBeforeId, Dlg::kFixedKeyId};
    const std::vector<int> before = {group.GetSounds(),     group.GetPrintable(),  group.GetTuplet(),
                                     group.GetGrace(),      group.GetShortGrace(), group.GetPlayBefore(),
                                     group.GetFixedKey()};
    for (const int id : flips)
        dialog->findChild<QAbstractButton*>(QString::number(id))->click();
    dialog->findChild<QComboBox*>(QString::number(Dlg::kStemId))->setCurrentIndex(0);
    Click(*dialog, Dlg::kApplyId);
    const std::vector<int> after = {group.GetSounds(),     group.GetPrintable(),  group.GetTuplet(),
                                    group.GetGrace(),      group.GetShortGrace(), group.GetPlayBefore(),
                                    group.GetFixedKey()};
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(flips[i]);
        // A click inverts a box, so a flag that was 0 must become 1 and any other value must
        // become 0, whatever the group's defaults are.
        EXPECT_EQ(after[i], before[i] == 0 ? 1 : 0);
    }
    EXPECT_EQ(group.GetStemDirection(), 0);
}

TEST_F(FreeStaffNoteBuilder, ApplyWritesTheGroupAndCancelKeepsWhatWasApplied) {
    CFreeStaffNoteCtrl group;
    SetRows(group, {Eighth("C"), Eighth("D")});
    {
        // This dialog lives in its own block, so it is gone before the second one opens on the
        // same group.
        const auto dialog = Open(group);
        dialog->Table().SetChoice(0, Dlg::kStepColumn, 6);
        dialog->Table().SelectItem(0);
        Click(*dialog, Dlg::kInsertBelowId);
        dialog->reject();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(Texts(group), (std::vector<QString>{"C", "D"})) << "cancelled: the group as it was";
    }
    const auto dialog = Open(group);
    dialog->Table().SetChoice(0, Dlg::kStepColumn, 6);
    Click(*dialog, Dlg::kApplyId);
    EXPECT_EQ(Texts(group), (std::vector<QString>{"B", "D"}));
    dialog->Table().SelectItem(0);
    Click(*dialog, Dlg::kDeleteRowId);
    dialog->reject();
    // reject() closes the dialog in both halves of the test, but after an Apply the result is
    // Accepted. That tells the caller that the group has changed and has to be kept.
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "what was applied stands";
    EXPECT_EQ(Texts(group), (std::vector<QString>{"B", "D"})) << "the delete after Apply is dropped";
}

TEST_F(FreeStaffNoteBuilder, OkIsOneUndoStepOnTheLiveSong) {
    Place({Eighth("C"), Eighth("D")});
    const int start = Steps();

    // The answer is registered before the editor is called, because EditSelectedSymbol returns
    // only once the dialog has been dealt with.
    Answer([](Dlg& dialog) {
        dialog.Table().SelectItem(1);
        Click(dialog, Dlg::kInsertBelowId);
        dialog.reject();
    });
    // The result is 1 for a cancelled dialog as well, so it says that an editor was run, not that
    // something changed; the step count shows the latter.
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 1);
    EXPECT_EQ(Steps(), start) << "cancelled: no step";
    ASSERT_EQ(Groups(Song()).size(), 1u);
    EXPECT_EQ(Texts(*Groups(Song()).front()), (std::vector<QString>{"C", "D"}));

    Answer([](Dlg& dialog) {
        dialog.Table().SetChoice(1, Dlg::kStepColumn, 8);
        dialog.Table().SelectItem(1);
        Click(dialog, Dlg::kInsertBelowId);
        dialog.Table().SetChoice(2, Dlg::kStepColumn, 4);
        Click(dialog, 1);
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 2);
    EXPECT_EQ(Steps(), start + 1);
    ASSERT_EQ(Groups(Song()).size(), 1u);
    EXPECT_EQ(Texts(*Groups(Song()).front()), (std::vector<QString>{"C", "分隔符", "G"}));
    EXPECT_EQ(Groups(Song()).front()->GetGroups().size(), 2u) << "laid out as applied";
    // The snapshot from before the edit must still hold the old rows, which means that the edit
    // may not reach into objects that an earlier undo state shares.
    EXPECT_EQ(Texts(*Groups(Undo().GetSnapshot(start)).front()), (std::vector<QString>{"C", "D"}));

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Steps(), start);
    ASSERT_EQ(Groups(Song()).size(), 1u);
    EXPECT_EQ(Texts(*Groups(Song()).front()), (std::vector<QString>{"C", "D"}));
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Texts(*Groups(Song()).front()), (std::vector<QString>{"C", "分隔符", "G"}));
}

TEST_F(FreeStaffNoteBuilder, CancelAfterApplyKeepsTheAppliedNotesAsOneStep) {
    Place({Eighth("C"), Eighth("D")});
    const int start = Steps();
    Answer([](Dlg& dialog) {
        dialog.Table().SetChoice(1, Dlg::kStepColumn, 2);
        Click(dialog, Dlg::kApplyId);
        dialog.Table().SetChoice(0, Dlg::kStepColumn, 5);
        dialog.reject();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 1);
    EXPECT_EQ(Steps(), start + 1);
    ASSERT_EQ(Groups(Song()).size(), 1u);
    EXPECT_EQ(Texts(*Groups(Song()).front()), (std::vector<QString>{"C", "E"}));
}

TEST_F(FreeStaffNoteBuilder, TheDefaultWidthIsKeptAndMeasuresTheCellsOnReset) {
    CFreeStaffNoteCtrl group;
    SetRows(group, {Eighth("C"), Eighth("D")});
    {
        const auto dialog = Open(group);
        EXPECT_EQ(DefaultWidth(*dialog).text(), QStringLiteral("0"));
        // With everything selected the typed digits replace the "0" instead of being added to it.
        DefaultWidth(*dialog).selectAll();
        QTest::keyClicks(&DefaultWidth(*dialog), QStringLiteral("30"));
        // The focus does not leave the field here, so the signal that normally follows from
        // leaving it is sent by hand. It is what makes the dialog check and store the width.
        Q_EMIT DefaultWidth(*dialog).editingFinished();
        EXPECT_EQ(Settings().value(QString::fromLatin1(Dlg::kDefaultWidthKey)).toInt(), 30);
        // The rows came in with width 12, so 30 in both cells can only come from the reset.
        Click(*dialog, Dlg::kResetWidthId);
        for (int item = 0; item < 2; ++item)
            EXPECT_EQ(dialog->Table().CellText(item, Dlg::kWidthColumn), QStringLiteral("30"))
                << "a plain eighth is as wide as the default width";
        // The width was stored when the field was finished, so cancelling the dialog does not take
        // it back.
        dialog->reject();
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
    const auto dialog = Open(group);
    EXPECT_EQ(DefaultWidth(*dialog).text(), QStringLiteral("30")) << "read at the next start";
}

TEST_F(FreeStaffNoteBuilder, ADefaultWidthThatIsNoNumberIsRefusedAndTheWidthBeforeStays) {
    Settings().setValue(QString::fromLatin1(Dlg::kDefaultWidthKey), 25);
    const struct {
        const char* name;
        const char* typed;
    } cases[] = {{"emptied", ""}, {"letters", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of shown boxes grows over the whole test, so each case counts from where it
        // started.
        const std::size_t boxes = m_boxes.Shown().size();
        CFreeStaffNoteCtrl group;
        const auto dialog = Open(group);
        ASSERT_EQ(DefaultWidth(*dialog).text(), QStringLiteral("25"));
        DefaultWidth(*dialog).setFocus();
        DefaultWidth(*dialog).selectAll();
        // Typing an empty string would send no key at all, so the empty case deletes the selected
        // text with Backspace. The other case types "xy", two keys, to show that no single
        // keystroke raises a box.
        if (*c.typed == '\0')
            QTest::keyClick(&DefaultWidth(*dialog), Qt::Key_Backspace);
        else
            QTest::keyClicks(&DefaultWidth(*dialog), QString::fromUtf8(c.typed) + QStringLiteral("y"));
        EXPECT_EQ(m_boxes.Shown().size(), boxes) << "no box while typing";
        Q_EMIT DefaultWidth(*dialog).editingFinished();
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1) << "one box when the field is left";
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: 3494"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_EQ(Settings().value(QString::fromLatin1(Dlg::kDefaultWidthKey)).toInt(), 25);
        EXPECT_EQ(DefaultWidth(*dialog).text(), QStringLiteral("25")) << "the width before is shown again";
    }
}

TEST_F(FreeStaffNoteBuilder, TheFontQuestionGivesTheGroupsFontToTheTracksFreeNotesAsOneStep) {
    nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
        auto note = std::make_unique<CFreeNoteCtrl>(kOnTick, kNumberedRows);
        note->SetTrackIndex(1);
        track.InsertSymbol(std::move(note));
    });
    // Gives the face of the first free note on track 1, or an empty string if there is none.
    const auto freeNoteFace = [](const CMusicScore& song) {
        for (const auto& symbol : song.GetTrack(1)->GetSymbols())
            if (const auto* note = dynamic_cast<const CFreeNoteCtrl*>(symbol.get()))
                return note->GetTextFont().GetDescription().FaceName();
        return QString();
    };
    const QString face = freeNoteFace(Song());
    // If the note already had this face, the change checked at the end could not be seen.
    ASSERT_NE(face, QStringLiteral("DejaVu Serif"));
    CFreeStaffNoteCtrl group;
    group.TextFont().Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 20));
    // Counted after the free note has been inserted, so that insertion is not taken for the step
    // the dialog makes.
    const int start = Steps();
    const std::size_t boxes = m_boxes.Shown().size();
    // Queued before the clicks, since the question is asked and answered inside the click. The
    // answers are used in order: No for the first click, Yes for the second.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    m_boxes.QueueAnswer(platform::MsgResult::Yes);

    const auto dialog = Open(group);
    Click(*dialog, Dlg::kFontToTrackId);
    EXPECT_EQ(Steps(), start) << "no: nothing changes";
    Click(*dialog, Dlg::kFontToTrackId);

    ASSERT_EQ(m_boxes.Shown().size(), boxes + 2);
    EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("将当前设置的字体,应用于当前音轨的所有自由音符构建符号？"));
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("注意"));
    EXPECT_EQ(Steps(), start + 1);
    EXPECT_EQ(freeNoteFace(Song()), QStringLiteral("DejaVu Serif"));
    // The old snapshot must keep its own font, so the change has to be made on a copy of the note
    // and not on an object shared with the earlier state.
    EXPECT_EQ(freeNoteFace(Undo().GetSnapshot(start)), face) << "the step before keeps its font";
}

} // namespace
