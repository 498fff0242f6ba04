// The grace-note dialog on a song the main frame opened: what it shows of an
// ornament, its preview, and through the scroll view's symbol editor what OK,
// Cancel, a chosen font and the track-wide font do to the song, its undo
// history and its score file.
#include "tests/app/SymbolDialogFixture.h"
#include "model/SongBuilder.h"
#include "tests/support/SongEdits.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackNotes.h"

#include "dialogs/OrnamentRelyNoteDlg.h"
#include "editing/ScrollSymbolEditor.h"
#include "model/UndoManager.h"
#include "platform/gdi/DcState.h"
#include "shell/SongDocument.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDialog>

#include <functional>
#include <memory>
#include <vector>

namespace {

using nvtest::kQuarter;
// Place builds its ornaments with this style code, and the tests rely on an ornament made that way
// opening this dialog.
constexpr int kDialogCode = 78;

// Tests share one pattern: Place puts an ornament on track 1 and selects it, Answer is given the
// steps for the dialog, and EditSelectedSymbol then opens it and runs them. Answers for nested
// dialogs and message boxes also have to be ready before the click that asks for them.
class OrnamentDialog : public nvtest::CSymbolDialogTest<COrnamentRelyNoteDlg> {
protected:
    using Dlg = COrnamentRelyNoteDlg;

    void SetUp() override { OpenSong(kNotes); }

    // An ornament that opens the dialog on track 1 at the tick, alone
    // selected, as one undo step.
    void Place(int tick = 2 * kQuarter) {
        // Select adds to what an earlier Place left selected, so the old selection goes first; the
        // tests expect EditSelectedSymbol to handle exactly one symbol.
        Song().Selection().ClearSymbols(*Song().GetTrack(1));
        auto ornament = std::make_unique<COrnamentCtrls>(kOnTick, kNumberedRows, NewSymbolStyle{kDialogCode, 0});
        ornament->SetTrackIndex(1);
        ornament->SetTick(tick);
        // Taken before the move below empties the pointer. The move hands over ownership but not
        // the object's address, so the reference still names the ornament once the track holds it.
        const CSymbolBase& placed = *ornament;
        nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(ornament)); });
        Song().Selection().Select(*Song().GetTrack(1), placed, true);
    }
    // Takes any score, so it serves undo snapshots as well as the open song. The pointers belong
    // to that score: fetch them again after an edit, an undo or a file load.
    static std::vector<const COrnamentCtrls*> Ornaments(const CMusicScore& song) {
        std::vector<const COrnamentCtrls*> found;
        for (const auto& symbol : song.GetTrack(1)->GetSymbols())
            if (const auto* ornament = dynamic_cast<const COrnamentCtrls*>(symbol.get()))
                found.push_back(ornament);
        return found;
    }
    // Needs an ornament on track 1, because a failed EXPECT does not return and front() needs an
    // element. The reference points into the song, so tests call this again after each change.
    const COrnamentCtrls& Only() {
        EXPECT_EQ(Ornaments(Song()).size(), 1u);
        return *Ornaments(Song()).front();
    }
    static QString Face(const COrnamentCtrls& ornament) {
        return ornament.GetDigitFont().GetDescription().FaceName();
    }

    static void Click(const QDialog& dialog, int id) { nvtest::ClickControl(dialog, id); }
    // Buttons are found by object name, which is the id in decimal. An id with no button reads as
    // unchecked here and as an empty string in Text.
    static bool Checked(const QDialog& dialog, int id) {
        auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
        return button != nullptr && button->isChecked();
    }
    static QString Text(const QDialog& dialog, int id) {
        auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
        return button != nullptr ? button->text() : QString();
    }
    // The digits the preview draws.
    static std::vector<QString> PreviewDigits(const Dlg& dialog) {
        // Painting into this state records draw commands instead of pixels. Text commands with a
        // negative code count as digits, apart from the dots, and they come back in drawing order.
        gdi::CDcState dc;
        dialog.Preview().Paint(dc);
        std::vector<QString> digits;
        for (const gdi::DrawCommand& command : dc.Commands())
            if (command.kind == gdi::DrawCommand::Kind::Text && command.code < 0 && command.text != QStringLiteral("."))
                digits.push_back(command.text);
        return digits;
    }

    // Chooses a face in the font dialog the steps open.
    void ChooseFace(const QString& face) {
        // Call this before the click on the font button, since that click opens the chooser. The
        // face is captured by value because the steps run after ChooseFace has returned.
        nvtest::AnswerNextModal<CFontDialogEx>(m_fonts, [face](CFontDialogEx& chooser) {
            QFont chosen(face);
            chosen.setPointSizeF(15.0);
            chooser.FontChooser()->setCurrentFont(chosen);
            chooser.accept();
        });
    }

    // Counts the font dialogs answered, so a test can tell that the chooser really opened.
    int m_fonts = 0;
};

TEST_F(OrnamentDialog, ANewOrnamentShowsItsFirstNoteAndThePreviewDrawsIt) {
    Place();
    Answer([](Dlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置装饰音"));
        // These offsets are the defaults of a fresh ornament: step 0, octave index 3 (labelled
        // "0", no shift), accidental index 2, note in use, front side, value index 1.
        for (const int id : {Dlg::kFirstNoteId, Dlg::kFirstStepId, Dlg::kFirstOctaveId + 3,
                             Dlg::kFirstAccidentalId + 2, Dlg::kValidId, Dlg::kFrontId, Dlg::kFirstValueId + 1})
            EXPECT_TRUE(Checked(dialog, id)) << id;
        EXPECT_FALSE(Checked(dialog, Dlg::kSoundId));
        EXPECT_EQ(Text(dialog, Dlg::kFirstNoteId + 1), QStringLiteral("第二音符"));
        EXPECT_EQ(Text(dialog, Dlg::kFirstOctaveId), QStringLiteral("低3"));
        EXPECT_EQ(Text(dialog, Dlg::kFirstOctaveId + 3), QStringLiteral("0"));
        EXPECT_EQ(Text(dialog, Dlg::kFirstAccidentalId), QStringLiteral("bb"));
        EXPECT_EQ(Text(dialog, Dlg::kSoundId), QStringLiteral("带音效"));
        EXPECT_EQ(Text(dialog, Dlg::kDefaultFontId), QStringLiteral("设为默认字体"));
        EXPECT_EQ(Text(dialog, Dlg::kApplyToTrackId), QStringLiteral("应用到当前音轨"));
        EXPECT_EQ(PreviewDigits(dialog), std::vector<QString>{"1"});
        gdi::CDcState dc;
        dialog.Preview().Paint(dc);
        ASSERT_FALSE(dc.Commands().empty());
        // The background has to be the first command, or it would paint over the digits.
        EXPECT_EQ(dc.Commands().front().kind, gdi::DrawCommand::Kind::FillRect);
        EXPECT_EQ(dc.Commands().front().colour, CRelyNoteCtrl::kBackground);

        // A second note shows at once; the first one's values come back with it.
        Click(dialog, Dlg::kFirstNoteId + 1);
        EXPECT_FALSE(Checked(dialog, Dlg::kValidId));
        Click(dialog, Dlg::kValidId);
        // Step ids count from zero, so offset 2 is the digit 3.
        Click(dialog, Dlg::kFirstStepId + 2);
        EXPECT_EQ(PreviewDigits(dialog), (std::vector<QString>{"1", "3"}));
        Click(dialog, Dlg::kFirstNoteId);
        EXPECT_TRUE(Checked(dialog, Dlg::kFirstStepId));
        Click(dialog, Dlg::kValidId);
        EXPECT_EQ(PreviewDigits(dialog), std::vector<QString>{"3"}) << "an unchecked note leaves the group";
        dialog.reject();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(m_answered, 1);
}

TEST_F(OrnamentDialog, OkGivesTheOrnamentEverythingAsOneStepAndCancelNothing) {
    struct Case {
        const char* name;
        std::function<void(Dlg&)> steps;
        bool chooseFont;
        int sounds;
        std::vector<GraceNoteEntry> entries;
        int side;
        int noteValue;
        // Whether OK should add an undo step; an OK that changes nothing should not.
        bool step;
    };
    // Entry fields in order start with step, accidental and octave index, and end with the used
    // flag. The unused entry differs from this one only in that flag.
    const GraceNoteEntry first{0, 2, 3, 1, 1};
    const GraceNoteEntry unused{0, 2, 3, 1, 0};
    const Case cases[] = {
        {"OK without changes", [](Dlg&) {}, false, 0, {first, unused}, 0, 1, false},
        {"only the sound box", [](Dlg& d) { Click(d, Dlg::kSoundId); }, false, 1, {first, unused}, 0, 1, true},
        {"a second note, back, eighths",
         [](Dlg& d) {
             // Only the second note is edited: step 4, octave 5 and accidental 3 give {4, 3, 5, 2,
             // 1}. Side and value belong to the whole group, and the fourth field goes from 1 to 2
             // in the first entry too.
             Click(d, Dlg::kFirstNoteId + 1);
             Click(d, Dlg::kValidId);
             Click(d, Dlg::kFirstStepId + 4);
             Click(d, Dlg::kFirstOctaveId + 5);
             Click(d, Dlg::kFirstAccidentalId + 3);
             Click(d, Dlg::kBackId);
             Click(d, Dlg::kFirstValueId);
         },
         false,
         0,
         {{0, 2, 3, 2, 1}, {4, 3, 5, 2, 1}},
         1,
         0,
         true},
        {"a font, then the sound box", [this](Dlg& d) {
             ChooseFace(QStringLiteral("DejaVu Serif"));
             Click(d, Dlg::kFontId);
             Click(d, Dlg::kSoundId);
         },
         true, 1, {first, unused}, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place();
        const QString face = Face(Only());
        // Read after Place, which is itself an undo step.
        const int start = Steps();

        // Cancel after the same steps changes nothing.
        Answer([&c](Dlg& dialog) {
            c.steps(dialog);
            dialog.reject();
        });
        EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
        EXPECT_EQ(Steps(), start) << "cancelled: no step";
        EXPECT_EQ(Face(Only()), face);
        EXPECT_EQ(Only().GetSounds(), 0);
        EXPECT_EQ(Only().GetEntry(1).used, 0);

        Answer([&c](Dlg& dialog) {
            c.steps(dialog);
            // Id 1 is the OK button, the same number as IDOK on Windows.
            Click(dialog, 1);
        });
        EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
        EXPECT_EQ(Steps(), start + (c.step ? 1 : 0));
        const COrnamentCtrls& edited = Only();
        EXPECT_EQ(edited.GetSounds(), c.sounds);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(edited.GetEntry(static_cast<int>(i)), c.entries[i]) << i;
        EXPECT_EQ(edited.GetSide(), c.side);
        EXPECT_EQ(edited.GetNoteValue(), c.noteValue);
        EXPECT_EQ(Face(edited), c.chooseFont ? QStringLiteral("DejaVu Serif") : face);
        if (c.step) {
            // The snapshot at the starting position must still hold the unedited ornament, which
            // shows that the edit did not write through into the history.
            EXPECT_EQ(Ornaments(Undo().GetSnapshot(start)).front()->GetSounds(), 0) << "the step before keeps it";
        }
        // Empties the track for the next case, as Only expects a single ornament.
        nvtest::EditTrack(1, [](midi::CMidiTrack& track) { track.Symbols().Clear(); });
    }
    // Four cases, each opened once for Cancel and once for OK. Only the font case opens the
    // chooser, once per round, hence two.
    EXPECT_EQ(m_answered, 8);
    EXPECT_EQ(m_fonts, 2);
}

TEST_F(OrnamentDialog, TheTrackWideFontIsOneStepThatUndoTakesBack) {
    Place(0);
    Place(4 * kQuarter);
    const QString face = Face(*Ornaments(Song()).front());
    // If the ornaments already had this face, the checks below would pass without any change.
    ASSERT_NE(face, QStringLiteral("DejaVu Serif"));
    const int start = Steps();

    // The boxes take these in order: the first click on apply is refused, the second accepted.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Answer([this, start](Dlg& dialog) {
        ChooseFace(QStringLiteral("DejaVu Serif"));
        Click(dialog, Dlg::kFontId);
        Click(dialog, Dlg::kApplyToTrackId);
        EXPECT_EQ(Steps(), start) << "no: nothing changes";
        Click(dialog, Dlg::kApplyToTrackId);
        // Leaving by Cancel is deliberate: the track-wide font goes into the song as soon as the
        // box is confirmed, without waiting for OK.
        dialog.reject();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown().back().text,
              QStringLiteral("将当前设置的字体,应用于当前音轨的所有自由音符构建符号？"));
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("注意"));
    // Two ornaments change, though only the last placed is selected, and still they make one step.
    EXPECT_EQ(Steps(), start + 1);
    for (const COrnamentCtrls* ornament : Ornaments(Song()))
        EXPECT_EQ(Face(*ornament), QStringLiteral("DejaVu Serif"));

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Steps(), start);
    for (const COrnamentCtrls* ornament : Ornaments(Song()))
        EXPECT_EQ(Face(*ornament), face);
}

TEST_F(OrnamentDialog, TheDefaultFontIsTheOneNewOrnamentsStartWith) {
    const CSymbolScene& scene = Context().Scene();
    ASSERT_NE(scene.GetNewOrnamentFont(), nullptr);
    // The painter's font outlives the test: it gets its font back whatever happens.
    struct Restore {
        // Holds a copy of the font, taken before the dialog changes it. The destructor also runs
        // when a fatal assertion leaves the test early.
        const CSymbolScene& scene;
        const CScoreFont font;
        ~Restore() { scene.SetNewOrnamentFont(font); }
    } restore{scene, *scene.GetNewOrnamentFont()};
    Place();
    Answer([this](Dlg& dialog) {
        ChooseFace(QStringLiteral("DejaVu Serif"));
        Click(dialog, Dlg::kFontId);
        // Takes effect at once, so the reject that follows does not take it back.
        Click(dialog, Dlg::kDefaultFontId);
        dialog.reject();
    });
    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(scene.GetNewOrnamentFont()->GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    COrnamentCtrls made;
    made.TakeNewStyle(scene);
    EXPECT_EQ(Face(made), QStringLiteral("DejaVu Serif"));
}

TEST_F(OrnamentDialog, AScoreFileKeepsTheEditedOrnamentAndItSoundsBeforeItsNote) {
    Place(4 * kQuarter);
    Answer([this](Dlg& dialog) {
        ChooseFace(QStringLiteral("DejaVu Serif"));
        Click(dialog, Dlg::kFontId);
        Click(dialog, Dlg::kFirstNoteId + 2);
        Click(dialog, Dlg::kValidId);
        Click(dialog, Dlg::kFirstStepId + 4);
        Click(dialog, Dlg::kSoundId);
        Click(dialog, 1);
    });
    ASSERT_EQ(scroll.EditSelectedSymbol(), 1);
    // A copy is needed because opening the file replaces the song that owns the ornament.
    const COrnamentCtrls built = [this] {
        COrnamentCtrls copy;
        copy.CopyFrom(Only());
        return copy;
    }();
    ASSERT_EQ(built.GetEntry(2), (GraceNoteEntry{4, 2, 3, 1, 1}));

    const QString score = QString::fromStdString((m_home.Folder() / "ornament.jp").string());
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileSaveAs);
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().Song().CurrentFile(), score);
    const COrnamentCtrls& read = Only();
    EXPECT_EQ(read.IsEqual(built), 1);
    EXPECT_EQ(Face(read), QStringLiteral("DejaVu Serif"));

    // The song's notes and the two sixteenths ending at the ornament's tick.
    midi::CMidiTrack& track = *CSongBuilder(Song()).Track(1);
    const int cursor = Global::Instance().Work().CursorTick();
    const auto list = midi::CTrackPlayList::Build(track, &Context().Scene());
    EXPECT_EQ(Global::Instance().Work().CursorTick(), cursor) << "playing leaves the cursor";
    std::vector<nvtest::PlayedNote> grace = nvtest::PlayListNotes(*list);
    // Keeps only notes of 24 ticks, a quarter being 96. That singles out the grace notes as long
    // as the song has no sixteenths of its own.
    std::erase_if(grace, [](const nvtest::PlayedNote& n) { return n.length != kQuarter / 4; });
    // The ornament sits at tick 384 and two notes of 24 end there, so they start at 336 and 360.
    // Step 0 sounds as 60 and step 4, a fifth higher, as 67. The unused second entry leaves no
    // gap.
    EXPECT_EQ(grace, (std::vector<nvtest::PlayedNote>{{4 * kQuarter - 48, 60, 24}, {4 * kQuarter - 24, 67, 24}}));
}

} // namespace
