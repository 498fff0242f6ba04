/*
 * Turns typed note codes into notes. Key presses in the code field, codes handed over by
 * AppendCode and presses on the drawn candidates meet in CommitInput, which inserts text that
 * holds a line break, and in Preview, which parses the code for drawing. m_code mirrors the field:
 * handlers copy it from there first, and ShowCode writes it back. Candidates, the selection and
 * the pending Space are kept by the engine behind the shell's parser, so a choice made by key or
 * by mouse is found there. While the field stays empty, keys edit the score instead.
 */
#include "app/toolwindows/KeybordInputDlg.h"

#include "app/toolwindows/KeybordInputDialogs.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/NoteEditCtrl.h"
#include "app/toolwindows/PianoOctNumCtrl.h"
#include "fileio/UserDict.h"
#include "platform/Reported.h"
#include "shell/CursorNavigator.h"
#include "shell/NoteCodeParser.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SelectedNotes.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "ui/EditCtrlEx.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The signal to insert: CommitInput leaves text without it alone.
const QString kLineBreak = QStringLiteral("\r\n");
// What an empty code is previewed as.
const QString kEmptyPreview = QStringLiteral("|");
// The code the piano's rest key adds.
const QString kRestCode = QStringLiteral("0");

// The buttons' texts: "鼠标输入", "MIDI键盘输入", "设置", "输入规则", "编辑收藏",
// "删除收藏", "清空输入".
constexpr int kMouseInputRow = 433;
constexpr int kMidiInputRow = 1604;
constexpr int kSettingsRow = 1605;
constexpr int kRulesRow = 1606;
constexpr int kEditFavouritesRow = 1607;
constexpr int kRemoveFavouriteRow = 1608;
constexpr int kClearInputRow = 1609;
// "键盘输入：%1", the caption with the chosen candidate's code.
constexpr int kChosenCaptionRow = 1610;

// A button's id, the row of its text and its place: x from the client's left
// (or, when fromRight, its distance from the right edge) and its width, on the
// row 58 above B.
struct ButtonPlace {
    int id;
    int row;
    int x;
    bool fromRight;
    int width;
};
constexpr int kButtonRise = 58;
constexpr int kButtonHeight = 23;
// Between a button grown for its text and the next.
constexpr int kButtonGap = 4;
// ButtonPlaces packs each group in this order, so the left buttons must stand from left to right
// and the right ones from the edge inwards. In a client 700 wide, x = 100 and width 80 place
// kRules from 600 to 680.
constexpr std::array<ButtonPlace, 7> kButtons = {{
    {CKeybordInputDlg::kMouseInput, kMouseInputRow, 4, false, 80},
    {CKeybordInputDlg::kMidiInput, kMidiInputRow, 90, false, 80},
    {CKeybordInputDlg::kSettings, kSettingsRow, 176, false, 40},
    {CKeybordInputDlg::kRules, kRulesRow, 100, true, 80},
    {CKeybordInputDlg::kEditFavourites, kEditFavouritesRow, 180, true, 80},
    {CKeybordInputDlg::kRemoveFavourite, kRemoveFavouriteRow, 260, true, 80},
    {CKeybordInputDlg::kClearInput, kClearInputRow, 341, true, 80},
}};

// The last item between blanks; the whole text when it has no blank.
QString LastItem(const QString& code) {
    // Skipping empty parts lets a code that ends in a blank still give the item before it: "A B "
    // gives "B". Blanks alone give an empty string.
    const QStringList items = code.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return items.isEmpty() ? QString() : items.back();
}

bool IsFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12; }

// The name a key picks a candidate by: letters, F1 to F12, "/", and the digits
// of either row when choosing after Space; empty for any other key.
QString CandidateKeyName(int key, bool afterSpace) {
    // Qt's values for A to Z and 0 to 9 equal the character codes, so the key becomes its own
    // name, a capital with or without Shift.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key));
    if (IsFunctionKey(key))
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    if (key == Qt::Key_Slash)
        return QStringLiteral("/");
    // Without a Space before it a digit picks nothing, since it can be code itself, as kRestCode
    // is.
    if (afterSpace && key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(key));
    return {};
}

} // namespace

CKeybordInputDlg::CKeybordInputDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, Services services)
    : CToolWindow(windowTemplate, frame), m_services(std::move(services)) {
    BuildControls();
    // Needs every control built: it sets the buttons' texts, works out the least width from them
    // and lays the window out.
    LoadTexts();
}

CKeybordInputDlg::~CKeybordInputDlg() = default;

CNoteCodeParser& CKeybordInputDlg::Parser() const { return m_services.shell.NoteCodeParser(); }

CRhythmCandidateEngine& CKeybordInputDlg::Engine() const { return Parser().Candidates(); }

void CKeybordInputDlg::BuildControls() {
    m_codeEdit = Named(new CEditCtrlEx(this), kCodeEdit);
    // textEdited comes from the user's edits and not from setText, so the handler's own setText
    // calls do not start it again.
    connect(m_codeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An emptied field forgets its own edits, so that Ctrl+Z and Ctrl+Y
        // reach the song's history.
        if (text.isEmpty()) {
            m_codeEdit->setText(QString());
            return;
        }
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the caret to the end; without putting it back, a small letter typed in the
        // middle would throw the caret behind the code.
        const int caret = m_codeEdit->cursorPosition();
        m_codeEdit->setText(upper);
        m_codeEdit->setCursorPosition(caret);
    });
    m_codeEdit->onKeyDown = [this](const CEditCtrlEx::KeyDown& press) {
        OnKeyDown({press.key, press.modifiers, press.repeat});
    };
    CShellServices& shell = m_services.shell;
    // The choice mode and the input duration are handed over as callbacks, read when the control
    // asks, so a change of either needs no message to it.
    m_noteEdit = Named(new CNoteEditCtrl({m_services.painter, Parser(), m_services.numberFont,
                                          [this] { return m_choiceMode; }, [this](QPoint) { OnCandidatePressed(); },
                                          [this](const QString& text) { CommitInput(text); },
                                          [&shell] { return shell.NoteInput().InputDuration(); }},
                                         this),
                       kNoteEdit);
    m_piano = Named(new CPianoOctNumCtrl({m_services.painter, [&shell] { return shell.NoteInput().InputOctaveShift(); },
                                          [] { return false; }, this},
                                         this),
                    kPianoPlace);
    m_piano->AddListener(this);
    for (const ButtonPlace& place : kButtons) {
        auto* button = Named(new QPushButton(this), place.id);
        button->setAutoDefault(false);
        // A click leaves the focus in the code field, so typing can go on at once.
        button->setFocusPolicy(Qt::NoFocus);
    }
    // Finds the buttons by id, so it can be used only after the loop above has created and named
    // them.
    const auto onClick = [this](int id, auto handler) {
        connect(Control<QPushButton>(id), &QPushButton::clicked, this, handler);
    };
    // 0 and 2 are the values that CInputToolDlg names kPaletteInput and kMidiKeyboard; 1 is the
    // computer keyboard, this window's own method.
    onClick(kMouseInput, [this] { SwitchInputMethod(0); });
    onClick(kMidiInput, [this] { SwitchInputMethod(2); });
    onClick(kSettings, [this] { OnSettings(); });
    onClick(kClearInput, [this] { OnClearInput(); });
    onClick(kRemoveFavourite, [this] { OnRemoveFavourite(); });
    onClick(kEditFavourites, [this] {
        if (m_dialogs != nullptr && m_dialogs->EditDictionary(m_noteEdit->Code(), Engine().SelectedCandidateCode(), *this))
            m_noteEdit->RefreshCandidates();
    });
    onClick(kRules, [this] {
        if (m_dialogs != nullptr)
            m_dialogs->ShowRules();
    });
    EnableButtons();
}

// The pointer is kept, not owned: the object must stay valid until another or null is set. Null is
// allowed and disables the three buttons that need a dialog.
void CKeybordInputDlg::SetDialogs(CKeybordInputDialogs* dialogs) {
    m_dialogs = dialogs;
    EnableButtons();
}

void CKeybordInputDlg::OnInitDialog() {
    m_pianoHeight = kPianoHeight;
    m_keyboardSize = kDefaultKeyboardSize;
    m_showPiano = 1;
    m_noteEdit->SetShowHints(1);
    SetChoiceMode(0);
    // Comes after the values above, because Layout reads the piano's height and the keyboard size.
    Layout(kInitialWidth);
    ShowCode();
}

void CKeybordInputDlg::EnableButtons() {
    Control<QPushButton>(kRemoveFavourite)->setEnabled(m_choiceMode == 1);
    for (const int id : {kSettings, kRules, kEditFavourites})
        Control<QPushButton>(id)->setEnabled(m_dialogs != nullptr);
}

// A positive width is applied first; -1 keeps the width the window has and just places the
// controls again.
void CKeybordInputDlg::Layout(int width) {
    // resize and setFixedHeight below can send a resize event, whose handler calls Layout again;
    // the flag stops that inner call until all is placed.
    if (m_layingOut)
        return;
    m_layingOut = true;
    if (width > 0)
        resize(width, height());
    const int right = this->width();
    const int noteEditHeight = m_noteEdit->GetHeight();
    const int bottom = noteEditHeight + m_pianoHeight + kBottomRoom;
    m_codeEdit->setGeometry(4, 1, right - 8, 28);
    // Qt holds setGeometry to a widget's fixed height, so the new height must be set first or the
    // one from the last layout would win.
    m_noteEdit->setFixedHeight(noteEditHeight - 8);
    m_noteEdit->setGeometry(4, 31, right - 8, noteEditHeight - 8);
    // With a GetHeight of 100 the note edit runs from 31 to 123 and the piano starts at 125.
    m_piano->setGeometry(0, noteEditHeight + 25, right, m_pianoHeight);
    // A height of 0, which ApplySettings uses to hide the piano, has also shortened bottom, so the
    // buttons and the window's lower edge move up.
    m_piano->setVisible(m_pianoHeight > 0);
    m_piano->SetKeyboardSize(m_keyboardSize);
    m_piano->update();
    const std::vector<QRect> places = ButtonPlaces(right, bottom - kButtonRise);
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        Control<QPushButton>(kButtons[i].id)->setGeometry(places[i]);
    // The height follows from the contents, which leaves just the width for the user to change.
    setFixedHeight(bottom + 12 - kFrameHeight);
    EnableButtons();
    m_layingOut = false;
}

// Gives one rectangle for each button, in the order of kButtons, by which Layout and LoadTexts
// index them. Widths and heights in the table are the least ones; a larger size hint wins.
std::vector<QRect> CKeybordInputDlg::ButtonPlaces(int right, int top) const {
    std::vector<QRect> places;
    int leftEnd = 0;
    int rightStart = right;
    for (const ButtonPlace& place : kButtons) {
        const QSize needed = Control<QPushButton>(place.id)->sizeHint();
        const int width = std::max(place.width, needed.width());
        const int height = std::max(kButtonHeight, needed.height());
        if (place.fromRight) {
            // A button that grows keeps its right edge and pushes the next one left. In a width of
            // 700, kRules at 80 starts at 600 and kEditFavourites at 520; if kRules needs 100,
            // they start at 580 and 500.
            rightStart = std::min(right - place.x + place.width, rightStart) - width;
            places.emplace_back(rightStart, top, width, height);
        } else {
            // The table's x holds until the button before it grows: normally the first ends at 84
            // and the second starts at 90, but a first button 100 wide ends at 104 and moves the
            // second to 108.
            const int x = std::max(place.x, leftEnd + kButtonGap);
            leftEnd = x + width;
            places.emplace_back(x, top, width, height);
        }
    }
    return places;
}

void CKeybordInputDlg::resizeEvent(QResizeEvent* event) {
    CToolWindow::resizeEvent(event);
    Layout(-1);
}

void CKeybordInputDlg::FocusInput() {
    activateWindow();
    m_codeEdit->setFocus();
    // The caret goes to the end with nothing selected, so the next key adds to the code instead of
    // replacing it.
    m_codeEdit->end(false);
}

// Runs the key through the same steps as one pressed in the field, but does not type it there:
// OnKeyDown reads the field's text as it stands.
int CKeybordInputDlg::ForwardKey(const QKeyEvent& key) {
    OnKeyDown({key.key(), key.modifiers(), key.isAutoRepeat()});
    return 0;
}

void CKeybordInputDlg::ShowCode() { m_codeEdit->setText(m_code); }

void CKeybordInputDlg::CommitInput(const QString& text) {
    // indexOf gives -1 without a line break and 0 when nothing stands before it, so Enter on an
    // empty field inserts nothing, while "A\r\n" gives 1 and goes on.
    if (text.indexOf(kLineBreak) <= 0)
        return;
    CNoteCodeParser& parser = Parser();
    if (parser.CombinationOn()) {
        // With combination on, the text merely says that something is to be inserted; what goes
        // into the score is the chosen candidate's code. It is taken before ClearCandidates below.
        const QString chosen = Engine().SelectedCandidateCode();
        // Nothing chosen: the typed code stays for another choice.
        if (chosen.isEmpty())
            return;
        platform::ShowBox(parser.InputText(chosen));
        m_code.clear();
        m_noteEdit->SetCode(QString());
        Engine().ClearCandidates();
    } else {
        platform::ShowBox(parser.InputText(text));
        // text can be m_code itself, as AppendCode and RefreshPreview pass it, so it must not be
        // read after this line. Callers too find m_code empty after an insertion.
        m_code.clear();
    }
    ShowCode();
}

// Leaves the repaint of the note edit control to its callers.
void CKeybordInputDlg::Preview(const QString& text) {
    Parser().ParseForPreview(text, Parser().PreviewNote());
    m_noteEdit->SetCode(text);
}

void CKeybordInputDlg::RefreshPreview() {
    m_code = m_codeEdit->text();
    CommitInput(m_code);
    // The note edit control keeps the code itself: "|" is only what is drawn.
    m_noteEdit->SetCode(m_code);
    Parser().ParseForPreview(m_code.isEmpty() ? kEmptyPreview : m_code, Parser().PreviewNote());
    m_noteEdit->update();
}

void CKeybordInputDlg::showEvent(QShowEvent* event) {
    CToolWindow::showEvent(event);
    RefreshPreview();
}

void CKeybordInputDlg::OnKeyDown(const KeyPress& press) {
    // The code as the last call left it. When a key empties the field, by deleting or by inserting
    // the code, this is still false, which keeps the same key from acting on the score too.
    const bool wasEmpty = m_code.isEmpty();
    m_code = m_codeEdit->text();
    // The field holds one line: Enter stands for the line break it would hold.
    const bool enter = press.key == Qt::Key_Return || press.key == Qt::Key_Enter;
    // Put together at the call, since ChooseByKey may by then have inserted the code and emptied
    // m_code.
    const auto typed = [this, enter] { return enter ? m_code + kLineBreak : m_code; };
    CRhythmCandidateEngine& engine = Engine();
    if (engine.SelectAfterSpace()) {
        // Space ends an item and arms the choice; the next key is taken as the choice, once. The
        // flag falls before the key is handled, so the key after that is plain typing again,
        // unless this one was another Space.
        if (engine.SpacePending()) {
            engine.SetSpacePending(false);
            ChooseByKey(press, true);
        }
        CommitInput(typed());
        QString preview = m_code;
        if (press.key == Qt::Key_Space) {
            engine.SetSpacePending(true);
            // The choice after Space concerns the item just ended, so that item alone is
            // previewed: for "A B " it is "B".
            preview = LastItem(m_code);
        }
        Preview(preview);
    } else {
        // The insertion comes first, so that Enter takes the candidate an earlier key selected,
        // before Preview parses the code anew.
        CommitInput(typed());
        Preview(m_code);
        ChooseByKey(press, false);
    }
    // The keys act on the score only while no code is being typed.
    if (m_code.isEmpty() && wasEmpty)
        OnEditingKey(press);
    m_noteEdit->update();
}

void CKeybordInputDlg::ChooseByKey(const KeyPress& press, bool afterSpace) {
    const QString name = CandidateKeyName(press.key, afterSpace);
    if (name.isEmpty())
        return;
    CRhythmCandidateEngine& engine = Engine();
    const int index = engine.FindKeyLabel(name);
    engine.SetSelectedCandidate(index);
    UpdateTitle();
    // In mode 0 a choice inserts at once. A letter pressed without Space may just be part of the
    // code, so it counts only with an index above 0; F1 to F12, "/" and a key after Space count
    // with any index. In other modes the candidate is selected and the insertion waits.
    const bool pickingKey = IsFunctionKey(press.key) || press.key == Qt::Key_Slash || afterSpace;
    if (m_choiceMode != 0 || !(pickingKey || index > 0))
        return;
    // The picking key stands in for Enter, hence the added line break.
    CommitInput((afterSpace ? LastItem(m_code) : m_code) + kLineBreak);
}

void CKeybordInputDlg::OnCandidatePressed() {
    m_code = m_codeEdit->text();
    if (m_code.isEmpty())
        return;
    if (m_choiceMode == 0) {
        // Looked at before CommitInput, which may clear the engine's candidates; row must not be
        // used after that call.
        const std::vector<RhythmCandidate>& row = Engine().Candidates();
        // A press beside every candidate inserts nothing.
        if (std::none_of(row.begin(), row.end(), [](const RhythmCandidate& c) { return c.hit != 0; }))
            return;
        CommitInput(m_code + kLineBreak);
    }
    Preview(m_code);
    m_noteEdit->update();
    UpdateTitle();
}

void CKeybordInputDlg::AppendCode(const QString& code, int key) {
    // A code joins what already stands in the field, typed or not. The piano's marked note is the
    // rest key: its code is replaced by kRestCode.
    m_code = m_codeEdit->text() + (key == m_piano->GetMarkedNote() ? kRestCode : code);
    ShowCode();
    CommitInput(m_code);
    Preview(m_code);
    m_noteEdit->update();
    UpdateTitle();
}

void CKeybordInputDlg::UpdateTitle() {
    setWindowTitle(g_LangTexts().Row(kChosenCaptionRow).arg(Engine().SelectedCandidateCode()));
}

void CKeybordInputDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    // The texts go in before the places are worked out, because the buttons' size hints depend on
    // them.
    for (const ButtonPlace& place : kButtons)
        Control<QPushButton>(place.id)->setText(g_LangTexts().Row(place.row));
    // The narrowest window shows both groups of buttons whole, a gap between them.
    int leftEnd = 0;
    int rightStart = 0;
    // With a right edge of 0 the right group lies at negative x, so its leftmost edge is minus its
    // width. At the table's widths that is -341, the left group ends at 216, and the least width
    // is 216 + 4 + 341 = 561.
    const std::vector<QRect> places = ButtonPlaces(0, 0);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (kButtons[i].fromRight)
            rightStart = std::min(rightStart, places[i].left());
        else
            leftEnd = std::max(leftEnd, places[i].x() + places[i].width());
    }
    setMinimumWidth(leftEnd + kButtonGap - rightStart);
    Layout(std::max(width(), minimumWidth()));
}

void CKeybordInputDlg::SetChoiceMode(int mode) {
    // Set first, because EnableButtons reads it to allow removing a favourite in mode 1.
    m_choiceMode = mode;
    Engine().BuildKeyLabels();
    EnableButtons();
}

void CKeybordInputDlg::OnEditingKey(const KeyPress& press) {
    // A held key edits once; its repeats are dropped.
    if (press.repeat)
        return;
    CShellServices& shell = m_services.shell;
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = press.modifiers.testFlag(Qt::ControlModifier);
    CCursorNavigator& cursor = shell.Cursor();
    CSelectedNotes& notes = shell.SelectedNotes();
    // Deletes whatever SmartAddNoteList holds, so each key runs its collecting or moving call
    // first. The score is refreshed even with an empty list, since Backspace has moved the cursor
    // by then.
    const auto deleteCollected = [this, &notes] {
        if (!notes.SmartAddNoteList().empty())
            notes.DeleteCollectedNotes();
        if (m_services.refreshScore)
            m_services.refreshScore();
    };
    const auto edit = [this](CScoreKeyCommands::Command command) { m_services.scoreKeys.RunEditCommand(command); };
    switch (press.key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool backward = press.key == Qt::Key_Left;
        // Shift is tested before Ctrl, so with both held the arrow steps as with Shift alone.
        if (shift)
            cursor.StepCursorByStep(backward);
        else if (ctrl)
            cursor.StepCursorHalfBeat(backward);
        else if (backward)
            cursor.MoveCursorToPrevNote(false);
        else
            cursor.MoveCursorToNextNote(false);
        break;
    }
    case Qt::Key_Delete:
        notes.CollectNotesAtCursor(ctrl);
        deleteCollected();
        break;
    case Qt::Key_Backspace:
        cursor.MoveCursorToPrevNote(true);
        deleteCollected();
        break;
    case Qt::Key_Z:
        if (ctrl)
            edit(CScoreKeyCommands::kUndo);
        break;
    case Qt::Key_Y:
        if (ctrl)
            edit(CScoreKeyCommands::kRedo);
        break;
    default:
        break;
    }
}

void CKeybordInputDlg::SwitchInputMethod(int method) {
    // Stored before the windows are switched, as the next call is passed just the work mode.
    m_services.shell.Settings().User().noteInputMode = method;
    m_services.shell.Work().SetWorkModeWindows(CWorkState::kWorkNoteInput);
}

void CKeybordInputDlg::OnClearInput() {
    m_code.clear();
    update();
    // ShowCode sets the field's text without a textEdited signal or a key press, so the candidates
    // and the drawn code have to be cleared here as well.
    Engine().ClearCandidates();
    m_noteEdit->SetCode(QString());
    m_noteEdit->update();
    ShowCode();
}

void CKeybordInputDlg::OnSettings() {
    // The dialog works on a copy, so ending it without OK changes nothing.
    KeybordInputSettings settings = Settings();
    if (m_dialogs != nullptr && m_dialogs->RunSettings(settings, *this))
        ApplySettings(settings);
}

// The counterpart of ApplySettings: a setting added here must be applied there too, or the
// dialog's change to it is lost.
KeybordInputSettings CKeybordInputDlg::Settings() const {
    KeybordInputSettings settings;
    settings.keyboardSizeIndex = m_keyboardSize;
    settings.showPiano = m_showPiano;
    settings.showHints = m_noteEdit->GetShowHints();
    settings.selectAfterSpace = Engine().SelectAfterSpace() ? 1 : 0;
    settings.choiceMode = m_choiceMode;
    return settings;
}

void CKeybordInputDlg::ApplySettings(const KeybordInputSettings& settings) {
    m_keyboardSize = settings.keyboardSizeIndex;
    m_showPiano = settings.showPiano;
    m_noteEdit->SetShowHints(settings.showHints);
    Engine().SetSelectAfterSpace(settings.selectAfterSpace == 1);
    SetChoiceMode(settings.choiceMode);
    // Layout below takes the piano's height from here, so this and the other settings come before
    // it.
    m_pianoHeight = m_showPiano == 1 ? kPianoHeight : 0;
    m_noteEdit->RefreshCandidates();
    Layout(-1);
}

void CKeybordInputDlg::OnRemoveFavourite() {
    CRhythmCandidateEngine& engine = Engine();
    const std::vector<RhythmCandidate>& row = engine.Candidates();
    const int selected = engine.SelectedCandidate();
    // The index may be negative or lie past the end of the row, and neither may be used to read
    // it.
    if (selected < 0 || selected >= static_cast<int>(row.size()))
        return;
    const RhythmCandidate& chosen = row[static_cast<std::size_t>(selected)];
    // Only a dictionary match has an entry to remove.
    if (chosen.fromDictionary != 1)
        return;
    fileio::CUserDict& dictionary = m_services.shell.UserDict();
    const QString input = m_noteEdit->Code();
    // Runs over a copy, because DeleteUserDictEntry changes the list that Entries gives. The input
    // is compared without regard to case but the script exactly, so entries that differ just in
    // the case of their input all go.
    for (const fileio::UserDictEntry& entry : std::vector<fileio::UserDictEntry>(dictionary.Entries()))
        if (entry.input.compare(input, Qt::CaseInsensitive) == 0 && entry.script == chosen.code)
            dictionary.DeleteUserDictEntry(entry.input, entry.script);
    // A file that cannot be written is told; the entry stays removed here and
    // the file keeps it until a save succeeds.
    platform::ShowBox(dictionary.SaveUserDictReported(m_services.dictionaryPath).box);
    // Looks the candidates up again without the removed entry; row and chosen must not be used
    // after this.
    m_noteEdit->RefreshCandidates();
}

CMidiKeyboardDlg* CKeybordInputDlg::MidiKeyboard() const {
    // Null when the callback is empty or has no window to give; the four handlers below then drop
    // the piano's event.
    return m_services.midiKeyboard ? m_services.midiKeyboard() : nullptr;
}

// The piano in this window does nothing by itself with its keys: they are handed to the listener
// and the player of the MIDI keyboard window.
void CKeybordInputDlg::OnKeyPressed(CPianoCtrl& piano, int note) {
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->PianoListener().OnKeyPressed(piano, note);
}

void CKeybordInputDlg::OnKeyReleased(CPianoCtrl& piano, int note) {
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->PianoListener().OnKeyReleased(piano, note);
}

void CKeybordInputDlg::OnPlayedDown(int note, PlayedBy by) {
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->PianoPlayer().OnPlayedDown(note, by);
}

void CKeybordInputDlg::OnPlayedUp(int note, PlayedBy by) {
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->PianoPlayer().OnPlayedUp(note, by);
}

// OK and Cancel end the same way, because codes are inserted as they are completed and nothing is
// left to confirm.
void CKeybordInputDlg::accept() { EndNoteInput(); }

void CKeybordInputDlg::reject() { EndNoteInput(); }

void CKeybordInputDlg::EndNoteInput() {
    m_services.shell.Work().SetWorkMode(CWorkState::kWorkNormal);
    // Calls the base class by name: a plain reject() would come back to EndNoteInput without end.
    CToolWindow::reject();
}
