/*
 * Builds a bar of tool rows for a score form from a table that ties each tool to its icon, tooltip
 * row and action. The form adds rows, fills them with buttons and volume groups, and calls Init,
 * which presses the button of the current work mode. A button click only passes its id to the
 * form's command callback; OnCommand, given that id, finds the table entry and acts, or returns
 * false to leave the command to the form. The work mode lives in the shared work state, and the
 * mode buttons are set from it.
 */
#include "views/ScoreControlBar.h"

#include "playback/PlaybackEngine.h"
#include "shell/ShellServices.h"
#include "shell/TransportControl.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

using Tool = CScoreControlBar::Tool;

// What a button of the catalogue does.
enum class Action {
    kWorkMode,
    kZoom,
    // A frame command; the tempo dialog's only while the player is stopped.
    kFrameCommand,
    kStoppedFrameCommand,
    kSpeedSlower,
    kSpeedFaster,
    // The form's own button.
    kForm,
};

struct CatalogueEntry {
    int icon;
    int tipRow;
    bool checkable;
    Action action;
    // The work mode, the frame command, or 1 for zooming in.
    int value;
};

// Indexed by Tool.
constexpr std::array<CatalogueEntry, 16> kCatalogue = {{
    {280, 352, true, Action::kWorkMode, CWorkState::kWorkNormal},
    {281, 353, true, Action::kWorkMode, CWorkState::kWorkNoteInput},
    {282, 354, true, Action::kWorkMode, CWorkState::kWorkSymbols},
    {283, 355, true, Action::kWorkMode, CWorkState::kWorkLyrics},
    {284, 356, true, Action::kWorkMode, CWorkState::kWorkDelete},
    {230, 347, false, Action::kZoom, 0},
    {231, 348, false, Action::kZoom, 1},
    {232, 351, false, Action::kFrameCommand, 32982},        // select the shown tracks
    {1091, 350, false, Action::kFrameCommand, 32980},       // track drawing settings
    {1092, 357, false, Action::kFrameCommand, 32978},       // note display mode
    {1096, 364, false, Action::kStoppedFrameCommand, 32820}, // the tempo dialog
    {1095, 365, false, Action::kSpeedSlower, 0},
    {1097, 366, false, Action::kSpeedFaster, 0},
    {381, 358, true, Action::kForm, 0},
    {1093, 362, false, Action::kForm, 0},
    {337, 359, true, Action::kForm, 0},
}};

// The tool's enum value is the index, unchecked, so the table's order has to match the enum's.
const CatalogueEntry& Entry(Tool tool) { return kCatalogue[static_cast<std::size_t>(tool)]; }

constexpr int kMuteRow = 342;
constexpr int kMainVolumeRow = 344;

} // namespace

// Sets up only an empty column; AddRow appends to it, so rows appear from top to bottom in the
// order of the calls.
CScoreControlBar::CScoreControlBar(CShellServices& services, QWidget& form, midi::CPlaybackEngine& engine,
                                   const ScoreViewServices& peers, FrameAccess frame, FormAccess access,
                                   ModeWhilePlaying whilePlaying)
    : QWidget(&form), m_controls(services, engine, peers, std::move(frame)), m_access(std::move(access)),
      m_whilePlaying(whilePlaying), m_colours(form) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
}

QWidget* CScoreControlBar::AddRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The qualifier is needed because the local variable hides the member function of the same
    // name.
    this->layout()->addWidget(row);
    return row;
}

void CScoreControlBar::AddButtons(QWidget* row, std::initializer_list<Button> buttons) {
    for (const Button& button : buttons) {
        // The id is copied for the click handler, which outlives the list being walked.
        const int id = button.id;
        // A tool that is not checkable in the table still becomes so when the form asks for it to
        // stay pressed.
        CFormControls::MakeButton(row, id, Entry(button.tool).icon, Entry(button.tool).checkable || button.staysPressed,
                                  [this, id] { m_access.command(id); });
        m_buttons.push_back(button);
    }
}

void CScoreControlBar::AddMasterGroup(QWidget* row, const VolumeIds& ids) {
    m_controls.MakeMasterGroup(row, ids);
    m_masterIds = ids;
    // Qt emits clicked for the user's clicks but not for setChecked, so updating the box from code
    // sends no command.
    connect(m_controls.Master().controls.check, &QCheckBox::clicked, this,
            [this] { m_access.command(m_masterIds.mute); });
}

void CScoreControlBar::AddMidiGroup(QWidget* row, const VolumeIds& ids) {
    m_controls.MakeMidiGroup(row, ids);
    m_midiIds = ids;
    connect(m_controls.Midi().controls.check, &QCheckBox::clicked, this, [this] { m_access.command(m_midiIds.mute); });
}

// The stretch takes the spare width and keeps the controls at the left, so it belongs after the
// row's last control.
void CScoreControlBar::EndRow(QWidget* row) { static_cast<QHBoxLayout*>(row->layout())->addStretch(); }

void CScoreControlBar::Init() {
    m_controls.Init();
    UpdateToolButtons();
}

// True means the command is dealt with, even if it had no effect; false covers unknown ids and the
// form's own buttons.
bool CScoreControlBar::OnCommand(int id) {
    if (id == m_masterIds.mute || id == m_midiIds.mute) {
        m_controls.OnMuteCheck(id == m_masterIds.mute ? m_controls.Master() : m_controls.Midi());
        return true;
    }
    const auto button = std::find_if(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; });
    if (button == m_buttons.end())
        return false;
    const CatalogueEntry& entry = Entry(button->tool);
    switch (entry.action) {
    case Action::kWorkMode:
        OnWorkModeButton(entry.value);
        return true;
    case Action::kZoom:
        m_access.zoom(entry.value != 0);
        return true;
    case Action::kStoppedFrameCommand:
        // With the player started the command is dropped, yet still reported as handled.
        if (!m_controls.IsPlayerStarted())
            m_controls.RunFrameCommand(entry.value);
        return true;
    case Action::kFrameCommand:
        m_controls.RunFrameCommand(entry.value);
        return true;
    case Action::kSpeedSlower:
        m_controls.OnSpeedSlower();
        return true;
    case Action::kSpeedFaster:
        m_controls.OnSpeedFaster();
        return true;
    case Action::kForm:
        break;
    }
    return false;
}

void CScoreControlBar::OnWorkModeButton(int mode) {
    midi::CPlaybackEngine& engine = m_controls.Engine();
    // Recording counts as well as playing: the mode changes in neither state unless the transport
    // is stopped first.
    if (m_controls.IsPlayerStarted() || engine.IsRecording()) {
        if (m_whilePlaying == ModeWhilePlaying::kRefused) {
            // The button's own click must not leave it pressed.
            UpdateToolButtons();
            return;
        }
        m_controls.Peers().transport.Stop();
    }
    m_controls.Services().Work().SetWorkMode(mode);
    UpdateToolButtons();
    m_access.redrawView();
}

// Finds a button by its object name, the id in decimal: 1001 is looked up as "1001". Callers use
// the result without a null check, so every id in the button list needs such a child.
QToolButton* CScoreControlBar::ButtonControl(int id) const { return findChild<QToolButton*>(QString::number(id)); }

void CScoreControlBar::UpdateToolButtons() {
    int mode = m_controls.Services().Work().GetWorkMode();
    // A mode outside the range of the five mode buttons is shown as the normal one; the stored
    // mode stays as it is.
    if (mode < CWorkState::kWorkNormal || mode > CWorkState::kWorkDelete)
        mode = CWorkState::kWorkNormal;
    for (const Button& button : m_buttons) {
        const CatalogueEntry& entry = Entry(button.tool);
        // Comparing every mode button releases the old one as the new one is pressed; other
        // checkable buttons keep their state.
        if (entry.action == Action::kWorkMode)
            ButtonControl(button.id)->setChecked(entry.value == mode);
    }
}

void CScoreControlBar::ApplyTexts() {
    const CLangTexts& texts = g_LangTexts();
    m_controls.ApplyMuteTexts(texts.Row(kMuteRow));
    // The label is found by the id AddMasterGroup stored, so that group has to exist before the
    // texts are applied.
    findChild<QLabel*>(QString::number(m_masterIds.label))->setText(texts.Row(kMainVolumeRow));
    for (const Button& button : m_buttons)
        ButtonControl(button.id)->setToolTip(texts.Row(Entry(button.tool).tipRow));
    m_colours.ApplyDialogColor();
}
