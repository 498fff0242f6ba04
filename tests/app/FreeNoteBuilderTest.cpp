// The free note's builder dialog on a song the main frame opened: its table as
// the row commands leave it, typed codes turned into rows, and through the
// scroll view's symbol editor what OK, Cancel and the track-wide font do to the
// song and its undo history.
#include "tests/app/SymbolDialogFixture.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SongEdits.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackNotes.h"

#include "dialogs/FreeNotePropertyDlg.h"
#include "editing/ScrollSymbolEditor.h"
#include "editing/SymbolStateManager.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "symbols/FreeNoteCtrl.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"
#include "ui/ListCtrlEx.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSettings>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using nvtest::kQuarter;
// The symbol palette's free-note tool and its catalogue code.
constexpr int kFreeNoteTool = 7;
constexpr int kFreeNoteCode = 52;

// What a table row shows, column by column.
using ShownRow = std::vector<QString>;
// Five cells, in the order Shown reads them. The index and width cells are left out because they
// depend on the row's position and on measuring.
const ShownRow kDefaultRow = {"1", "无", "无", "无", "4分音符"};

// The tests work in two ways. Some call Open on a local free note and click in the visible dialog.
// Others Place a note in the song, queue a handler with Answer and let scroll.EditSelectedSymbol
// open the dialog, which brings in the song and its undo history.
class FreeNoteBuilder : public nvtest::CSymbolDialogTest<CFreeNotePropertyDlg> {
protected:
    using Dlg = CFreeNotePropertyDlg;

    // Needed even by tests that edit a local free note, since Open hands the dialog the scene and
    // the frame's document.
    void SetUp() override { OpenSong(kNotes); }

    // Puts a free note with the rows' texts on track 1 at the tick, alone
    // selected, as one undo step.
    void Place(std::vector<QString> texts, int tick = 0) {
        // Without this a second Place would leave the earlier note selected as well, and
        // EditSelectedSymbol is meant to act on the newest one.
        Song().Selection().ClearSymbols(*Song().GetTrack(1));
        auto note = std::make_unique<CFreeNoteCtrl>(kOnTick, kNumberedRows);
        // A new free note already has a row with the text "1", which would otherwise stand before
        // the given texts.
        note->ClearRows();
        for (const QString& text : texts) {
            FreeNoteRow row;
            row.text = text;
            // The insert position is the current row count, so rows are appended in the order of
            // the texts.
            note->InsertRow(static_cast<int>(note->GetRows().size()), row);
        }
        note->SetTrackIndex(1);
        note->SetTick(tick);
        // Taken before the pointer is moved into the track. Moving a unique_ptr leaves the object
        // at its address, so the reference can still name the note for Select.
        const CSymbolBase& placed = *note;
        nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(note)); });
        Song().Selection().Select(*Song().GetTrack(1), placed, true);
    }
    // The free notes of track 1 in the song.
    static std::vector<const CFreeNoteCtrl*> Notes(const CMusicScore& song) {
        // The pointers are borrowed from the song's track and do not keep the notes alive, so ask
        // again after an edit, an undo or a file open.
        std::vector<const CFreeNoteCtrl*> notes;
        for (const auto& symbol : song.GetTrack(1)->GetSymbols())
            if (const auto* note = dynamic_cast<const CFreeNoteCtrl*>(symbol.get()))
                notes.push_back(note);
        return notes;
    }
    // Reads the rows of a free note, while TextColumn reads the dialog's table. Checking both
    // shows whether an edit has got past the table.
    static std::vector<QString> Texts(const CFreeNoteCtrl& note) {
        std::vector<QString> texts;
        for (const FreeNoteRow& row : note.GetRows())
            texts.push_back(row.text);
        return texts;
    }

    // The dialog on the free note, shown without a modal run.
    std::unique_ptr<Dlg> Open(CFreeNoteCtrl& note) {
        // The note is passed by reference, so it must outlive the dialog. Tests declare the note
        // first, so that the dialog is destroyed before it.
        auto dialog = std::make_unique<Dlg>(
            note, Dlg::Services{Context().Scene(), Global::Instance().NoteCodeParser(), Frame().Document()},
            &Frame());
        dialog->show();
        return dialog;
    }
    // Takes a control id; id 1 is the OK button.
    static void Click(const QDialog& dialog, int id) { nvtest::ClickControl(dialog, id); }
    // What the table shows of a row, from the text column on.
    static ShownRow Shown(const Dlg& dialog, int item) {
        ShownRow shown;
        // The range stops before kWidthColumn, which gives the five cells of kDefaultRow.
        for (int column = Dlg::kTextColumn; column < Dlg::kWidthColumn; ++column)
            shown.push_back(dialog.Table().CellText(item, column));
        return shown;
    }
    static std::vector<QString> TextColumn(const Dlg& dialog) {
        std::vector<QString> texts;
        for (int item = 0; item < dialog.Table().ItemCount(); ++item)
            texts.push_back(dialog.Table().CellText(item, Dlg::kTextColumn));
        return texts;
    }
};

TEST_F(FreeNoteBuilder, ANewFreeNoteShowsItsOneDefaultRow) {
    CFreeNoteCtrl note;
    // Gives the row a measured width. The check below makes sure it is above zero, so the width
    // cell is compared with a real measurement.
    note.SetBoundsInt(Context().Scene(), 0, 0, 0, 0, nullptr);
    ASSERT_GT(note.GetRows().front().cellWidth, 0) << "placing measures the row";
    const auto dialog = Open(note);
    ASSERT_EQ(dialog->Table().ItemCount(), 1);
    EXPECT_EQ(dialog->Table().CellText(0, Dlg::kIndexColumn), QStringLiteral("1"));
    EXPECT_EQ(Shown(*dialog, 0), kDefaultRow);
    EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), QString::number(note.GetRows().front().cellWidth));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("音符自由构建器"));
}

TEST_F(FreeNoteBuilder, WithNoRowSelectedBothInsertsPutTheDefaultRowOnTop) {
    for (const int button : {Dlg::kInsertBelowId, Dlg::kInsertAboveId}) {
        SCOPED_TRACE(button);
        CFreeNoteCtrl note;
        const auto dialog = Open(note);
        // Marks the existing row, so that it can be told from the inserted default row, whose text
        // is "1".
        dialog->Table().SetCellText(0, Dlg::kTextColumn, QStringLiteral("5"));
        // An item of -1 takes the selection away.
        dialog->Table().SelectItem(-1);

        Click(*dialog, button);

        ASSERT_EQ(dialog->Table().ItemCount(), 2);
        EXPECT_EQ(Shown(*dialog, 0), kDefaultRow);
        EXPECT_EQ(dialog->Table().CellText(1, Dlg::kTextColumn), QStringLiteral("5"));
        // The old row moved from item 0 to item 1, and its shown number, which counts from 1, has
        // to follow.
        EXPECT_EQ(dialog->Table().CellText(1, Dlg::kIndexColumn), QStringLiteral("2"));
        EXPECT_EQ(dialog->Table().SelectedItem(), 0);
        EXPECT_EQ(Texts(note), std::vector<QString>{"1"}) << "the free note waits for OK";
    }
}

TEST_F(FreeNoteBuilder, InsertAndDeleteActOnTheSelectedRow) {
    // Each case starts from texts 1, 2, 3 with item 1 selected. Both inserts give 1, 2, 2, 3, so
    // only the selection tells them apart: the copy is item 2 for "below" and item 1 for "above".
    // After "delete" the old third row moves up to item 1 and is selected.
    const struct {
        const char* name;
        int button;
        std::vector<QString> texts;
        int selected;
    } cases[] = {
        {"below", Dlg::kInsertBelowId, {"1", "2", "2", "3"}, 2},
        {"above", Dlg::kInsertAboveId, {"1", "2", "2", "3"}, 1},
        {"delete", Dlg::kDeleteRowId, {"1", "3"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFreeNoteCtrl note;
        note.InsertRow(1, note.GetRows().front());
        note.InsertRow(2, note.GetRows().front());
        const auto dialog = Open(note);
        dialog->Table().SetCellText(1, Dlg::kTextColumn, QStringLiteral("2"));
        dialog->Table().SetCellText(2, Dlg::kTextColumn, QStringLiteral("3"));
        // Choice 1 of the octave column reads "高2". It marks the selected row, so that an insert
        // is seen to copy more than the text.
        dialog->Table().SetChoice(1, Dlg::kOctaveColumn, 1);
        dialog->Table().SelectItem(1);

        Click(*dialog, c.button);

        EXPECT_EQ(TextColumn(*dialog), c.texts);
        EXPECT_EQ(dialog->Table().SelectedItem(), c.selected);
        // After a delete the selected item is the old third row, whose octave was never set, so it
        // still reads "无".
        EXPECT_EQ(dialog->Table().CellText(c.selected, Dlg::kOctaveColumn),
                  c.button == Dlg::kDeleteRowId ? QStringLiteral("无") : QStringLiteral("高2"))
            << "a copy of the selected row";
    }
}

TEST_F(FreeNoteBuilder, TypedCodesBecomeTableRowsOnly) {
    CFreeNoteCtrl note;
    const auto dialog = Open(note);
    // The dialog's controls carry their id, written as a decimal number, as object name.
    auto* code = dialog->findChild<QLineEdit*>(QString::number(Dlg::kCodeId));
    code->setText(QStringLiteral("123"));

    Click(*dialog, Dlg::kCodeToRowsId);

    // The three typed digits are appended to the default row: 1 + 3 = 4.
    ASSERT_EQ(dialog->Table().ItemCount(), 4);
    // Item 0 is the default row, so the typed ones start at item 1. Item 2, for example, has the
    // index "3" and the text "2".
    for (int item = 1; item <= 3; ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(dialog->Table().CellText(item, Dlg::kIndexColumn), QString::number(item + 1));
        EXPECT_EQ(Shown(*dialog, item), (ShownRow{QString::number(item), "无", "无", "无", "4分音符"}));
        // A typed cell starts 12 wide and is not measured at this point.
        EXPECT_EQ(dialog->Table().CellText(item, Dlg::kWidthColumn), QStringLiteral("12"));
    }
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(Texts(note), std::vector<QString>{"1"});
    EXPECT_EQ(Texts(dialog->Working()), std::vector<QString>{"1"}) << "the rows wait in the table";

    // Letters count in either case: "t" is an eighth as "T" is.
    code->setText(QStringLiteral("#5't 6,T"));
    // A space separates the codes. In "#5't" the # is the accidental, the ' raises by one octave
    // and t makes an eighth; in "6,T" the comma lowers by one octave. Two rows join the four
    // already there.
    Click(*dialog, Dlg::kCodeToRowsId);
    ASSERT_EQ(dialog->Table().ItemCount(), 6);
    EXPECT_EQ(Shown(*dialog, 4), (ShownRow{"5", "#", "高1", "无", "8分音符"}));
    EXPECT_EQ(Shown(*dialog, 5), (ShownRow{"6", "无", "低1", "无", "8分音符"}));
}

TEST_F(FreeNoteBuilder, ResetWidthGivesEveryCellItsContentsWidth) {
    CFreeNoteCtrl note;
    note.SetBoundsInt(Context().Scene(), 0, 0, 0, 0, nullptr);
    const int content = note.GetRows().front().cellWidth;
    // If the contents were 40 wide or more, resetting a width of 40 would not show that the cell
    // shrinks to fit.
    ASSERT_LT(content, 40);
    // One width that is a number but too wide, and one that is no number at all; both must end at
    // the contents' width.
    for (const char* width : {"40", "abc"}) {
        SCOPED_TRACE(width);
        // Each pass opens a new dialog. The note still has its first width, as OK is not clicked.
        const auto dialog = Open(note);
        dialog->Table().SetCellText(0, Dlg::kWidthColumn, QString::fromUtf8(width));
        Click(*dialog, Dlg::kResetWidthId);
        EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), QString::number(content));
    }
    EXPECT_EQ(note.GetRows().front().cellWidth, content);

    // A wider cell stays wide when rows come and go.
    const auto dialog = Open(note);
    dialog->Table().SetCellText(0, Dlg::kWidthColumn, QStringLiteral("40"));
    dialog->Table().SelectItem(0);
    Click(*dialog, Dlg::kInsertBelowId);
    EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), QStringLiteral("40"));
    // The inserted row copies the selected row's width along with the rest.
    EXPECT_EQ(dialog->Table().CellText(1, Dlg::kWidthColumn), QStringLiteral("40"));
    // Row 1 gets an unreadable width and becomes row 0 once the row above it is deleted. That
    // delete is what has it measured, without a click on the reset button.
    dialog->Table().SetCellText(1, Dlg::kWidthColumn, QStringLiteral("abc"));
    dialog->Table().SelectItem(0);
    Click(*dialog, Dlg::kDeleteRowId);
    EXPECT_EQ(dialog->Table().CellText(0, Dlg::kWidthColumn), QString::number(content))
        << "a cell of no width is measured to its content";
}

TEST_F(FreeNoteBuilder, OkWithNoRowSaysSoAndLeavesTheFreeNote) {
    CFreeNoteCtrl note;
    const auto dialog = Open(note);
    dialog->Table().SelectItem(0);
    // Deletes the one row there is. The table may become empty; it is OK that refuses to go on.
    Click(*dialog, Dlg::kDeleteRowId);
    ASSERT_EQ(dialog->Table().ItemCount(), 0);

    Click(*dialog, 1);

    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("当前符号，至少需要一行数据，请添加!"));
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("提示"));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(Texts(note), std::vector<QString>{"1"});
}

TEST_F(FreeNoteBuilder, OkIsOneUndoStepAndCancelLeavesSongAndHistory) {
    Place({"1"});
    // Counted after Place, so that the step which put the note in the song is not part of the
    // comparison.
    const int start = Steps();

    // The handler has to be queued before EditSelectedSymbol, which runs the dialog until it is
    // closed. A handler therefore ends by closing it, here with reject.
    Answer([](Dlg& dialog) {
        dialog.Table().SelectItem(0);
        Click(dialog, Dlg::kInsertBelowId);
        // The selection follows each change, so these clicks need no new SelectItem. The table
        // goes from one row to two, back to one and then to none.
        Click(dialog, Dlg::kDeleteRowId);
        Click(dialog, Dlg::kDeleteRowId);
        dialog.findChild<QAbstractButton*>(QString::number(Dlg::kSoundsId))->click();
        dialog.reject();
    });
    // The result is 1 for Cancel as well as for OK, so the undo steps and the note itself have to
    // show whether anything was changed.
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 1);
    EXPECT_EQ(Steps(), start) << "cancelled: no step";
    ASSERT_EQ(Notes(Song()).size(), 1u);
    EXPECT_EQ(Texts(*Notes(Song()).front()), std::vector<QString>{"1"});
    EXPECT_EQ(Notes(Song()).front()->GetSounds(), 0);

    Answer([](Dlg& dialog) {
        auto* code = dialog.findChild<QLineEdit*>(QString::number(Dlg::kCodeId));
        // Two rows are added after the existing "1", which gives 1, 2, 3.
        code->setText(QStringLiteral("23"));
        Click(dialog, Dlg::kCodeToRowsId);
        dialog.findChild<QAbstractButton*>(QString::number(Dlg::kSoundsId))->click();
        Click(dialog, 1);
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 2);
    EXPECT_EQ(Steps(), start + 1);
    EXPECT_EQ(Texts(*Notes(Song()).front()), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(Notes(Song()).front()->GetSounds(), 1);
    // The snapshot at start is the song before OK. It must have rows of its own, or the edit would
    // show up in history too.
    EXPECT_EQ(Texts(*Notes(Undo().GetSnapshot(start)).front()), std::vector<QString>{"1"})
        << "the step before keeps the old rows";
}

TEST_F(FreeNoteBuilder, TheTrackWideFontIsOneStepThatUndoTakesBack) {
    Place({"1"}, 0);
    // This Place leaves only the second note selected, so the dialog opens on that one. The first
    // note can get the new font only through the track-wide command.
    Place({"2"}, 4 * kQuarter);
    const QString face = Notes(Song()).front()->GetTextFont().GetDescription().FaceName();
    // With the same face before and after, the checks below would pass without any change.
    ASSERT_NE(face, QStringLiteral("DejaVu Serif"));
    const int start = Steps();

    CScoreFont chosen(1.0f);
    chosen.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 20));
    // No first, then yes.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    // Answers are used in the order they are queued, so the first click on the button is refused
    // and the second accepted.
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Answer([&chosen](Dlg& dialog) {
        dialog.FontSample()->SetScoreFont(chosen, 0);
        Click(dialog, Dlg::kApplyToTrackId);
        Click(dialog, Dlg::kApplyToTrackId);
        // Rejecting the dialog does not take back a font already applied to the track.
        dialog.reject();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 1);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown().back().text,
              QStringLiteral("将当前设置的字体,应用于当前音轨的所有自由音符构建符号？"));
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("注意"));
    // Two clicks but one step: the refused one leaves no trace in the history.
    EXPECT_EQ(Steps(), start + 1);
    for (const CFreeNoteCtrl* note : Notes(Song()))
        EXPECT_EQ(note->GetTextFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    for (const CFreeNoteCtrl* note : Notes(Undo().GetSnapshot(start)))
        EXPECT_EQ(note->GetTextFont().GetDescription().FaceName(), face) << "the step before keeps its fonts";

    Frame().OnCommand(commands::kEditUndo);

    EXPECT_EQ(Steps(), start);
    ASSERT_EQ(Notes(Song()).size(), 2u);
    for (const CFreeNoteCtrl* note : Notes(Song()))
        EXPECT_EQ(note->GetTextFont().GetDescription().FaceName(), face);
}

// What a score file keeps of a free note.
struct KeptNote {
    // Holds plain values and no pointers into the song, so a KeptNote can be compared after
    // another song has been opened.
    struct Row {
        QString text;
        int accidental;
        int octave;
        int dots;
        int duration;
        int cellWidth;
        // The defaulted comparison covers each member, so a field added here is compared too,
        // provided the constructor below fills it in.
        friend bool operator==(const Row&, const Row&) = default;
    };
    std::vector<Row> rows;
    int tick;
    int sounds;
    int soundBefore;
    int tuplet;
    int printable;
    int autoPosition;
    QString face;
    int height;

    explicit KeptNote(const CFreeNoteCtrl& note)
        : tick(note.GetTick()), sounds(note.GetSounds()), soundBefore(note.GetSoundBefore()),
          tuplet(note.GetTuplet()), printable(note.GetPrintable()), autoPosition(note.GetReservedWord2()),
          face(note.GetTextFont().GetDescription().FaceName()), height(note.GetTextFont().GetDescription().height) {
        // The member rows is empty when the body starts, and takes the note's rows in table order.
        for (const FreeNoteRow& row : note.GetRows())
            rows.push_back({row.text, row.accidental, row.octave, row.dots, row.duration, row.cellWidth});
    }
    friend bool operator==(const KeptNote&, const KeptNote&) = default;
};

TEST_F(FreeNoteBuilder, AScoreFileKeepsTheBuiltFreeNote) {
    Place({"1"}, 4 * kQuarter);
    CScoreFont chosen(1.0f);
    chosen.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 22));
    Answer([&chosen](Dlg& dialog) {
        dialog.FontSample()->SetScoreFont(chosen, 0);
        // Three codes, each with its stored values: "#5't." is accidental 3, octave 2, one dot,
        // duration 1; "6,F" is accidental 2 for none, octave 4, no dot, duration 2; "b7" is
        // accidental 1, octave 3 for none, no dot, duration 0 for a quarter.
        dialog.findChild<QLineEdit*>(QString::number(Dlg::kCodeId))->setText(QStringLiteral("#5't. 6,F b7"));
        Click(dialog, Dlg::kCodeToRowsId);
        // Item 0 is still the row from Place, as the typed rows were added after it. Its width is
        // set by hand so that the file has to keep a width that was not measured.
        dialog.Table().SetCellText(0, Dlg::kWidthColumn, QStringLiteral("40"));
        // Each click switches its box on, which gives the four values of 1 checked below.
        for (const int box : {Dlg::kSoundsId, Dlg::kTupletId, Dlg::kSoundBeforeId, Dlg::kAutoPositionId})
            dialog.findChild<QAbstractButton*>(QString::number(box))->click();
        Click(dialog, 1);
    });
    ASSERT_EQ(scroll.EditSelectedSymbol(), 1);
    ASSERT_EQ(Notes(Song()).size(), 1u);
    // Copied out by value now, because opening the file further down replaces the song this note
    // belongs to.
    const KeptNote built(*Notes(Song()).front());
    // Has to hold before the rows are indexed: one placed row and three typed ones.
    ASSERT_EQ(built.rows.size(), 4u);
    EXPECT_EQ(built.rows[0].cellWidth, 40);
    // Typed cells start 12 wide and are measured when the free note is placed.
    const KeptNote::Row typed[] = {{"5", 3, 2, 1, 1, 0}, {"6", 2, 4, 0, 2, 0}, {"7", 1, 3, 0, 0, 0}};
    // Row 0 of the built note is the placed one, so typed[i] is compared with built.rows[i + 1].
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(built.rows[i + 1].cellWidth, 12);
        KeptNote::Row expected = typed[i];
        // The measured width depends on the font, so it is taken over from the built row. Only its
        // lower limit of 12 is checked.
        expected.cellWidth = built.rows[i + 1].cellWidth;
        EXPECT_EQ(built.rows[i + 1], expected);
    }
    EXPECT_EQ(built.face, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(built.tick, 4 * kQuarter) << "placed again where it was";
    EXPECT_EQ((std::vector<int>{built.sounds, built.tuplet, built.soundBefore, built.autoPosition}),
              (std::vector<int>{1, 1, 1, 1}));

    const QString score = QString::fromStdString((m_home.Folder() / "free-note.jp").string());
    // The path is queued once for saving and once more for opening, as each command takes its own
    // answer.
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileSaveAs);
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().Song().CurrentFile(), score);

    ASSERT_EQ(Notes(Song()).size(), 1u);
    EXPECT_EQ(KeptNote(*Notes(Song()).front()), built);
}

TEST_F(FreeNoteBuilder, ABuiltFreeNoteSoundsWhenTheSongPlays) {
    // The song's own notes sound at tick 0 and at the fifth quarter, so the three built notes have
    // the third and fourth quarters to themselves.
    Place({"1"}, 2 * kQuarter);
    Answer([](Dlg& dialog) {
        dialog.Table().SelectItem(0);
        // Removes the placed "1", which would otherwise sound before the typed notes.
        Click(dialog, Dlg::kDeleteRowId);
        dialog.findChild<QLineEdit*>(QString::number(Dlg::kCodeId))->setText(QStringLiteral("5 6t 7t"));
        Click(dialog, Dlg::kCodeToRowsId);
        // A free note is silent until this box is switched on.
        dialog.findChild<QAbstractButton*>(QString::number(Dlg::kSoundsId))->click();
        Click(dialog, 1);
    });
    ASSERT_EQ(scroll.EditSelectedSymbol(), 1);
    ASSERT_EQ(m_answered, 1);
    ASSERT_EQ(Notes(Song()).size(), 1u);
    ASSERT_EQ(Texts(*Notes(Song()).front()), (std::vector<QString>{"5", "6", "7"}));

    // Drops the messages logged so far, so that the keys read below come from this playback alone.
    m_log->Clear();
    Frame().OnCommand(commands::kPlayPlay);
    // Playing goes on while the test runs, so the log may be read only after the engine has
    // stopped.
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Engine().IsPlaying(); })) << "the song played to its end";

    // The song is in C: the free note's quarter and two eighths between the song's own notes.
    EXPECT_EQ(nvtest::NoteOnKeys(m_log->ShortMessages()), (std::vector<int>{60, 67, 69, 71, 64}));
    ASSERT_NE(Song().PlayLists().Find(Song().GetTrack(1)), nullptr);
    // Each entry is start, key and length. In C the digits 5, 6, 7 are keys 67, 69, 71. They start
    // at 2 quarters, at 2 + 1 = 3 and at 3 + 1/2 = 3.5, and the last ends at 4, just where the
    // song's 64 begins.
    EXPECT_EQ(nvtest::PlayListNotes(*Song().PlayLists().Find(Song().GetTrack(1))), (std::vector<nvtest::PlayedNote>{{0, 60, kQuarter},
                                               {2 * kQuarter, 67, kQuarter},
                                               {3 * kQuarter, 69, kQuarter / 2},
                                               {3 * kQuarter + kQuarter / 2, 71, kQuarter / 2},
                                               {4 * kQuarter, 64, kQuarter}}));
}

TEST_F(FreeNoteBuilder, TheSizeAtCloseIsTheSizeAtTheNextOpen) {
    CFreeNoteCtrl note;
    // Declared outside the block because the dialog is gone by the time the size is compared.
    QSize closed;
    {
        const auto dialog = Open(note);
        // Above the minimum in both directions, so that resize takes the size as given instead of
        // raising it to the minimum.
        closed = dialog->minimumSize() + QSize(131, 77);
        dialog->resize(closed);
        dialog->reject();
    }
    // Read after the block, once the dialog has been closed and destroyed.
    const QSettings settings(QStringLiteral("notavera"));
    EXPECT_EQ(settings.value(QStringLiteral("FreeNotePropertyDlg/dialog_388_cx")).toInt(), closed.width());
    EXPECT_EQ(settings.value(QStringLiteral("FreeNotePropertyDlg/dialog_388_cy")).toInt(), closed.height());
    EXPECT_EQ(Open(note)->size(), closed);
}

TEST_F(FreeNoteBuilder, SetAsDefaultIsTheFontNewFreeNotesStartWith) {
    // A reference to the shared painter's own font, so it shows what the default button changes.
    CScoreFont& painters = nvtest::SharedPainter().Font(CNotationPainter::kFreeNoteFont);
    // A copy of the font, kept to put it back at the end.
    const CScoreFont before = painters;
    CScoreFont chosen(1.0f);
    chosen.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 20));
    CFreeNoteCtrl note;
    const auto dialog = Open(note);
    dialog->FontSample()->SetScoreFont(chosen, 0);

    Click(*dialog, Dlg::kDefaultFontId);

    EXPECT_EQ(painters.GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    // The free-note tool of the symbol palette makes a free note in it.
    Global& global = Global::Instance();
    // The view, the row part and the symbol code are set before CreateToolSymbol is called, so
    // that the tool makes a free note in the numbered row.
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().SetRowPart(Global::kNumberedRow);
    global.SymbolTools().SetCurrentSymbolCode(kFreeNoteCode);
    Frame().Symbols().State().CreateToolSymbol(kFreeNoteTool);
    const auto* made = dynamic_cast<const CFreeNoteCtrl*>(m_rows->GetSymbolEditor().GetAddSymbol());
    // Put back before the ASSERT, which leaves the test at once when it fails. The painter is
    // shared, so the changed font would otherwise reach later tests. The checks that follow also
    // show that the new note has its own copy of the font.
    painters = before;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTextFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(made->GetTextFont().GetDescription().height, 20);
}

} // namespace
