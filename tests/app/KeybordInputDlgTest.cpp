// The computer-keyboard input window over a real main frame, a song and a user
// dictionary made here: typed codes, the candidate keys and clicks that insert
// them at the input cursor, the keys that edit the score while no code is
// typed, and the buttons.
#include "app/toolwindows/KeybordInputDlg.h"

#include "app/FrameEventFilter.h"
#include "app/toolwindows/HelpDlg.h"
#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/KeybordInputDialogs.h"
#include "app/toolwindows/NoteEditCtrl.h"
#include "app/toolwindows/PianoOctNumCtrl.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/InputCollectDlg.h"
#include "dialogs/KeybordInputSettingDlg.h"
#include "fileio/SafeFileWrite.h"
#include "fileio/UserDict.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "platform/PathUtils.h"
#include "platform/gdi/DcState.h"
#include "shell/Global.h"
#include "shell/NoteCodeParser.h"
#include "texts/LangTexts.h"

#include "tests/app/MidiNoteInput.h"
#include "tests/app/ScrollRowsFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using nvtest::PlacedNote;

// A note of the current track: where it starts, its key and its length.
struct TypedNote {
    int tick;
    int key;
    // In ticks, like the start, so expected notes are written as multiples or fractions of m_ppq.
    int length;
    // Lets whole vectors of notes be compared in one EXPECT_EQ, order included.
    friend bool operator==(const TypedNote&, const TypedNote&) = default;
};

// googletest prints a failed comparison through this, for example 480:62/480 for key 62 at tick
// 480 with a length of 480.
std::ostream& operator<<(std::ostream& os, const TypedNote& note) {
    return os << note.tick << ":" << note.key << "/" << note.length;
}

// The dialogs as the frame would open them: what was asked is recorded, the
// settings dialog applies its change to the settings and ends with its answer.
class CRecordedDialogs : public CKeybordInputDialogs {
public:
    // The change is applied even when the answer is false. That is how a test shows that the
    // window drops the edited settings on Cancel and does not just receive them unchanged.
    bool RunSettings(KeybordInputSettings& settings, QWidget&) override {
        ++settingsRuns;
        // Calling an empty std::function throws, so a test that sets no change gets the settings
        // back as they were.
        if (applySettings)
            applySettings(settings);
        return settingsAnswer;
    }
    void ShowRules() override { ++rulesShown; }
    bool EditDictionary(const QString& input, const QString& noteText, QWidget&) override {
        // Kept as a pair, so a test can check both the typed code and the script handed over with
        // it.
        edited.emplace_back(input, noteText);
        return false;
    }

    std::function<void(KeybordInputSettings&)> applySettings;
    bool settingsAnswer = true;
    int settingsRuns = 0;
    int rulesShown = 0;
    std::vector<std::pair<QString, QString>> edited;
};

// "12" has two scripts, so removing one must leave the other, and "34" repeats the script of the
// first "12", so a removal that compared the script alone would take one entry too many.
const std::vector<std::pair<QString, QString>> kDictionary = {
    {QStringLiteral("12"), QStringLiteral("1T2T")},
    {QStringLiteral("12"), QStringLiteral("3T4T")},
    {QStringLiteral("34"), QStringLiteral("1T2T")},
};

class KeybordInput : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        // One track without notes, so each note found later was entered by the test. It has index
        // 1, after track 0, and is made the current track next.
        OpenMidiFile({{}});
        Song().SetCurrentTrack(1);
        Global& global = Global::Instance();
        // The frame loads the user's dictionary: each test starts from the same one.
        ClearDictionary();
        for (const auto& [input, script] : kDictionary)
            global.UserDict().InsertUserDictEntry(input, script);
        // With a shift of 5 the digit 1 is key 60, that is 5 * 12, and 2 and 3 are 62 and 64. The
        // expected keys in the tests rest on this.
        global.NoteInput().SetInputOctaveShift(5);
        // Has to be set before the work mode below: on entering note input, mode 1 opens this
        // window, while mode 0 opens the palette.
        global.Settings().User().noteInputMode = 1;
        global.Work().SetCursorTick(0);
        global.Work().SetWorkMode(Global::kWorkNoteInput);
        // Checked here once, so the tests can use Window() without looking for null again.
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
        m_ppq = Song().GetPPQ();
    }
    void TearDown() override {
        Global& global = Global::Instance();
        ClearDictionary();
        // The parser and its candidate engine belong to Global and outlive the test, so what a
        // test switched is put back here before the base class tears down the rest.
        CNoteCodeParser& parser = global.NoteCodeParser();
        parser.SetCombination(true);
        Engine().SetSelectAfterSpace(true);
        Engine().SetSpacePending(false);
        Engine().ClearCandidates();
        Engine().BuildKeyLabels();
        global.Work().SetWorkMode(Global::kWorkNormal);
        CScrollRowsTest::TearDown();
    }

    // The dictionary emptied, in memory and on disk.
    static void ClearDictionary() {
        fileio::CUserDict& dictionary = Global::Instance().UserDict();
        // The loop runs over a copy, since each deletion changes the list that Entries() refers to
        // and would upset a loop over the list itself.
        for (const fileio::UserDictEntry& entry : std::vector<fileio::UserDictEntry>(dictionary.Entries()))
            dictionary.DeleteUserDictEntry(entry.input, entry.script);
        // With an error code the removal throws nothing, so a file that is not there or cannot be
        // removed does not end the test.
        std::error_code error;
        std::filesystem::remove(GetUserDictPath().toStdString(), error);
    }
    CKeybordInputDlg* Window() {
        return dynamic_cast<CKeybordInputDlg*>(Frame().ToolWindows().Get(ToolWindowId::kKeybordInput));
    }
    CRhythmCandidateEngine& Engine() { return Global::Instance().NoteCodeParser().Candidates(); }
    QLineEdit& CodeEdit() { return Control<QLineEdit>(*Window(), CKeybordInputDlg::kCodeEdit); }
    QPushButton& Button(int id) { return Control<QPushButton>(*Window(), id); }

    // Keys typed into the code field, each handled as the field reports it.
    void Type(const QString& keys) {
        // Qt's key codes for letters are those of the capitals, while the text keeps the case
        // typed: "t" is sent as key T with the text "t". Digits, brackets and the apostrophe are
        // the same in both.
        for (const QChar key : keys)
            Press(key.unicode() == ' ' ? int(Qt::Key_Space) : int(key.toUpper().unicode()), QString(key));
    }
    // The events go straight to the field and are handled before sendEvent returns, so this works
    // whether or not the field has the focus.
    void Press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&CodeEdit(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&CodeEdit(), &release);
        // The field reports each key once it has handled it.
        QApplication::processEvents();
    }
    std::vector<TypedNote> Notes() {
        std::vector<TypedNote> notes;
        // Velocity 0 means a note-off, so those events are left out. The notes come in the order
        // of the track's events, which the expected lists follow.
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents())
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
                notes.push_back({event.GetTick(), note->GetKey(), note->GetNoteLength()});
        return notes;
    }
    int UndoSteps() { return Frame().Document().Undo().GetCurrent(); }
    int Cursor() { return Global::Instance().Work().CursorTick(); }
    // The texts the note edit control draws now; the candidates are laid out
    // where they were drawn.
    QStringList NoteEditTexts() {
        gdi::CDcState dc;
        // Painting also gives each candidate its rectangle. A test that clicks on a candidate
        // calls this function first, even where it drops the texts.
        Window()->NoteEdit().Paint(dc);
        QStringList texts;
        for (const gdi::DrawCommand& command : dc.Commands())
            if (command.kind == gdi::DrawCommand::Kind::Text)
                texts.append(command.text);
        return texts;
    }

    void ClickKey(int note) { nvtest::ClickPianoKey(Window()->Piano(), note); }
    // The note messages sent, once as many as expected arrived (or the wait gave up).
    std::vector<std::uint32_t> SentNotes(std::size_t expected) {
        std::vector<std::uint32_t> found;
        nvtest::WaitFor([&] {
            // Each poll reads the log from its start, so the earlier finds are dropped first;
            // otherwise the same message would be counted again.
            found.clear();
            // The mask drops the channel and the bit that tells note-on from note-off: 0x90 and
            // 0x80 both give 0x80, while a controller message, 0xB0, gives 0xA0 and is passed
            // over.
            for (const std::uint32_t message : m_log->ShortMessages())
                if ((message & 0xE0) == 0x80)
                    found.push_back(message);
            return found.size() >= expected;
        });
        return found;
    }
    // The texts of the rows the parser's preview note holds.
    static QStringList PreviewTexts() {
        QStringList texts;
        // These are the rows of the one preview note that the parser shares among its users, so
        // they show who parsed into it last.
        for (const FreeNoteRow& row : Global::Instance().NoteCodeParser().PreviewNote().GetRows())
            texts.append(row.text);
        return texts;
    }

    // Ticks in a quarter note, read from the song in SetUp. It is 0 until then.
    int m_ppq = 0;
};

TEST_F(KeybordInput, EnterInsertsTheChosenCandidateAsOneUndoStep) {
    const int steps = UndoSteps();
    // Typing only previews. The track has to stay empty until Return commits the code.
    Type("123");
    EXPECT_EQ(CodeEdit().text(), "123");
    EXPECT_TRUE(Notes().empty());
    Press(Qt::Key_Return);
    // Nothing was chosen, so the first candidate is taken, which reads the three digits as
    // quarters one after another.
    const std::vector<TypedNote> quarters = {{0, 60, m_ppq}, {m_ppq, 62, m_ppq}, {2 * m_ppq, 64, m_ppq}};
    EXPECT_EQ(Notes(), quarters);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(CodeEdit().text().isEmpty());
    EXPECT_TRUE(Window()->Code().isEmpty());
    EXPECT_TRUE(Engine().Candidates().empty());
    // The cursor ends behind the last note, so the next code would continue from there.
    EXPECT_EQ(Cursor(), 3 * m_ppq);
}

TEST_F(KeybordInput, LettersAreTypedUpperCase) {
    Type("1t");
    EXPECT_EQ(CodeEdit().text(), "1T");
    EXPECT_EQ(Window()->NoteEdit().Code(), "1T");
}

TEST_F(KeybordInput, ADigitAfterSpacePicksTheCandidateOfItsLabel) {
    Type("12 ");
    EXPECT_TRUE(Engine().SpacePending());
    // The labels count from 0, so the digit 2 typed below stands for the third candidate, index 2.
    // Its code is checked first, so a change in the candidate order shows up here.
    ASSERT_GT(Engine().Candidates().size(), 2U);
    ASSERT_EQ(Engine().Candidates()[2].code, "12F");
    const int steps = UndoSteps();
    Type("2");
    // "12F" gives two notes of a quarter of m_ppq each. The digit served as a label, so no third
    // note appears and the code is cleared.
    const std::vector<TypedNote> sixteenths = {{0, 60, m_ppq / 4}, {m_ppq / 4, 62, m_ppq / 4}};
    EXPECT_EQ(Notes(), sixteenths);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(Engine().SpacePending());
    EXPECT_TRUE(CodeEdit().text().isEmpty());
}

TEST_F(KeybordInput, AfterSpaceOnlyTheLastGroupIsOffered) {
    // The text is put in whole, because typing it would make the 3 after the space pick a
    // candidate instead of joining the code.
    CodeEdit().setText("12 34");
    Type(" ");
    EXPECT_EQ(Window()->NoteEdit().Code(), "34");
    Type("0");
    // Label 0 is the first candidate of "34", entered at tick 0 with keys 64 and 65. Nothing of
    // the "12" before it is entered.
    const std::vector<TypedNote> both = {{0, 64, m_ppq}, {m_ppq, 65, m_ppq}};
    EXPECT_EQ(Notes(), both) << "the first candidate of \"34\"";
}

TEST_F(KeybordInput, InChoiceModeOneKeysAndClicksOnlySelect) {
    EXPECT_FALSE(Button(CKeybordInputDlg::kRemoveFavourite).isEnabled());
    Window()->SetChoiceMode(1);
    EXPECT_TRUE(Button(CKeybordInputDlg::kRemoveFavourite).isEnabled());
    // The same keys that insert a candidate in mode 0: code, space, label. Here they move the
    // selection to index 2 and leave the track empty.
    Type("12 2");
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Engine().SelectedCandidate(), 2);
    // The caption names the chosen candidate's code.
    EXPECT_TRUE(Window()->windowTitle().endsWith(QStringLiteral("12F"))) << Window()->windowTitle().toStdString();

    Type(" ");
    NoteEditTexts();
    // Copied after the paint above has placed the candidates. One pixel in from the corner is
    // enough to land inside the rectangle.
    const platform::Rect third = Engine().Candidates()[3].rect;
    QTest::mouseClick(&Window()->NoteEdit(), Qt::LeftButton, {}, QPoint(third.left + 1, third.top + 1));
    QApplication::processEvents();
    EXPECT_EQ(Engine().SelectedCandidate(), 3);
    EXPECT_TRUE(Notes().empty());
    Window()->SetChoiceMode(0);
    EXPECT_FALSE(Button(CKeybordInputDlg::kRemoveFavourite).isEnabled());
}

TEST_F(KeybordInput, ACommitWithoutACandidateKeepsTheCode) {
    const int steps = UndoSteps();
    Type("'12345");
    // This code yields no candidate at all, which the test needs: Return then has nothing to
    // insert.
    ASSERT_TRUE(Engine().Candidates().empty());
    Press(Qt::Key_Return);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(UndoSteps(), steps);
    // Field and window both keep the text, so the user can correct it instead of typing it again.
    EXPECT_EQ(CodeEdit().text(), "'12345");
    EXPECT_EQ(Window()->Code(), "'12345");
}

TEST_F(KeybordInput, AClickInsertsTheCandidateUnderItAndNothingBesideThem) {
    // Without this a click would have to wait for a space; the test is about where the click
    // lands.
    Engine().SetSelectAfterSpace(false);
    Window()->SetChoiceMode(0);
    Type("12");
    NoteEditTexts();
    const platform::Rect second = Engine().Candidates()[1].rect;
    // Two pixels from the lower right corner, beyond the candidates drawn for this short code.
    const QPoint beside(Window()->NoteEdit().width() - 2, Window()->NoteEdit().height() - 2);
    QTest::mouseClick(&Window()->NoteEdit(), Qt::LeftButton, {}, beside);
    QApplication::processEvents();
    EXPECT_TRUE(Notes().empty()) << "a miss inserts nothing, not the previous choice";
    EXPECT_EQ(CodeEdit().text(), "12");

    // Taken after the miss, so the single step counted below belongs to the click that hit.
    const int steps = UndoSteps();
    QTest::mouseClick(&Window()->NoteEdit(), Qt::LeftButton, {}, QPoint(second.left + 1, second.top + 1));
    QApplication::processEvents();
    EXPECT_EQ(Notes().size(), 2U);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(CodeEdit().text().isEmpty());
}

TEST_F(KeybordInput, EditingKeysActOnlyWhileNoCodeIsTyped) {
    Type("123");
    Press(Qt::Key_Return);
    ASSERT_EQ(Notes().size(), 3U);
    ASSERT_EQ(Cursor(), 3 * m_ppq);

    // One digit is enough to hand the editing keys to the field. Left puts the caret before the 5,
    // so the Delete that follows removes it and leaves the field empty.
    Type("5");
    Press(Qt::Key_Left);
    EXPECT_EQ(Cursor(), 3 * m_ppq) << "the key moves the caret in the code";
    Press(Qt::Key_Delete);
    EXPECT_TRUE(CodeEdit().text().isEmpty());
    // The field is empty once the key has been handled, so whether a code was typed must be judged
    // by the state before the key.
    EXPECT_EQ(Notes().size(), 3U) << "the Delete that empties the code deletes no note";

    // With no code typed the same key now moves the score's cursor back by one note, from 3 to 2
    // quarters.
    Press(Qt::Key_Left);
    EXPECT_EQ(Cursor(), 2 * m_ppq);
    const int steps = UndoSteps();
    Press(Qt::Key_Delete);
    // Delete took the note at the cursor, key 64 at 2 * m_ppq. The two before it stay where they
    // were.
    const std::vector<TypedNote> left = {{0, 60, m_ppq}, {m_ppq, 62, m_ppq}};
    EXPECT_EQ(Notes(), left);
    EXPECT_EQ(UndoSteps(), steps + 1);

    // Like the other editing keys, this reaches the score because the code field is empty.
    Press(Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(Notes().size(), 3U) << "Ctrl+Z undoes the deletion";
    Press(Qt::Key_Y, {}, Qt::ControlModifier);
    EXPECT_EQ(Notes(), left);
}

TEST_F(KeybordInput, HeldF6ReachesTheWindowOnlyWhenItIsActive) {
    Engine().SetSelectAfterSpace(false);
    Window()->SetChoiceMode(0);
    Type("12");
    CFrameEventFilter filter([] {});
    // The frame's part for tool windows decides who gets the key, so the test takes the same way
    // as the program and does not call the window itself.
    filter.SetHoldKeyReceiver([this](const QKeyEvent& key) { Frame().ToolWindowPart().ForwardHoldKey(key); });
    QApplication::instance()->installEventFilter(&filter);
    // The key goes to the frame and not to the code field, so the window can learn of it only
    // through the filter.
    const auto pressF6 = [this] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &up);
    };

    // Another window is the active one.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is granted by the window system some time later, so the test waits before it
    // sends the key.
    ASSERT_TRUE(nvtest::WaitFor([&other] { return other.isActiveWindow(); }));
    ASSERT_TRUE(Window()->isVisible());
    // The window is visible and has a code with candidates here, so being inactive is the one
    // reason left for nothing to be inserted.
    pressF6();
    EXPECT_TRUE(Notes().empty()) << "the window is not active";
    EXPECT_EQ(CodeEdit().text(), "12");
    Window()->activateWindow();
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isActiveWindow(); }));
    pressF6();
    // The filter is a local object, so it is taken off the application as soon as the last key has
    // been sent.
    QApplication::instance()->removeEventFilter(&filter);
    // Positions count from 0, so F6 at position 5 is the sixth candidate.
    ASSERT_EQ(Engine().FindKeyLabel("F6"), 5);
    EXPECT_EQ(Notes().size(), 2U) << "F6 inserted the sixth candidate";
    EXPECT_TRUE(CodeEdit().text().isEmpty());
}

TEST_F(KeybordInput, WithoutTheCombinationTheWholeTextGoesIn) {
    // The hint texts compared below are the Chinese ones, so the language is fixed first.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Global::Instance().NoteCodeParser().SetCombination(false);
    // The open bracket begins a chord, and the hint says so until the closing bracket typed next
    // brings back normal input.
    Type("[1");
    EXPECT_TRUE(NoteEditTexts().contains(QStringLiteral("和弦输入")));
    Type("3]");
    EXPECT_TRUE(NoteEditTexts().contains(QStringLiteral("正常输入")));
    const int steps = UndoSteps();
    Press(Qt::Key_Return);
    // Both notes start at tick 0, as the brackets make one chord of 1 and 3. Without the brackets
    // the second would start a quarter later.
    const std::vector<TypedNote> chord = {{0, 60, m_ppq}, {0, 64, m_ppq}};
    EXPECT_EQ(Notes(), chord);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(CodeEdit().text().isEmpty());
}

TEST_F(KeybordInput, RemovingAFavouriteTakesOnlyTheChosenMatch) {
    Window()->SetChoiceMode(1);
    Type("12");
    const std::vector<RhythmCandidate>& row = Engine().Candidates();
    // Ten generated candidates come first, at 0 to 9, and the two dictionary entries for "12"
    // follow at 10 and 11.
    ASSERT_EQ(row.size(), 12U);
    ASSERT_EQ(row[10].code, "1T2T");
    ASSERT_EQ(row[10].fromDictionary, 1);

    // A generated candidate has no entry: nothing goes.
    Engine().SetSelectedCandidate(1);
    Button(CKeybordInputDlg::kRemoveFavourite).click();
    // The button is enabled in this mode whatever is selected, so the check for a matching entry
    // has to happen on the click.
    EXPECT_EQ(Global::Instance().UserDict().Entries().size(), kDictionary.size());

    Engine().SetSelectedCandidate(10);
    Button(CKeybordInputDlg::kRemoveFavourite).click();
    // The entry for "34" has the very script that was removed from "12" and must survive: a match
    // needs both input and script.
    const std::vector<fileio::UserDictEntry> left = {{"12", "3T4T"}, {"34", "1T2T"}};
    EXPECT_EQ(Global::Instance().UserDict().Entries(), left);
    ASSERT_EQ(Engine().Candidates().size(), 11U) << "the candidates are made afresh";
    // With one entry gone the row shrinks from 12 to 11, and the other script moves up from 11 to
    // 10.
    EXPECT_EQ(Engine().Candidates()[10].code, "3T4T");
    // A second dictionary read from the file shows that the removal was saved, not just made in
    // memory.
    fileio::CUserDict saved;
    EXPECT_EQ(saved.LoadUserDict(GetUserDictPath().toStdString()), 2);
    EXPECT_EQ(saved.Entries(), left);
    EXPECT_EQ(CodeEdit().text(), "12");
}

TEST_F(KeybordInput, TheDialogButtonsWaitForTheDialogs) {
    // Kept so that the frame's own dialogs can be put back at the end.
    CKeybordInputDialogs* const frameDialogs = Window()->Dialogs();
    ASSERT_NE(frameDialogs, nullptr) << "the frame gives the window its dialogs";
    // Null is a permitted state: the three buttons that need a dialog are disabled, so no click
    // can reach a missing object.
    Window()->SetDialogs(nullptr);
    for (const int id : {CKeybordInputDlg::kSettings, CKeybordInputDlg::kRules, CKeybordInputDlg::kEditFavourites})
        EXPECT_FALSE(Button(id).isEnabled()) << id;
    CRecordedDialogs dialogs;
    Window()->SetDialogs(&dialogs);
    for (const int id : {CKeybordInputDlg::kSettings, CKeybordInputDlg::kRules, CKeybordInputDlg::kEditFavourites})
        EXPECT_TRUE(Button(id).isEnabled()) << id;

    Button(CKeybordInputDlg::kRules).click();
    EXPECT_EQ(dialogs.rulesShown, 1);
    Type("12");
    Button(CKeybordInputDlg::kEditFavourites).click();
    ASSERT_EQ(dialogs.edited.size(), 1U);
    // The dictionary editor gets the typed code together with the code of a candidate, here the
    // first one since none was chosen.
    EXPECT_EQ(dialogs.edited[0], std::make_pair(QStringLiteral("12"), Engine().Candidates()[0].code));

    const int height = Window()->height();
    dialogs.applySettings = [](KeybordInputSettings& settings) { settings.showPiano = 0; };
    // The recorded dialog still changes the settings it was handed, so this shows that the window
    // applies them on a true answer and drops them on a false one.
    dialogs.settingsAnswer = false;
    Button(CKeybordInputDlg::kSettings).click();
    EXPECT_EQ(Window()->PianoHeight(), CKeybordInputDlg::kPianoHeight) << "Cancel shows nothing new";
    dialogs.settingsAnswer = true;
    Button(CKeybordInputDlg::kSettings).click();
    EXPECT_EQ(dialogs.settingsRuns, 2);
    EXPECT_EQ(Window()->PianoHeight(), 0);
    // Hiding the piano takes its height off the window and leaves no empty strip behind.
    EXPECT_EQ(Window()->height(), height - CKeybordInputDlg::kPianoHeight);
    EXPECT_FALSE(Window()->Piano().isVisible());
    // The window holds a pointer to the local object above, so it has to be given the frame's
    // dialogs before this test returns.
    Window()->SetDialogs(frameDialogs);
    // Empty braces make default settings, which undo the hidden piano.
    Window()->ApplySettings({});
}

TEST_F(KeybordInput, TheFrameShowsTheRulesAtTheirSize) {
    // Here the frame's own dialogs answer the button, not the recorded ones of the test before.
    Button(CKeybordInputDlg::kRules).click();
    auto* help = dynamic_cast<CHelpDlg*>(Frame().ToolWindows().Get(ToolWindowId::kHelp));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(nvtest::WaitFor([help] { return help->isVisible(); }));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("输入音符规则"));
    EXPECT_EQ(help->size(), QSize(400, 300));
    EXPECT_EQ(help->Text(), CHelpDlg::RulesText());
    help->hide();
}

TEST_F(KeybordInput, TheFrameSettingsDialogSetsTheWindowOnOkOnly) {
    const KeybordInputSettings before = Window()->Settings();
    // A click flips a box, so the result depends on where it stood. The values expected further
    // down assume hints on, selection after space on and choice mode 0 at the start.
    const auto setAll = [](CKeybordInputSettingDlg& dialog) {
        Control<QAbstractButton>(dialog, CKeybordInputSettingDlg::kShowHints).click();
        Control<QAbstractButton>(dialog, CKeybordInputSettingDlg::kSelectAfterSpace).click();
        Control<QAbstractButton>(dialog, CKeybordInputSettingDlg::kDoubleClick).click();
    };
    // The first function opens the dialog and is held up while it is modal, and the second works
    // on it in the meantime. Changing all three boxes before reject makes a leak of any of them
    // visible.
    EXPECT_TRUE(nvtest::RunModal<CKeybordInputSettingDlg>([this] { Button(CKeybordInputDlg::kSettings).click(); },
                                                          [&](CKeybordInputSettingDlg& dialog) {
                                                              setAll(dialog);
                                                              dialog.reject();
                                                          }));
    EXPECT_EQ(Window()->Settings(), before) << "Cancel";

    EXPECT_TRUE(nvtest::RunModal<CKeybordInputSettingDlg>([this] { Button(CKeybordInputDlg::kSettings).click(); },
                                                          [&](CKeybordInputSettingDlg& dialog) {
                                                              setAll(dialog);
                                                              dialog.accept();
                                                          }));
    // Starting from the old settings means that the fields the test did not touch are compared as
    // well.
    KeybordInputSettings expected = before;
    expected.showHints = 0;
    expected.selectAfterSpace = 0;
    expected.choiceMode = 1;
    EXPECT_EQ(Window()->Settings(), expected);
    EXPECT_EQ(Window()->NoteEdit().GetShowHints(), 0);
    EXPECT_FALSE(Engine().SelectAfterSpace());
    EXPECT_TRUE(Button(CKeybordInputDlg::kRemoveFavourite).isEnabled()) << "choice mode 1";
    // Puts the old settings back, since selection after space also lives in the engine shared
    // through Global.
    Window()->ApplySettings(before);
}

TEST_F(KeybordInput, APairCollectedInTheFrameEditorIsOfferedAtOnce) {
    Type("56");
    // The row is read anew with each call, because the candidates are rebuilt when the dictionary
    // changes.
    const auto offered = [this] {
        const std::vector<RhythmCandidate>& row = Engine().Candidates();
        return std::any_of(row.begin(), row.end(), [](const RhythmCandidate& c) { return c.code == "5T6T"; });
    };
    // Without this the last check could pass on a candidate that had been there all along.
    ASSERT_FALSE(offered());
    EXPECT_TRUE(nvtest::RunModal<CInputCollectDlg>(
        [this] { Button(CKeybordInputDlg::kEditFavourites).click(); },
        [](CInputCollectDlg& dialog) {
            // The editor opens with the code typed in the window, so only the script has to be
            // filled in.
            EXPECT_EQ(Control<QLineEdit>(dialog, CInputCollectDlg::kInputEdit).text(), "56");
            Control<QLineEdit>(dialog, CInputCollectDlg::kScriptEdit).setText(QStringLiteral("5T6T"));
            Control<QAbstractButton>(dialog, CInputCollectDlg::kCollect).click();
            dialog.accept();
        }));
    // No key is typed after the dialog closes, so the window itself must have rebuilt the
    // candidates of "56".
    EXPECT_TRUE(offered());
}

TEST_F(KeybordInput, TheControlsStandWhereTheLayoutPutsThem) {
    CKeybordInputDlg& window = *Window();
    // It opens at its width unless its buttons' texts need more.
    const int opened = std::max(CKeybordInputDlg::kInitialWidth, window.minimumWidth());
    EXPECT_EQ(window.width(), opened);
    const int noteEditHeight = window.NoteEdit().GetHeight();
    // The height is built up from its parts. The piano and the buttons are placed by the same sum,
    // so a change to one part moves the checks below with it.
    const int bottom = noteEditHeight + CKeybordInputDlg::kPianoHeight + CKeybordInputDlg::kBottomRoom;
    EXPECT_EQ(window.height(), bottom + 12 - CKeybordInputDlg::kFrameHeight);
    EXPECT_EQ(CodeEdit().geometry(), QRect(4, 1, opened - 8, 28));
    EXPECT_EQ(window.NoteEdit().geometry(), QRect(4, 31, opened - 8, noteEditHeight - 8));
    EXPECT_EQ(window.Piano().geometry(), QRect(0, noteEditHeight + 25, opened, CKeybordInputDlg::kPianoHeight));
    // Each button takes its place, grown to its text where that is wider: the
    // left ones rightwards, the right ones leftwards from their right edge,
    // none over another.
    const struct {
        int id;
        int x;
        int width;
        const char* english;
    } buttons[] = {{CKeybordInputDlg::kMouseInput, 4, 80, "Input By Mouse"},
                   {CKeybordInputDlg::kMidiInput, 90, 80, "MIDI Keyboard Input"},
                   {CKeybordInputDlg::kSettings, 176, 40, "Settings"},
                   {CKeybordInputDlg::kRules, 693 - 100, 80, "Input Rules"},
                   {CKeybordInputDlg::kEditFavourites, 693 - 180, 80, "Edit Favourites"},
                   {CKeybordInputDlg::kRemoveFavourite, 693 - 260, 80, "Remove Favourite"},
                   {CKeybordInputDlg::kClearInput, 693 - 341, 80, "Clear Input"}};
    Frame().OnCommand(commands::kSettingLanguageEnglish);
    // Measured after the switch to English, as longer button texts may have widened the window.
    const int right = window.width();
    std::vector<QRect> placed;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.english);
        const QRect geometry = Button(b.id).geometry();
        EXPECT_EQ(Button(b.id).text(), QString::fromUtf8(b.english));
        EXPECT_EQ(geometry.width(), std::max(b.width, Button(b.id).sizeHint().width()));
        EXPECT_EQ(geometry.top(), bottom - 58);
        EXPECT_EQ(geometry.height(), std::max(23, Button(b.id).sizeHint().height()));
        // The places are given for a width of 693. Those below 300 hold to the left; the others,
        // from 693 - 341 = 352 on, hold to the right edge. For the rules button 593 + 80 = 673,
        // which is 20 short of 693, so in a window of any width its right side may reach as far as
        // right - 20.
        if (b.x < 300)
            EXPECT_GE(geometry.left(), b.x);
        else
            EXPECT_LE(geometry.left() + geometry.width(), b.x + b.width + right - 693);
        // Each button is compared with those placed before it, which covers every pair once.
        for (const QRect& other : placed)
            EXPECT_FALSE(geometry.intersects(other)) << "overlaps another";
        placed.push_back(geometry);
    }
    EXPECT_EQ(placed.front().left(), 4);
    // Index 3 is the rules button, as placed follows the order of the table. Moving a row of the
    // table would move this index too.
    EXPECT_EQ(placed[3].left() + placed[3].width(), right - 20) << "the rightmost keeps its edge";

    // A wider window keeps its height; the right-hand buttons follow the edge.
    window.resize(800, 100);
    QApplication::processEvents();
    EXPECT_EQ(window.height(), bottom + 12 - CKeybordInputDlg::kFrameHeight);
    EXPECT_EQ(Button(CKeybordInputDlg::kRules).x(), window.width() - 100);
}

TEST_F(KeybordInput, ClearInputEmptiesTheCodeAndTheCandidates) {
    Type("12");
    // Candidates must exist first, or finding none after the click would prove nothing.
    ASSERT_FALSE(Engine().Candidates().empty());
    Button(CKeybordInputDlg::kClearInput).click();
    EXPECT_TRUE(CodeEdit().text().isEmpty());
    EXPECT_TRUE(Engine().Candidates().empty());
    EXPECT_TRUE(Window()->NoteEdit().Code().isEmpty());
}

TEST_F(KeybordInput, ThePaletteHandsTypedCodesAndTheFocusToTheWindow) {
    // The interface through which the score's other windows reach this one, used here as the
    // palette would use it.
    CNoteInputWindows* peers = &Frame().ScorePeers().NoteInputWindows();
    Type("1");
    peers->AppendCode(QStringLiteral("2"), 62);
    // The added digit joins the one typed by hand. It is previewed like a typed one, and no note
    // is entered yet.
    EXPECT_EQ(CodeEdit().text(), "12");
    EXPECT_EQ(Window()->NoteEdit().Code(), "12");
    EXPECT_TRUE(Notes().empty());
    peers->FocusInput();
    // The caret stands behind the last character, so typing goes on at the end of the code.
    EXPECT_EQ(CodeEdit().cursorPosition(), 2);
    EXPECT_TRUE(nvtest::WaitFor([this] { return CodeEdit().hasFocus(); }));
}

TEST_F(KeybordInput, ThePalettesKeyboardButtonOpensIt) {
    // Mode 0 and a new pass over the windows put the palette in place of this window, which is the
    // state the test starts from.
    Global::Instance().Settings().User().noteInputMode = 0;
    Global::Instance().Work().SetWorkModeWindows(Global::kWorkNoteInput);
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Window()->isVisible(); }));
    QWidget* palette = Frame().ToolWindows().Get(ToolWindowId::kInputTool);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    Control<QAbstractButton>(*palette, CInputToolDlg::kKeyboardInput).click();
    EXPECT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
    // The two take turns: opening the keyboard window closes the palette.
    EXPECT_FALSE(palette->isVisible());
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // Changing the language does not by itself rewrite the open windows, so their texts are
    // applied before the title is read.
    Frame().ToolWindows().ApplyTexts();
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("电脑键盘输入音符"));
}

TEST_F(KeybordInput, MethodButtonsSwitchWindowsAndOkEndsNoteInput) {
    Button(CKeybordInputDlg::kMouseInput).click();
    EXPECT_EQ(Global::Instance().Settings().User().noteInputMode, 0);
    EXPECT_TRUE(nvtest::WaitFor([this] { return !Window()->isVisible(); }));
    // The mouse button changes the way of entering notes and hides this window, but note input as
    // such goes on.
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNoteInput);

    Global::Instance().Settings().User().noteInputMode = 1;
    Global::Instance().Work().SetWorkModeWindows(Global::kWorkNoteInput);
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
    // The call is made through QDialog, where accept is public. Being virtual, it still ends up in
    // the window's own class.
    static_cast<QDialog*>(Window())->accept();
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_FALSE(Window()->isVisible());
}

// In note input a click on the window's own piano sounds the key and adds its
// code to the typed code, as the MIDI keyboard window makes it; nothing is
// entered until the code is.
TEST_F(KeybordInput, ItsPianoSoundsAClickedKeyAndAddsItsCode) {
    ASSERT_TRUE(Window()->Piano().isVisible());
    // Cleared so that only the messages of the click are counted.
    m_log->Clear();
    Type("1");
    ClickKey(64);
    EXPECT_EQ(CodeEdit().text(), "13");
    EXPECT_EQ(Window()->Code(), "13");
    EXPECT_EQ(Window()->NoteEdit().Code(), "13") << "previewed at once";
    EXPECT_TRUE(Notes().empty());
    // One click gives two messages, note on and note off, so the wait is for both.
    const std::vector<std::uint32_t> sent = SentNotes(2);
    ASSERT_EQ(sent.size(), 2U);
    // The low byte is status and channel, the next one the key, 0x40 for 64. The channel is copied
    // from the message itself, so the check holds for whatever channel the track uses.
    EXPECT_EQ(sent[0] & 0xFFFF, 0x4090U | (sent[0] & 0x0F)) << "note on, key 64";
    EXPECT_EQ(sent[1] & 0xFFFF, 0x4080U | (sent[1] & 0x0F)) << "note off, key 64";
    ClickKey(72);
    // Key 72 is an octave above 60, so it comes as the digit 1 followed by an apostrophe.
    EXPECT_EQ(CodeEdit().text(), "131'");
    Press(Qt::Key_Return);
    const std::vector<TypedNote> quarters = {{0, 60, m_ppq}, {m_ppq, 64, m_ppq}, {2 * m_ppq, 72, m_ppq}};
    EXPECT_EQ(Notes(), quarters);

    // Out of note input the keys only sound.
    Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
    // Leaving note input hides the window, so it is shown by hand to make its piano clickable.
    Window()->show();
    m_log->Clear();
    ClickKey(67);
    EXPECT_EQ(SentNotes(2).size(), 2U);
    EXPECT_TRUE(CodeEdit().text().isEmpty());
}

// The piano's rest key (its marked note, which a new keyboard size clears to a
// note beyond every key) adds a rest, whatever code the key's pitch has.
TEST_F(KeybordInput, ThePianosRestKeyAddsARest) {
    CPianoOctNumCtrl& piano = Window()->Piano();
    EXPECT_EQ(piano.GetMarkedNote(), 0) << "laid out: no key is the rest key";
    struct Case {
        int marked;
        int clicked;
        const char* typed;
    };
    // With 62 marked, clicking 62 adds "0" and clicking 64 adds its usual "3". With the mark at 0,
    // the same 62 adds "2" again, so it is the mark and not the key that makes a rest.
    for (const Case& c : {Case{62, 62, "10"}, Case{62, 64, "13"}, Case{0, 62, "12"}}) {
        SCOPED_TRACE(c.clicked);
        Button(CKeybordInputDlg::kClearInput).click();
        Type("1");
        piano.SetMarkedNote(c.marked);
        ClickKey(c.clicked);
        EXPECT_EQ(CodeEdit().text(), QString::fromLatin1(c.typed));
    }
    // AppendCode as the MIDI keyboard window calls it, with the clicked key.
    Button(CKeybordInputDlg::kClearInput).click();
    piano.SetMarkedNote(62);
    // The key decides and not the code: "5" with the marked key 62 becomes "0", and "5" with 67
    // stays "5", which gives "05".
    Window()->AppendCode(QStringLiteral("5"), 62);
    Window()->AppendCode(QStringLiteral("5"), 67);
    EXPECT_EQ(CodeEdit().text(), "05");
    Window()->Layout(-1);
    EXPECT_EQ(piano.GetMarkedNote(), 0) << "the keyboard size set again clears the mark";
}

// Shown again, the window previews its own code anew, since others parse into
// the parser's preview note meanwhile; an empty code is previewed as "|". The
// preview is what the note edit control draws without the combination (with
// it, the candidates are drawn through the same note).
TEST_F(KeybordInput, ShownAgainItPreviewsItsCodeAndAnEmptyOneAsABar) {
    CNoteCodeParser& parser = Global::Instance().NoteCodeParser();
    parser.SetCombination(false);
    // Stands for another user of the shared preview note: it leaves a "5" there that is not this
    // window's code.
    parser.ParseForPreview(QStringLiteral("5"), parser.PreviewNote());
    Window()->RefreshPreview();
    EXPECT_EQ(PreviewTexts(), QStringList{"|"});
    EXPECT_TRUE(NoteEditTexts().contains(QStringLiteral("|"))) << NoteEditTexts().join(',').toStdString();
    Type("12");
    EXPECT_EQ(PreviewTexts(), (QStringList{"1", "2"}));

    Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Window()->isVisible(); }));
    // Done while the window is hidden, so "1" and "2" can appear again only if showing the window
    // parses its code anew.
    parser.ParseForPreview(QStringLiteral("5"), parser.PreviewNote());
    Global::Instance().Work().SetWorkMode(Global::kWorkNoteInput);
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->isVisible(); }));
    EXPECT_EQ(PreviewTexts(), (QStringList{"1", "2"}));
    EXPECT_EQ(Window()->NoteEdit().Code(), "12");

    // The field is emptied directly, and the refresh that follows must not write the bar back into
    // the code.
    CodeEdit().clear();
    Window()->RefreshPreview();
    EXPECT_EQ(PreviewTexts(), QStringList{"|"});
    EXPECT_TRUE(Window()->Code().isEmpty());
    EXPECT_TRUE(Window()->NoteEdit().Code().isEmpty()) << "only the drawing shows the bar";
}

// A dictionary file that cannot be written is told with the lower layer's box;
// the entry stays removed in the dictionary the candidates come from.
TEST_F(KeybordInput, AFailedSaveOfARemovedFavouriteIsTold) {
    const std::filesystem::path path = GetUserDictPath().toStdString();
    // The file has to go first, or the folder of the same name could not be made. A folder that is
    // not empty can be neither opened for writing nor replaced by a file.
    std::filesystem::remove(path);
    // A folder with a file in it stands where the file would be written.
    std::filesystem::create_directories(path / "in the way");
    Window()->SetChoiceMode(1);
    Type("12");
    ASSERT_EQ(Engine().Candidates()[10].code, "1T2T");
    Engine().SetSelectedCandidate(10);
    // Earlier boxes stay in the record, so one more than before is expected.
    const std::size_t boxes = m_boxes.Shown().size();
    Button(CKeybordInputDlg::kRemoveFavourite).click();
    ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
    EXPECT_EQ(m_boxes.Shown().back(), fileio::FileWriteFailedBox(QString::fromStdString(path.string())));
    const std::vector<fileio::UserDictEntry> left = {{"12", "3T4T"}, {"34", "1T2T"}};
    // The entry is removed in memory before the save is tried, and a failed save does not bring it
    // back.
    EXPECT_EQ(Global::Instance().UserDict().Entries(), left);
    EXPECT_EQ(Engine().Candidates()[10].code, "3T4T");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The plain remove in ClearDictionary cannot take away a folder with something in it, so the
    // test clears it itself and leaves the path free for the next one.
    std::filesystem::remove_all(path);
}

} // namespace

namespace {

// Each entry is one undo step, whichever road Undo comes by: the frame's
// command, its action, and Ctrl+Z in the window's field.
TEST_F(KeybordInput, UndoTakesBackOneEntryAtATime) {
    enum Road { kCommand, kAction, kReportedKey, kTypedKey };
    const struct Case { const char* name; Road road; } cases[] = {{"the frame's command", kCommand},
                                                                  {"the Undo action", kAction},
                                                                  {"Ctrl+Z reported by the field", kReportedKey},
                                                                  {"Ctrl+Z typed", kTypedKey}};
    // QTest's key clicks stand for real typing here. The events are processed at the end, so the
    // entry is finished before the notes are read.
    const auto enter = [this](const char* code) {
        Window()->FocusInput();
        QTest::keyClicks(&CodeEdit(), code);
        QTest::keyClick(&CodeEdit(), Qt::Key_Return);
        QApplication::processEvents();
    };
    for (const Case& c : cases) {
        // Read anew for each road. If the two undos of the round before worked, it is the same
        // list again.
        const std::vector<TypedNote> opened = Notes();
        enter("12");
        const std::vector<TypedNote> first = Notes();
        // "12" adds two notes and "3" one more, so an undo that took back single notes, or both
        // entries together, would not match the lists below.
        ASSERT_EQ(first.size(), opened.size() + 2) << c.name;
        enter("3");
        ASSERT_EQ(Notes().size(), first.size() + 1) << c.name;
        const auto undo = [&] {
            switch (c.road) {
            case kCommand:
                Frame().OnCommand(commands::kEditUndo);
                break;
            case kAction:
                Frame().Commands().Action(commands::kEditUndo)->trigger();
                break;
            case kReportedKey:
                // Press sends the event straight to the field and passes by Qt's shortcut
                // handling, while QTest in the next case offers the key as a shortcut too. One key
                // press must not undo twice on either way.
                Press(Qt::Key_Z, {}, Qt::ControlModifier);
                break;
            case kTypedKey:
                QTest::keyClick(&CodeEdit(), Qt::Key_Z, Qt::ControlModifier);
                break;
            }
            QApplication::processEvents();
        };
        undo();
        EXPECT_EQ(Notes(), first) << c.name;
        undo();
        EXPECT_EQ(Notes(), opened) << c.name;
        // Each entry moves the cursor on, so it is set back to give every road the same starting
        // point.
        Global::Instance().Work().SetCursorTick(0);
    }
}

} // namespace
