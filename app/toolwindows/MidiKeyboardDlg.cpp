/*
 * Runs an on-screen piano with its controls, and turns played keys into sound, recorded notes or
 * notes in the score. Piano keys arrive through the listener methods and a MIDI keyboard's
 * messages through m_input in OnMidiShortMessage; both enter notes through EnterPlayedNote, which
 * builds a note code and hands it to the parser. The duration, dots, triplet, chord and octave
 * choices live in the shared note input, so handlers change them there and then read the buttons
 * back from it. m_channel and m_velocity are shared by clicked keys, sliders and incoming
 * messages. Controls are looked up by id, so BuildControls must run before any other method uses
 * them.
 */
#include "app/toolwindows/MidiKeyboardDlg.h"

#include "app/toolwindows/DurationPattern.h"
#include "app/toolwindows/EntryGlyphs.h"
#include "app/toolwindows/MidiKeyboardInput.h"
#include "app/toolwindows/NoteInputKeys.h"
#include "model/MidiMessage.h"
#include "model/MidiOutSink.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackEngine.h"
#include "shell/DocumentObserver.h"
#include "shell/NoteCodeParser.h"
#include "shell/NotePitch.h"
#include "shell/ScoreViewPeers.h"
#include "shell/ShellServices.h"
#include "shell/TrackSound.h"
#include "shell/WorkState.h"
#include "shell/TransportControl.h"
#include "texts/LangTexts.h"
#include "ui/SymbolButtonST.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace {

constexpr int kKeyboardCaptionRow = 413;
constexpr int kInstrumentRow = 424;
// "请选中一个编辑的音轨后再设置乐器!"
constexpr int kNoTrackForInstrumentRow = 1492;
// The layout list's rows, in the order of PianoKeyLayout.
constexpr std::array<int, 3> kLayoutRows = {425, 426, 427};
constexpr std::array<const char*, 4> kKeyCounts = {"49", "61", "76", "88"};
// An index into kKeyCounts, so 61 keys. The same index goes to the piano's SetKeyboardSize, so the
// list must keep the order of the piano's sizes.
constexpr int kDefaultKeyCount = 1;

constexpr std::array<CDialogImpl::ControlText, 16> kControlTexts = {{
    {2578, 416}, {2579, 417}, {2580, 418}, {2581, 419}, {2582, 420}, {2583, 421}, {2584, 422},
    {CMidiKeyboardDlg::kMetronome, 423}, {CMidiKeyboardDlg::kInstrument, kInstrumentRow},
    {CMidiKeyboardDlg::kShowNotes, 428}, {CMidiKeyboardDlg::kLateDuration, 429}, {CMidiKeyboardDlg::kDurationLabel, 430},
    {CMidiKeyboardDlg::kChord, 431}, {CMidiKeyboardDlg::kNoteInput, 432}, {CMidiKeyboardDlg::kMouseInput, 433},
    {CMidiKeyboardDlg::kScriptInput, 434},
}};

// A slider, its number field and its range.
struct ValueControl {
    int slider;
    int edit;
    int maximum;
};
// BuildValueControls makes these from left to right, OnInitDialog fills them, and OnEdited finds a
// field's slider and limit here.
constexpr std::array<ValueControl, 3> kValueControls = {{
    {CMidiKeyboardDlg::kWheelSlider, CMidiKeyboardDlg::kWheelEdit, CMidiKeyboardDlg::kWheelMax},
    {CMidiKeyboardDlg::kModulationSlider, CMidiKeyboardDlg::kModulationEdit, CMidiKeyboardDlg::kDataMax},
    {CMidiKeyboardDlg::kVelocitySlider, CMidiKeyboardDlg::kVelocityEdit, CMidiKeyboardDlg::kDataMax},
}};

// Where the piano sits in the client area, and the column of controls left of it.
constexpr int kPianoLeft = 150;
constexpr int kPianoTop = 58;
// LayOut uses this as the piano's height, since the client area's top is 0: 58 + 105 = 163, just
// above the button row at 168.
constexpr int kPianoBottom = 105;
constexpr int kRightMargin = 8;
constexpr int kButtonRowTop = 168;
// How far left of the piano's middle the duration buttons start.
constexpr int kRowLeadIn = 138;
// Between controls side by side.
constexpr int kControlGap = 4;
// The sliders' labels, 2578 to 2580, and the smallest size their text is written in.
constexpr int kFirstSliderLabel = 2578;
constexpr double kSmallestLabelPoints = 5.0;

} // namespace

CMidiKeyboardDlg::CMidiKeyboardDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                                   CNotationPainter& painter, midi::CPlaybackEngine& engine,
                                   platform::CUiPoster& poster, const NoteInputPeers& peers,
                                   CTransportControl& transport, Actions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_painter(painter), m_engine(engine), m_peers(peers),
      m_transport(transport),
      m_actions(std::move(actions)), m_recording(engine.Recorder(), engine.OutPort()) {
    // The octave shift and the show-notes switch are given as callbacks, so a change of either
    // needs no call that passes the value on.
    m_piano = Named(new CPianoCtrl(CPianoCtrl::Services{painter,
                                                        [&services] { return services.NoteInput().InputOctaveShift(); },
                                                        [this] { return m_showNotes; }, this},
                                   this),
                    kPianoPlace);
    BuildControls();
    m_piano->Init(36, 96);
    m_piano->SetKeyboardSize(kDefaultKeyCount);
    m_piano->AddListener(this);
    // Made after the piano, which it takes by reference. The first handler gets the short
    // messages, the second tells the user of an illegal one.
    m_input = std::make_unique<CMidiKeyboardInput>(
        m_recording, *m_piano, poster,
        CMidiKeyboardInput::Handlers{[this](std::uint32_t message) { OnMidiShortMessage(message); }, [] {
                                         platform::CMessageBox::Show(
                                             QStringLiteral("An illegal MIDI short message was received."),
                                             QStringLiteral("Error"), platform::MsgButtons::Ok,
                                             platform::MsgIcon::Error);
                                     }});
    setMinimumSize(DialogUnitsToPixels(451, 0, fontMetrics()).width(), kWindowHeight);
    // The same as the minimum height, so only the width can change. LoadTexts later raises the
    // minimum width to what the texts need.
    setMaximumHeight(kWindowHeight);
    resize(minimumWidth(), kWindowHeight);
}

CMidiKeyboardDlg::~CMidiKeyboardDlg() {
    // The piano is a child widget and is deleted by the base class, after this class's own part is
    // gone, so it must not call this listener any more.
    m_piano->RemoveListener(this);
}

void CMidiKeyboardDlg::BuildControls() {
    BuildValueControls();
    BuildKeyboardChoices();
    BuildInputControls();
    BuildDurationButtons();
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them. The
    // loop runs after all the Build methods so that it finds their buttons.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void CMidiKeyboardDlg::BuildValueControls() {
    int x = 4;
    for (const ValueControl& value : kValueControls) {
        auto* slider = Named(new QSlider(Qt::Vertical, this), value.slider);
        slider->setRange(0, value.maximum);
        slider->setGeometry(x, 24, 24, 120);
        const int id = value.slider;
        connect(slider, &QSlider::sliderMoved, this, [this, id] { OnSliderMoved(id); });
        auto* edit = Named(new QLineEdit(this), value.edit);
        edit->setGeometry(x, 148, 44, 20);
        const int editId = value.edit;
        // textEdited comes from the user's typing and not from setText, so ShowValue does not lead
        // back into OnEdited.
        connect(edit, &QLineEdit::textEdited, this, [this, editId] { OnEdited(editId); });
        // The columns start at 4, 52 and 100, and the last field ends at 144, before the piano at
        // 150.
        x += 48;
    }
    // Only the pitch wheel springs back when let go; the other two sliders stay where they are
    // left.
    connect(Control<QSlider>(kWheelSlider), &QSlider::sliderReleased, this, [this] { OnWheelReleased(); });
    for (int i = 0; i < 3; ++i) {
        auto* label = Named(new QLabel(this), kFirstSliderLabel + i);
        label->setWordWrap(true);
        label->setGeometry(4 + 48 * i, 0, 46, 24);
    }
}

void CMidiKeyboardDlg::BuildKeyboardChoices() {
    Named(new QLabel(this), 2582);
    m_keyCount = Named(new QComboBox(this), kKeyCount);
    for (const char* count : kKeyCounts)
        m_keyCount->addItem(QString::fromLatin1(count));
    m_keyCount->setCurrentIndex(kDefaultKeyCount);
    // activated comes from the user's choice only, so setting the index above does not lay the
    // window out while it is still being built.
    connect(m_keyCount, &QComboBox::activated, this, [this] { LayOut(); });

    Named(new QLabel(this), 2583);
    m_layout = Named(new QComboBox(this), kLayout);
    FillLayoutList();
    m_layout->setCurrentIndex(0);
    connect(m_layout, &QComboBox::activated, this,
            [this](int index) { m_piano->SetKeyMap(static_cast<PianoKeyLayout>(index)); });

    Named(new QLabel(this), 2584);
    auto* octave = Named(new QSpinBox(this), kOctaveSpin);
    octave->setRange(-2, 2);
    connect(octave, &QSpinBox::valueChanged, this, [this](int shift) {
        // The box counts from the middle: its 0 is stored as kMiddleOctaveShift.
        // UpdateOctaveDisplay subtracts the same amount.
        m_services.NoteInput().SetInputOctaveShift(shift + CNoteInput::kMiddleOctaveShift);
        if (m_actions.octaveChanged)
            m_actions.octaveChanged();
    });
}

void CMidiKeyboardDlg::BuildInputControls() {
    Named(new QLabel(this), 2581);
    m_trackName = Named(new QLabel(this), kTrackName);
    auto* instrument = Named(new QPushButton(this), kInstrument);
    connect(instrument, &QPushButton::clicked, this, [this] { OnInstrument(); });
    auto* showNotes = Named(new QCheckBox(this), kShowNotes);
    // setChecked does not emit clicked, as it would toggled, so OnInitDialog and CheckInputButtons
    // can set these boxes without anything being written back.
    connect(Named(new QCheckBox(this), kMetronome), &QCheckBox::clicked, this,
            [this](bool on) { m_engine.Recorder().SetMetronomeOn(on); });
    connect(Named(new QCheckBox(this), kLateDuration), &QCheckBox::clicked, this,
            [this](bool on) { m_services.Settings().User().durationAfterPitch = on ? 1 : 0; });
    connect(showNotes, &QCheckBox::toggled, this, [this](bool on) {
        m_showNotes = on;
        m_piano->update();
    });
    connect(Named(new QCheckBox(this), kChord), &QCheckBox::clicked, this, [this](bool on) {
        m_services.NoteInput().SetChordEntry(on ? 1 : 0);
        m_peers.windows.UpdateInputButtons();
    });
    connect(Named(new QCheckBox(this), kNoteInput), &QCheckBox::clicked, this,
            [this](bool on) { OnNoteInputChecked(on); });
    connect(Named(new QPushButton(this), kMouseInput), &QPushButton::clicked, this, [this] { OnInputMode(0); });
    connect(Named(new QPushButton(this), kScriptInput), &QPushButton::clicked, this, [this] { OnInputMode(1); });
}

void CMidiKeyboardDlg::BuildDurationButtons() {
    Named(new QLabel(this), kDurationLabel)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* pattern = Named(new QLineEdit(QStringLiteral("G"), this), kDurationPattern);
    // MakeNoteCode and EnterRest build their codes from this field's text, so the user must not
    // change it; ShowDurationPattern rewrites it.
    pattern->setReadOnly(true);
    for (int i = 0; i < kDurationCount; ++i) {
        auto* button = GlyphButton(kFirstDuration + i, entry_glyphs::kFirstDuration + i);
        button->setCheckable(true);
        // A click on the button that is already down would let it up. InputStateChanged sets the
        // checks again from the stored duration, so the current one stays down.
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_services.NoteInput().SetInputDuration(i);
            InputStateChanged();
        });
    }
    for (const int kind : {1, 2}) {
        // Kind 1 gets the id kDot and kind 2 the next one, so kDoubleDot must follow kDot
        // directly.
        auto* button = GlyphButton(kDot + kind - 1, kind == 1 ? entry_glyphs::kDotted : entry_glyphs::kDoubleDotted);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, kind] {
            m_services.NoteInput().ToggleInputDots(kind);
            InputStateChanged();
        });
    }
    auto* triplet = GlyphButton(kTriplet, entry_glyphs::kTriplet);
    triplet->setCheckable(true);
    connect(triplet, &QPushButton::clicked, this, [this](bool on) { OnTriplet(on); });
    connect(Named(new QPushButton(QStringLiteral("0"), this), kRest), &QPushButton::clicked, this,
            [this] { EnterRest(); });
}

void CMidiKeyboardDlg::FillLayoutList() {
    // An empty list gives -1, which becomes 0. Later calls keep the chosen row by its index while
    // the texts change language, and the piano keeps its layout because no activated signal is
    // sent.
    const int chosen = std::max(m_layout->currentIndex(), 0);
    m_layout->clear();
    for (const int row : kLayoutRows)
        m_layout->addItem(g_LangTexts().Row(row));
    m_layout->setCurrentIndex(chosen);
}

void CMidiKeyboardDlg::LoadTexts() {
    LoadControlTexts(kKeyboardCaptionRow, kControlTexts);
    FillLayoutList();
    // A slider's label has its slider's width: a word too long for it is
    // written smaller.
    for (int id = kFirstSliderLabel; id < kFirstSliderLabel + 3; ++id) {
        auto* label = Control<QLabel>(id);
        // Starts from the window's font each time, so a size reduced for one language is not
        // carried into the next.
        QFont font = this->font();
        const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The labels wrap at spaces, so only the widest single word has to fit.
        const auto widest = [&words](const QFontMetrics& metrics) {
            int width = 0;
            for (const QString& word : words)
                width = std::max(width, metrics.horizontalAdvance(word));
            return width;
        };
        // Goes down half a point at a time and stops at 5 points even if the word is still too
        // wide. A font sized in pixels reports a point size of -1, so it is left as it is.
        while (widest(QFontMetrics(font)) > label->width() && font.pointSizeF() > kSmallestLabelPoints)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    // The texts of this language set the controls' widths, and so the
    // narrowest window that shows them whole: the bottom row starts left of
    // the piano's middle by its lead-in.
    const int bottomRow = PlaceBottomRow(0, kButtonRowTop);
    // A row that ends at 500 when it begins at 0 gives 2 * (500 - 138 + 8) = 740, and so a window
    // at least 150 + 740 + 8 = 898 wide.
    const int pianoWidth = 2 * (bottomRow - kRowLeadIn + kRightMargin);
    setMinimumWidth(std::max({DialogUnitsToPixels(451, 0, fontMetrics()).width(), PlaceTopRows() + kRightMargin,
                              kPianoLeft + pianoWidth + kRightMargin}));
    // The measuring call above really moved the bottom row to x 0, so it has to be placed again
    // even when the window's size does not change.
    LayOut();
}

// Places the two rows above the piano and returns how far right they reach. They depend on the
// texts and not on the window's width, so LayOut leaves them alone.
int CMidiKeyboardDlg::PlaceTopRows() {
    struct Place {
        int id;
        int minimumWidth;
    };
    constexpr std::array<Place, 6> kSizeRow = {
        {{2582, 0}, {kKeyCount, 56}, {2583, 0}, {kLayout, 110}, {2584, 0}, {kOctaveSpin, 50}}};
    constexpr std::array<Place, 6> kTrackRow = {
        {{2581, 0}, {kTrackName, 160}, {kInstrument, 60}, {kShowNotes, 0}, {kMetronome, 0}, {kLateDuration, 0}}};
    int right = 0;
    for (const auto& [row, y] : {std::pair{kSizeRow, 4}, std::pair{kTrackRow, 30}}) {
        int x = kPianoLeft;
        for (const Place& place : row) {
            QWidget* control = Control<QWidget>(place.id);
            // A minimum of 0 lets the control take just the width its text asks for.
            const int width = std::max(place.minimumWidth, control->sizeHint().width());
            control->setGeometry(x, y, width, std::max(control->sizeHint().height(), 20));
            x += width + kControlGap;
        }
        // x is already past the last control by the gap, so the result is 4 more than that
        // control's right edge.
        right = std::max(right, x);
    }
    return right;
}

CSymbolButtonST* CMidiKeyboardDlg::GlyphButton(int id, int glyph) {
    auto* button = Named(new CSymbolButtonST(this), id);
    button->SetSymbolText(QString(QChar(glyph)));
    return button;
}

void CMidiKeyboardDlg::OnInitDialog() {
    entry_glyphs::UseGlyphFont(*this, m_painter);
    for (const ValueControl& value : kValueControls) {
        const int initial = value.slider == kWheelSlider        ? m_pitchWheel
                            : value.slider == kModulationSlider ? m_modulation
                                                                : m_velocity;
        ShowValue(value.edit, initial);
        SetSlider(value.slider, initial);
    }
    UpdateOctaveDisplay();
    Control<QCheckBox>(kMetronome)->setChecked(m_engine.Recorder().IsMetronomeOn());
    Control<QCheckBox>(kLateDuration)->setChecked(m_services.Settings().User().durationAfterPitch != 0);
    UpdateCurrentTrack();
    CheckInputButtons();
    UpdateDurationPattern();
}

// Sets every entry button from the shared note input. No more than one duration button ends up
// down, and since setChecked emits no clicked signal, no input state changes here.
void CMidiKeyboardDlg::CheckInputButtons() {
    const CNoteInput& input = m_services.NoteInput();
    for (int i = 0; i < kDurationCount; ++i)
        Control<QPushButton>(kFirstDuration + i)->setChecked(i == input.InputDuration());
    Control<QPushButton>(kDot)->setChecked(input.InputDurationModifier() == 1);
    Control<QPushButton>(kDoubleDot)->setChecked(input.InputDurationModifier() == 2);
    Control<QPushButton>(kTriplet)->setChecked(input.GetTripletInput() != 0);
    Control<QCheckBox>(kChord)->setChecked(input.ChordEntry() != 0);
}

// Shows the state as it is. It calls ShowDurationPattern and not UpdateDurationPattern, so a mere
// refresh does not give a new length to a note already entered.
void CMidiKeyboardDlg::UpdateInputButtons() {
    CheckInputButtons();
    ShowDurationPattern();
    ShowInputMarks();
}

void CMidiKeyboardDlg::ShowInputMarks() const {
    m_peers.observer.InputMarksChanged();
}

void CMidiKeyboardDlg::UpdateDurationPattern() {
    ShowDurationPattern();
    // In the duration-after-pitch mode the note just entered takes the new length.
    m_services.NoteInput().LateDurationInput().ApplyDuration(
        {m_services.NoteInput(), m_services.Song(), m_services.Settings(), m_services.Work()});
}

void CMidiKeyboardDlg::ShowDurationPattern() {
    const CNoteInput& input = m_services.NoteInput();
    Control<QLineEdit>(kDurationPattern)
        ->setText(duration_pattern::Make(input.InputDuration(), input.InputDurationModifier(),
                                         input.GetTripletInput() != 0));
}

// Builds the code for one played note from its pitch and the shown pattern. A pattern that starts
// with 0 is returned as it stands, without the pitch and without the append below, though
// m_lastNoteCode is set all the same.
QString CMidiKeyboardDlg::MakeNoteCode(int note) {
    m_lastNoteCode = PitchToNoteCode(note);
    const QString pattern = Control<QLineEdit>(kDurationPattern)->text();
    if (pattern.startsWith(QLatin1Char('0')))
        return pattern;
    // Typing codes, the played note goes to the end of the typed code too.
    if (m_services.Settings().User().noteInputMode == 1)
        m_peers.windows.AppendCode(m_lastNoteCode, note);
    return duration_pattern::NoteCode(m_lastNoteCode, pattern);
}

void CMidiKeyboardDlg::AfterNoteEntered() {
    CNoteInput& input = m_services.NoteInput();
    const int dots = input.InputDurationModifier();
    if (dots != 1 && dots != 2)
        return;
    // After a dotted note the next one is undotted, its duration index lowered by the number of
    // dots: index 3 with two dots becomes 1, and index 0 stays 0.
    input.SetInputDuration(std::max(input.InputDuration() - dots, 0));
    input.SetInputDurationModifier(0);
    InputStateChanged();
}

// For changes made in this window. Unlike UpdateInputButtons it also applies the new duration,
// through UpdateDurationPattern, and has the other windows update their buttons.
void CMidiKeyboardDlg::InputStateChanged() {
    CheckInputButtons();
    UpdateDurationPattern();
    m_peers.windows.UpdateInputButtons();
}

void CMidiKeyboardDlg::OnTriplet(bool on) {
    // The first triplet input makes the views look for triplet groups.
    if (SetTripletInput(m_services.NoteInput(), m_services.Song(), on) && m_actions.refreshAllViews)
        m_actions.refreshAllViews(0);
    InputStateChanged();
}

void CMidiKeyboardDlg::CycleDuration(bool up) {
    CNoteInput& input = m_services.NoteInput();
    // Adding kDurationCount - 1 before the remainder steps down by one without a negative number,
    // so 0 goes to the last index, and stepping up from the last goes to 0. keyPressEvent tells
    // the other windows after this returns.
    input.SetInputDuration((input.InputDuration() + (up ? 1 : kDurationCount - 1)) % kDurationCount);
    CheckInputButtons();
    UpdateDurationPattern();
    ShowInputMarks();
}

// For callers that only want the box to match: setChecked emits no clicked signal, so the work
// mode is not switched from here.
void CMidiKeyboardDlg::SetNoteInputCheck(bool checked) { Control<QCheckBox>(kNoteInput)->setChecked(checked); }

void CMidiKeyboardDlg::UpdateOctaveDisplay() {
    auto* spin = Control<QSpinBox>(kOctaveSpin);
    // Without this the box's handler would store the shift again and call octaveChanged for a
    // change the user did not make here.
    const QSignalBlocker quiet(spin);
    spin->setValue(m_services.NoteInput().InputOctaveShift() - CNoteInput::kMiddleOctaveShift);
}

void CMidiKeyboardDlg::EnterRest() {
    // First, so that the field read below holds the current duration.
    UpdateDurationPattern();
    // State 1 goes with a rest, where OnPlayedDown sets 0 for a clicked note. It is set before the
    // code is entered.
    m_services.NoteInput().LateDurationInput().SetState(1, m_services.Work());
    EnterCode(duration_pattern::NoteCode(QStringLiteral("0"), Control<QLineEdit>(kDurationPattern)->text()));
}

void CMidiKeyboardDlg::EnterCode(const QString& code) {
    // Outside note input the code is not entered, but the score is still refreshed.
    if (m_services.Work().GetWorkMode() == CWorkState::kWorkNoteInput)
        platform::ShowBox(m_services.NoteCodeParser().InputText(code).box);
    if (m_actions.refreshScore)
        m_actions.refreshScore(1, 0);
}

void CMidiKeyboardDlg::OnInstrument() {
    // During playback the button does nothing and shows no message.
    if (m_engine.IsPlaying())
        return;
    if (m_services.Song().GetCurrentTrack() == nullptr) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNoTrackForInstrumentRow), QString(), platform::MsgButtons::Ok,
                                    platform::MsgIcon::None);
        return;
    }
    m_services.TrackSound().ShowTrackSoundDialog(m_services.Song().GetMusicScore().GetCurrentTrack(), 0);
}

void CMidiKeyboardDlg::OnInputMode(int mode) {
    // The mouse button passes 0, the script button 1 and the note-input box 2. Stored before the
    // work mode changes, so whatever that change runs already reads the new value.
    m_services.Settings().User().noteInputMode = mode;
    m_services.Work().SetWorkModeWindows(CWorkState::kWorkNoteInput);
}

void CMidiKeyboardDlg::OnNoteInputChecked(bool checked) {
    if (checked)
        OnInputMode(2);
    else
        m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
}

void CMidiKeyboardDlg::keyPressEvent(QKeyEvent* event) {
    // A held key acts once, not at the keyboard's repeat rate.
    if (event->isAutoRepeat())
        return;
    // Handled before the note keys, so Escape reaches the base class and is not tried as note
    // input.
    if (event->key() == Qt::Key_Escape) {
        CToolWindow::keyPressEvent(event);
        return;
    }
    const NoteInputKeyActions actions{[this](bool up) { CycleDuration(up); }, [this](int kind) {
                                          m_services.NoteInput().ToggleInputDots(kind);
                                          CheckInputButtons();
                                      }};
    // The dot action above updates only the buttons, because the pattern and the other windows are
    // brought up to date below once the key is done.
    const bool taken = TakeNoteInputKey(event->key(), m_services.NoteInput(), actions);
    if (!taken)
        PassKeyToView(m_actions.editingView, event);
    // Every other key, taken or not, also applies the current duration; Space leaves the note just
    // entered at its length in the duration-after-pitch mode.
    if (event->key() != Qt::Key_Space)
        UpdateDurationPattern();
    if (taken)
        m_peers.windows.UpdateInputButtons();
}

void CMidiKeyboardDlg::done(int result) {
    Show(false);
    // Cleared together with the hiding, so the stored setting does not stay on after the window
    // has closed itself.
    m_services.Settings().User().midiKeyboard = 0;
    CToolWindow::done(result);
}

// Shows an incoming controller or wheel value in its field, whatever channel it came on. A wheel
// message carries 14 bits, low seven first: data bytes 0 and 64 give 64 * 128 + 0 = 8192.
void CMidiKeyboardDlg::ShowControllerValue(std::uint32_t message) {
    const int status = static_cast<int>(message & 0xF0);
    const int data1 = static_cast<int>(message >> 8 & 0x7F);
    const int data2 = static_cast<int>(message >> 16 & 0x7F);
    if (status == 0xB0)
        ShowValue(kModulationEdit, data2);
    else if (status == 0xE0)
        ShowValue(kWheelEdit, data2 * 128 + data1);
}

void CMidiKeyboardDlg::UpdateCurrentTrack() {
    const midi::CMidiTrack* track = m_services.Song().GetCurrentTrack();
    // With no current track the last track's name and channel stay in use.
    if (track == nullptr)
        return;
    m_trackName->setText(track->GetName());
    // A status byte has four bits for the channel, so a track channel of 16 is used as 15 and -1
    // as 0.
    m_channel = std::clamp(track->GetChannel(), 0, 15);
    m_recording.SetPlayThroughTrack(m_services.Song().GetMusicScore().GetCurrentTrack());
}

void CMidiKeyboardDlg::OpenMidiDevices() { m_recording.OpenDevices(m_engine.InPort(), m_input.get()); }

void CMidiKeyboardDlg::CloseMidiInput() {
    midi::CMIDIInPort& input = m_engine.InPort();
    // A port that is not open is left alone, so this can be called more than once.
    if (!input.IsOpen())
        return;
    input.Stop();
    input.Close();
}

// Handles one message from the MIDI input, packed with the status in the lowest byte and the two
// data bytes above it. 0x643C90 is a note-on on channel 0 for key 60 (0x3C) at velocity 100
// (0x64).
void CMidiKeyboardDlg::OnMidiShortMessage(std::uint32_t message) {
    const int status = static_cast<int>(message & 0xFF);
    const int command = status & 0xF0;
    const int data1 = static_cast<int>(message >> 8 & 0x7F);
    const int data2 = static_cast<int>(message >> 16 & 0x7F);
    // Only statuses 0x80 to 0xEF carry a channel. Without the upper limit a Start message, 0xFA,
    // would set the channel to 10. Clicked keys and the sliders then send on the channel last
    // played.
    if (status >= 0x80 && status < 0xF0)
        m_channel = status & 0x0F;
    const bool noteOn = command == 0x90 && data2 > 0;
    // MIDI allows a note-on with velocity 0 in place of a note-off, so both end the note.
    const bool noteOff = command == 0x80 || (command == 0x90 && data2 == 0);
    if (noteOn) {
        // Taken before the range check below, so a note outside the piano also sets the velocity
        // for the next clicked key, though it is neither shown as pressed nor entered.
        m_velocity = data2;
        ShowValue(kVelocityEdit, data2);
        // A note outside the piano was played through as it came.
        if (!m_input->PianoPlays(message))
            return;
        m_piano->PressKey(data1);
        if (m_services.Work().GetWorkMode() == CWorkState::kWorkNoteInput &&
            m_services.Settings().User().noteInputMode == 2)
            EnterPlayedNote(data1);
    } else if (noteOff) {
        if (m_input->PianoPlays(message))
            m_piano->ReleaseKey(data1);
        // The input thread recorded the note's end; the views show the note.
        if (m_engine.IsRecording() && m_actions.refreshAllViews)
            m_actions.refreshAllViews(1);
    } else {
        // 0xFA and 0xFC are MIDI's Start and Stop. ShowControllerValue then ignores them, because
        // their upper four bits are 0xF0.
        if (status == 0xFA)
            m_transport.Play();
        else if (status == 0xFC)
            m_transport.Stop();
        ShowControllerValue(message);
    }
}

// Enters a note from the piano or a MIDI keyboard. In mode 1 MakeNoteCode has already added it to
// the typed code, so only mode 2 sends it to the parser here. The step after a dotted note is
// taken in every mode.
void CMidiKeyboardDlg::EnterPlayedNote(int note) {
    const QString code = MakeNoteCode(note);
    if (m_services.Settings().User().noteInputMode == 2) {
        platform::ShowBox(m_services.NoteCodeParser().InputText(code).box);
        if (m_actions.refreshScore)
            m_actions.refreshScore(1, 0);
    }
    AfterNoteEntered();
}

void CMidiKeyboardDlg::resizeEvent(QResizeEvent* event) {
    CToolWindow::resizeEvent(event);
    LayOut();
}

void CMidiKeyboardDlg::LayOut() {
    const QRect client = rect();
    // QRect's right is one less than left plus width: a client 1000 wide gives 999 - 8 - 150 =
    // 841. The width is kept at 1 or more for a very narrow window.
    m_piano->setGeometry(client.left() + kPianoLeft, client.top() + kPianoTop,
                         std::max(client.right() - kRightMargin - client.left() - kPianoLeft, 1),
                         kPianoBottom - client.top());
    m_piano->SetKeyboardSize(m_keyCount->currentIndex());
    // The key count installs the default layout; the list's choice stands.
    m_piano->SetKeyMap(static_cast<PianoKeyLayout>(m_layout->currentIndex()));
    m_piano->update();
    // The bottom row centred under the piano.
    PlaceBottomRow(client.left() + m_piano->width() / 2 - kRowLeadIn, client.top() + kButtonRowTop);
}

// Places the row and returns the right edge of its last control, which LoadTexts uses to find the
// narrowest window.
int CMidiKeyboardDlg::PlaceBottomRow(int x, int y) {
    // The durations from x, then the dots, triplet and input choices at their
    // steps, each as wide as its text needs and the next no nearer than its
    // step; the pattern and the rest button left of x.
    constexpr int kButtonSize = 24;
    struct Place {
        int id;
        int step;
        int width;
    };
    constexpr std::array<Place, 7> kRow = {{{kDot, 31, kButtonSize}, {kDoubleDot, 29, kButtonSize},
                                            {kTriplet, 31, kButtonSize}, {kChord, 31, 39}, {kNoteInput, 47, 62},
                                            {kMouseInput, 68, 67}, {kScriptInput, 69, 67}}};
    // The duration label ends a little left of the pattern, however long its text.
    auto* label = Control<QWidget>(kDurationLabel);
    const int labelWidth = std::max(62, label->sizeHint().width());
    // When x is small, as in the measuring call with 0, this label, the pattern and the rest
    // button would start left of the window, so they are held at 0.
    label->setGeometry(std::max(x - 114 - labelWidth, 0), y, labelWidth, kButtonSize);
    Control<QWidget>(kDurationPattern)->setGeometry(std::max(x - 110, 0), y, 70, kButtonSize);
    Control<QWidget>(kRest)->setGeometry(std::max(x - 36, 0), y, kButtonSize, kButtonSize);
    for (int i = 0; i < kDurationCount; ++i, x += 29)
        Control<QWidget>(kFirstDuration + i)->setGeometry(x, y, kButtonSize, kButtonSize);
    // The loop leaves x one step past the last duration button; going back gives that button's
    // left edge, from which the first step counts.
    x -= 29;
    int end = x + kButtonSize;
    for (const Place& place : kRow) {
        QWidget* control = Control<QWidget>(place.id);
        // From a chord box at 100 the next control goes to 147 if the box is 39 wide, since 139 +
        // 4 is less. If its text needs 60, the box ends at 160 and the next control moves to 164.
        x = std::max(x + place.step, end + kControlGap);
        const int width = std::max(place.width, control->sizeHint().width());
        control->setGeometry(x, y, width, kButtonSize);
        end = x + width;
    }
    return end;
}

// This and OnKeyReleased only make the key sound; recording and entering are left to OnPlayedDown
// and OnPlayedUp.
void CMidiKeyboardDlg::OnKeyPressed(CPianoCtrl&, int note) { SendNote(0x90, note, m_velocity); }

void CMidiKeyboardDlg::OnKeyReleased(CPianoCtrl&, int note) { SendNote(0x80, note, 0); }

void CMidiKeyboardDlg::OnPlayedDown(int note, PlayedBy by) {
    midi::CMidiRecorder& recorder = m_engine.Recorder();
    // Recording comes first: a key played meanwhile goes to the recorder and is not entered in the
    // score, even in note input.
    if (recorder.IsRecording()) {
        recorder.NoteOn(note, recorder.GetCurrentTick(), m_velocity);
        return;
    }
    // Presses from other sources stop here; OnMidiShortMessage enters the notes of a MIDI keyboard
    // itself.
    if (by != PlayedBy::kClick || m_services.Work().GetWorkMode() != CWorkState::kWorkNoteInput)
        return;
    m_services.NoteInput().LateDurationInput().SetState(0, m_services.Work());
    EnterPlayedNote(note);
}

void CMidiKeyboardDlg::OnPlayedUp(int note, PlayedBy) {
    midi::CMidiRecorder& recorder = m_engine.Recorder();
    if (!recorder.IsRecording())
        return;
    recorder.NoteOff(note, recorder.GetCurrentTick());
    // The note gets its length only at release, so the views are refreshed here and not in
    // OnPlayedDown.
    if (m_actions.refreshAllViews)
        m_actions.refreshAllViews(1);
}

void CMidiKeyboardDlg::SendNote(int status, int note, int velocity) {
    const int key = m_services.NoteInput().ApplyKeyAtCursor(note);
    // The key may have been altered for the cursor's place. One that no longer fits a data byte is
    // not sent.
    if (key < 0 || key > kDataMax)
        return;
    Send(midi::CShortMessage::PackMessage(status, m_channel, key, velocity));
}

void CMidiKeyboardDlg::Send(std::uint32_t message) {
    // Asked for before each message, since the port is looked up right after; with no port the
    // message is dropped.
    m_transport.OpenMidiOutput();
    if (midi::CMidiOutSink* port = m_services.Devices().MidiOutPort())
        port->SendShortMsg(message, m_services.Song().GetMusicScore().GetCurrentTrack(), 0);
}

void CMidiKeyboardDlg::OnSliderMoved(int id) {
    // The thumb's position while it is dragged, which value() does not follow if tracking is off.
    const int value = Control<QSlider>(id)->sliderPosition();
    if (id == kWheelSlider) {
        m_pitchWheel = value;
        ShowValue(kWheelEdit, value);
        // The 14-bit wheel value is split into two 7-bit data bytes, low part first: 10000 is sent
        // as 16 and 78, since 78 * 128 + 16 = 10000.
        SendAndRecord(midi::CShortMessage::PackMessage(0xE0, m_channel, value & 0x7F, value >> 7));
    } else if (id == kModulationSlider) {
        m_modulation = value;
        ShowValue(kModulationEdit, value);
        // Controller 1 is MIDI's modulation wheel.
        SendAndRecord(midi::CShortMessage::PackMessage(0xB0, m_channel, 1, value));
    } else {
        // Nothing is sent for the velocity; it goes out with the next key pressed.
        m_velocity = value;
        ShowValue(kVelocityEdit, value);
    }
}

void CMidiKeyboardDlg::OnWheelReleased() {
    m_pitchWheel = kWheelCentre;
    ShowValue(kWheelEdit, kWheelCentre);
    SetSlider(kWheelSlider, kWheelCentre);
    // The centre has to be sent as well, or the channel would stay bent after the thumb has gone
    // back.
    SendAndRecord(midi::CShortMessage::PackMessage(0xE0, m_channel, kWheelCentre & 0x7F, kWheelCentre >> 7));
}

void CMidiKeyboardDlg::SendAndRecord(std::uint32_t message) {
    Send(message);
    // Recorded as the same message played on a MIDI keyboard is.
    m_recording.Record(message);
}

void CMidiKeyboardDlg::OnEdited(int id) {
    // The search finds an entry because BuildValueControls connects only fields of this table, so
    // the result is used without a test.
    const auto found = std::find_if(kValueControls.begin(), kValueControls.end(),
                                    [id](const ValueControl& value) { return value.edit == id; });
    auto* edit = Control<QLineEdit>(id);
    // Text that is not a number counts as 0. An emptied field therefore sets the value to 0 but
    // stays empty, as nothing was limited.
    const int typed = edit->text().toInt();
    const int value = std::clamp(typed, 0, found->maximum);
    // Rewritten only when the limit changed the number, so ordinary typing keeps its cursor place.
    if (value != typed)
        ShowValue(id, value);
    (id == kWheelEdit ? m_pitchWheel : id == kModulationEdit ? m_modulation : m_velocity) = value;
    SetSlider(found->slider, value);
}

void CMidiKeyboardDlg::ShowValue(int id, int value) { Control<QLineEdit>(id)->setText(QString::number(value)); }

void CMidiKeyboardDlg::SetSlider(int id, int value) {
    auto* slider = Control<QSlider>(id);
    // Blocked so that a slider set from code is not taken for the user's own move, which would
    // send and record MIDI messages through OnSliderMoved.
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}
