/*
 * Turns clicks, keys and octave spins into changes of the note-input state and shows that state on
 * checkable glyph buttons and a preview. The state lives in the CNoteInput that the shell services
 * hand out, so the window keeps no copy of it: a handler writes there, sets the checks, and then
 * tells the peer windows or, for the octave, a callback. A refresh from outside comes in through
 * UpdateInputButtons, which just reads the state. The chosen input method is kept apart from this,
 * in the user settings.
 */
#include "app/toolwindows/InputToolDlg.h"

#include "app/toolwindows/EntryGlyphs.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/NoteInputKeys.h"
#include "dialogs/SpinEdit.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"
#include "shell/DocumentObserver.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "ui/SymbolButtonST.h"
#include "views/NotePreviewCtrl.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The up-down control's positions stand for the shown octaves -2 to +2.
constexpr int kOctaveSpinOffset = 2;
constexpr int kToolButtonSize = 28;
constexpr QSize kPreviewSize(60, 80);

} // namespace

CInputToolDlg::CInputToolDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                             CNotationPainter& painter, const NoteInputPeers& peers, Actions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_painter(painter), m_peers(peers),
      m_actions(std::move(actions)) {
    // Runs after the member references are set, because the preview takes the note input and the
    // painter from them.
    BuildControls();
}

CInputToolDlg::~CInputToolDlg() = default;

CSymbolButtonST* CInputToolDlg::AddGlyphButton(int id, int glyph) {
    auto* button = Named(new CSymbolButtonST(this), id);
    button->SetSymbolText(QString(QChar(glyph)));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFixedSize(kToolButtonSize, kToolButtonSize);
    // A click must not take the keyboard focus, or later keys would go to the button instead of
    // keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void CInputToolDlg::BuildControls() {
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < kDurationCount; ++i) {
        m_durations[static_cast<std::size_t>(i)] = AddGlyphButton(kFirstDuration + i, entry_glyphs::kFirstDuration + i);
        // i is captured by value, so each button keeps its own index once the loop is over.
        connect(m_durations[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { OnDuration(i); });
        layout->addWidget(m_durations[static_cast<std::size_t>(i)], 0, i);
    }
    m_flat = AddGlyphButton(kFlat, entry_glyphs::kFlat);
    m_sharp = AddGlyphButton(kSharp, entry_glyphs::kSharp);
    m_dotted = AddGlyphButton(kDotted, entry_glyphs::kDotted);
    m_doubleDotted = AddGlyphButton(kDoubleDotted, entry_glyphs::kDoubleDotted);
    m_triplet = AddGlyphButton(kTriplet, entry_glyphs::kTriplet);
    m_keyboardInput = AddGlyphButton(kKeyboardInput, entry_glyphs::kKeyboardInput);
    m_midiInput = AddGlyphButton(kMidiInput, entry_glyphs::kMidiInput);
    connect(m_flat, &QPushButton::clicked, this, [this] { OnAccidental(1); });
    connect(m_sharp, &QPushButton::clicked, this, [this] { OnAccidental(2); });
    connect(m_dotted, &QPushButton::clicked, this, [this] { OnDots(1); });
    connect(m_doubleDotted, &QPushButton::clicked, this, [this] { OnDots(2); });
    connect(m_triplet, &QPushButton::clicked, this, [this] { OnTriplet(); });
    connect(m_keyboardInput, &QPushButton::clicked, this, [this] { OnInputMethod(kComputerKeyboard); });
    connect(m_midiInput, &QPushButton::clicked, this, [this] { OnInputMethod(kMidiKeyboard); });
    int column = 0;
    for (CSymbolButtonST* button : {m_flat, m_sharp, m_dotted, m_doubleDotted, m_triplet, m_keyboardInput, m_midiInput})
        layout->addWidget(button, 1, column++);

    m_preview = Named(new CNotePreviewCtrl(m_services.NoteInput(), m_painter, this), kPreview);
    m_preview->setFixedSize(kPreviewSize);
    // Column 7, right of the durations in columns 0 to 6, and down all three rows.
    layout->addWidget(m_preview, 0, kDurationCount, 3, 1);

    layout->addWidget(Named(new QLabel(this), kOctaveLabel), 2, 0, 1, 2);
    m_octaveEdit = Named(new QLineEdit(this), kOctaveEdit);
    m_octaveEdit->setReadOnly(true);
    m_octaveEdit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_octaveEdit, 2, 2, 1, 2);
    m_octaveSpin = Named(new CSpinButton(this), kOctaveSpin);
    m_octaveSpin->SetRange(0, 2 * kOctaveSpinOffset);
    m_octaveSpin->setFocusPolicy(Qt::NoFocus);
    m_octaveSpin->onSpun = [this](int position) { OnOctaveSpun(position); };
    layout->addWidget(m_octaveSpin, 2, 4);
    auto* velocity = Named(new QPushButton(this), kVelocity);
    velocity->setAutoDefault(false);
    velocity->setFocusPolicy(Qt::NoFocus);
    connect(velocity, &QPushButton::clicked, this, [this] {
        if (m_actions.openVelocitySettings)
            m_actions.openVelocitySettings();
    });
    layout->addWidget(velocity, 2, 5, 1, 2);
}

// Just the label and the velocity button carry words; the glyph buttons keep the symbols they got
// when they were built.
void CInputToolDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    const CLangTexts& texts = g_LangTexts();
    Control<QLabel>(kOctaveLabel)->setText(texts.Row(kOctaveLabelRow));
    Control<QPushButton>(kVelocity)->setText(texts.Row(kVelocityRow));
}

void CInputToolDlg::OnInitDialog() {
    entry_glyphs::UseGlyphFont(*this, m_painter);
    UpdateOctave();
    CheckInputMethod(m_services.Settings().User().noteInputMode);
    RefreshButtons();
}

// Marks the buttons without writing noteInputMode; SetInputMethodButtons is the one that stores a
// method.
void CInputToolDlg::showEvent(QShowEvent* event) {
    CToolWindow::showEvent(event);
    // Shown, the palette is the input method.
    CheckInputMethod(kPaletteInput);
}

// The seven buttons form no exclusive group, so this loop is what keeps a single one checked. An
// index outside 0 to 6 would clear them all.
void CInputToolDlg::CheckDuration(int index) {
    for (int i = 0; i < kDurationCount; ++i)
        m_durations[static_cast<std::size_t>(i)]->setChecked(i == index);
}

void CInputToolDlg::ShowInputMarks() const {
    m_peers.observer.InputMarksChanged();
}

void CInputToolDlg::CycleDuration(bool up) {
    CNoteInput& input = m_services.NoteInput();
    // Down adds 6 rather than subtracting 1, which keeps the remainder from going negative: from 0
    // down (0 + 6) % 7 = 6, from 6 up (6 + 1) % 7 = 0.
    const int index = (input.InputDuration() + (up ? 1 : kDurationCount - 1)) % kDurationCount;
    input.SetInputDuration(index);
    CheckDuration(index);
    m_preview->update();
    ShowInputMarks();
}

void CInputToolDlg::FocusInput() {
    // The window is asked for at each call; with an empty callback or a null answer the call does
    // nothing.
    if (CKeybordInputDlg* keyboard = m_actions.keyboardInput ? m_actions.keyboardInput() : nullptr)
        keyboard->FocusInput();
}

void CInputToolDlg::AppendCode(const QString& code, int key) {
    if (CKeybordInputDlg* keyboard = m_actions.keyboardInput ? m_actions.keyboardInput() : nullptr)
        keyboard->AppendCode(code, key);
}

void CInputToolDlg::EnterRest() {
    m_services.NoteInput().StepInputCursor(1, -1, 0);
    UpdateInputButtons();
}

// May be reached through m_peers.windows, which the click handlers call, so it must not call the
// peers in turn: that could go round without end. The octave is not covered here; after a change
// of the shift UpdateOctave has to be called as well.
void CInputToolDlg::UpdateInputButtons() {
    RefreshButtons();
    m_preview->update();
}

// The reverse of OnOctaveSpun: a shift one above kMiddleOctaveShift shows 1 and puts the up-down
// control at 3.
void CInputToolDlg::UpdateOctave() {
    const int shown = m_services.NoteInput().InputOctaveShift() - CNoteInput::kMiddleOctaveShift;
    m_octaveEdit->setText(QString::number(shown));
    m_octaveSpin->setValue(shown + kOctaveSpinOffset);
}

void CInputToolDlg::RefreshButtons() {
    const CNoteInput& input = m_services.NoteInput();
    // setChecked emits no clicked signal, so setting the checks from the state runs none of the
    // handlers and changes no input.
    CheckDuration(input.InputDuration());
    m_dotted->setChecked(input.InputDurationModifier() == 1);
    m_doubleDotted->setChecked(input.InputDurationModifier() == 2);
    m_triplet->setChecked(input.GetTripletInput() != 0);
    m_flat->setChecked(input.InputAccidental() == CNoteInput::kInputFlat);
    m_sharp->setChecked(input.InputAccidental() == CNoteInput::kInputSharp);
    ShowInputMarks();
}

// Each button is compared on its own, so kPaletteInput leaves both unchecked.
void CInputToolDlg::CheckInputMethod(int method) {
    m_keyboardInput->setChecked(method == kComputerKeyboard);
    m_midiInput->setChecked(method == kMidiKeyboard);
}

void CInputToolDlg::SetInputMethodButtons(int method) {
    CheckInputMethod(method);
    m_services.Settings().User().noteInputMode = method;
}

void CInputToolDlg::OnDuration(int index) {
    m_services.NoteInput().SetInputDuration(index);
    // A click on the button already checked has just unchecked it; this checks it again, so that
    // the duration in use stays marked.
    CheckDuration(index);
    m_preview->update();
    m_peers.windows.UpdateInputButtons();
}

void CInputToolDlg::OnAccidental(int button) {
    CNoteInput& input = m_services.NoteInput();
    input.ToggleInputAccidental(button);
    // Both checks are read back from the state after the change: the click has flipped the pressed
    // button by itself, and the other of the pair may have to be cleared.
    m_flat->setChecked(input.InputAccidental() == CNoteInput::kInputFlat);
    m_sharp->setChecked(input.InputAccidental() == CNoteInput::kInputSharp);
    m_preview->update();
    m_peers.windows.UpdateInputButtons();
}

void CInputToolDlg::OnDots(int kind) {
    CNoteInput& input = m_services.NoteInput();
    input.ToggleInputDots(kind);
    // Read back from the state, since the dots also change by key, when no button has flipped its
    // own check.
    m_dotted->setChecked(input.InputDurationModifier() == 1);
    m_doubleDotted->setChecked(input.InputDurationModifier() == 2);
    m_preview->update();
    m_peers.windows.UpdateInputButtons();
}

void CInputToolDlg::OnTriplet() {
    CNoteInput& input = m_services.NoteInput();
    // The click has already turned the button's check over.
    const bool on = m_triplet->isChecked();
    // The first triplet input makes the views look for triplet groups.
    if (SetTripletInput(input, m_services.Song(), on) && m_actions.refreshViews)
        m_actions.refreshViews();
    // The value read at the start decides, whatever the calls in between did to the check.
    m_triplet->setChecked(on);
    m_peers.windows.UpdateInputButtons();
}

// Position 3 shows 1 and sets the shift to kMiddleOctaveShift + 1. The change is told through
// octaveChanged, not through the peers' UpdateInputButtons.
void CInputToolDlg::OnOctaveSpun(int position) {
    const int shown = position - kOctaveSpinOffset;
    m_octaveEdit->setText(QString::number(shown));
    m_services.NoteInput().SetInputOctaveShift(shown + CNoteInput::kMiddleOctaveShift);
    m_preview->update();
    if (m_actions.octaveChanged)
        m_actions.octaveChanged();
}

void CInputToolDlg::OnInputMethod(int method) {
    // The method is stored before the windows are switched, because the next call is passed just
    // the work mode and not the method.
    SetInputMethodButtons(method);
    m_services.Work().SetWorkModeWindows(CWorkState::kWorkNoteInput);
}

void CInputToolDlg::reject() {
    // Closing the palette ends note input: the views' mode buttons follow.
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    CToolWindow::reject();
}

void CInputToolDlg::keyPressEvent(QKeyEvent* event) {
    // A held key acts once: its repeats reach neither the input state nor the editing view.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Escape) {
        CToolWindow::keyPressEvent(event);
        return;
    }
    const NoteInputKeyActions actions{[this](bool up) { CycleDuration(up); }, [this](int kind) { OnDots(kind); }};
    // CycleDuration does not tell the peers itself, so they are told here once the key has been
    // taken.
    if (TakeNoteInputKey(event->key(), m_services.NoteInput(), actions))
        m_peers.windows.UpdateInputButtons();
    else
        PassKeyToView(m_actions.editingView, event);
    m_preview->update();
}

// Each release is passed on, also that of a key which keyPressEvent took for itself.
void CInputToolDlg::keyReleaseEvent(QKeyEvent* event) {
    PassKeyToView(m_actions.editingView, event);
    m_preview->update();
}
