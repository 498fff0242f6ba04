/*
 * Keeps a scrolling list with one row for each track of the song after track 0, and carries out
 * adding, deleting, moving, showing and muting tracks. Row r stands for track r + 1, an offset
 * that runs through the methods. A row's show flag goes to the song through a CSongEdit, its mute
 * flag to the host's player. Deleting or moving a track rebuilds the rows, so the mute flags are
 * saved by track before it and put back after it; FinishTrackChange then selects a row, commits
 * the edit and binds the player again.
 */
#include "dialogs/TracksManagerDlg.h"

#include "dialogs/AddTrackDlg.h"
#include "dialogs/TrackRowRules.h"
#include "dialogs/TracksListContainer.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "shell/WorkState.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Pairs a button's id with the row of its caption in the language texts. The panel width button is
// not listed, because its caption is an arrow that OnTogglePanelWidth sets.
const CDialogImpl::ControlText CTracksManagerDlg::kButtonTexts[] = {
    {kAddId, 372},     {kDeleteId, 373},  {kUpId, 374},       {kDownId, 375},
    {kMuteAllId, 376}, {kShowAllId, 377}, {kNavigatorId, 1341}};

namespace {

constexpr int kPaneTitleLength = 80;

// The part numbers of the accompaniment's chord and drum tracks, and the
// volume each starts with.
constexpr int kChordPart = 2;
constexpr int kDrumPart = 0;
constexpr int kChordVolume = 93;
constexpr int kDrumVolume = 100;

// The refusal of a track past the limit.
QString TrackLimitText() {
    constexpr int kTrackLimitRow = 1383;
    return g_LangTexts().Row(kTrackLimitRow);
}

// The caption of a track's row: its name, or for a track without one the name
// a read song would give it. The rows only read the song.
QString TrackRowName(const CMusicScore& song, int track) {
    // The track is used without a null check, so the number must lie below GetTrackCount(), as the
    // loops that call this ensure.
    const QString name = song.GetTrack(track)->GetName();
    return name.isEmpty() ? UnnamedTrackName(track) : name;
}

} // namespace

CTracksManagerDlg::CTracksManagerDlg(CTracksManagerHost& host, CWorkState& work, QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = true}, parent), m_host(host), m_work(work), m_buttons(new QWidget(this)),
      m_pane(new QWidget(this)), m_paneTitle(new QLabel(m_pane)), m_list(new CTracksListContainer(m_pane)) {
    auto* grid = new QGridLayout(m_buttons);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(Named(new QPushButton(m_buttons), kAddId), 0, 0);
    grid->addWidget(Named(new QPushButton(m_buttons), kDeleteId), 0, 1);
    grid->addWidget(Named(new QPushButton(QStringLiteral(">>"), m_buttons), kPanelWidthId), 0, 2);
    grid->addWidget(Named(new QPushButton(m_buttons), kUpId), 1, 0);
    grid->addWidget(Named(new QPushButton(m_buttons), kDownId), 1, 1);
    grid->addWidget(Named(new QCheckBox(m_buttons), kShowAllId), 2, 0);
    grid->addWidget(Named(new QCheckBox(m_buttons), kMuteAllId), 2, 1);
    // This button is in no grid cell and starts hidden, but it must exist: the command table below
    // and LoadTexts both look it up by its id.
    auto* navigator = Named(new QPushButton(m_buttons), kNavigatorId);
    navigator->hide();
    m_paneTitle->setObjectName(QStringLiteral("TrackListTitle"));
    auto* pane = new QVBoxLayout(m_pane);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(m_paneTitle);
    pane->addWidget(m_list, 1);

    // Controls are looked up by id when they are connected, so they must all have been made and
    // named before this point.
    const struct {
        int id;
        void (CTracksManagerDlg::*handler)();
    } commands[] = {{kAddId, &CTracksManagerDlg::OnAddTrack},
                    {kDeleteId, &CTracksManagerDlg::OnDeleteTrack},
                    {kUpId, &CTracksManagerDlg::OnTrackUp},
                    {kDownId, &CTracksManagerDlg::OnTrackDown},
                    {kShowAllId, &CTracksManagerDlg::OnShowAllClicked},
                    {kMuteAllId, &CTracksManagerDlg::OnMuteAllClicked},
                    {kNavigatorId, &CTracksManagerDlg::OnToggleNavigator},
                    {kPanelWidthId, &CTracksManagerDlg::OnTogglePanelWidth}};
    for (const auto& command : commands) {
        // The pointer is copied into the lambda because the table is gone once the constructor
        // returns. The signal is clicked, which Qt sends for a user's click but not for
        // setChecked, so putting states into the check boxes from code does not start a handler.
        const auto handler = command.handler;
        connect(Control<QAbstractButton>(command.id), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    }
    PutAllStates();
}

CTracksManagerDlg::~CTracksManagerDlg() = default;

int CTracksManagerDlg::RowCount() const { return m_list->RowCount(); }

CTrackCtrlDlg& CTracksManagerDlg::Row(int row) const { return *m_list->Row(row); }

void CTracksManagerDlg::OnInitDialog() {
    // A row frame starts expanded, so rows are collapsed before the layout that takes their
    // heights.
    for (int i = 0; i < RowCount(); ++i)
        m_list->RowWindow(i)->Collapse();
    m_list->LayoutRows();
    PutAllStates();
}

void CTracksManagerDlg::resizeEvent(QResizeEvent* event) {
    CDialogImpl::resizeEvent(event);
    m_buttons->setGeometry(0, 0, width(), kPaneTop);
    // The pane gets what the button strip leaves; in a dialog lower than kPaneTop its height is 0
    // rather than negative.
    m_pane->setGeometry(0, kPaneTop, width(), std::max(height() - kPaneTop, 0));
    m_pane->show();
}

void CTracksManagerDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    for (const ControlText& button : kButtonTexts)
        Control<QAbstractButton>(button.id)->setText(texts.Row(button.row));
    m_paneTitle->setText(texts.Row(kTrackListRow).left(kPaneTitleLength));
    for (int i = 0; i < RowCount(); ++i)
        Row(i).LoadTexts();
    ApplyDialogColor();
    update();
    setFocus();
}

CTrackCtrlDlg& CTracksManagerDlg::AddRowFor(int number, const QString& name, bool loadTexts) {
    // The cast makes the forwarded argument the owner interface, so the row dialog is built with
    // that and not with this class.
    auto* window = new CTracksListCtrl<CTrackCtrlDlg>(*m_list, static_cast<CTrackRowOwner&>(*this));
    CTrackCtrlDlg& row = window->Dialog();
    m_lastRow = &row;
    // The fields are filled before PutStates, which carries them to the row's controls. Muting is
    // asked of the host and the show flag of the song; a number without a track gives a hidden
    // row.
    row.m_trackNumber = number;
    row.m_muteState = m_host.IsTrackMuted(number);
    const midi::CMidiTrack* track = m_host.Song().GetTrack(number);
    row.m_showState = track != nullptr ? track->Settings().GetVisible() : 0;
    row.SetCaption(name);
    row.PutStates();
    if (loadTexts)
        row.LoadTexts();
    // From here the list owns the window and its dialog, so the reference returned lasts only
    // until the row is removed.
    m_list->AddRow(window, &row);
    return row;
}

void CTracksManagerDlg::RebuildTrackRows() {
    // Going from the last row to the first keeps the remaining indexes valid while rows are
    // erased.
    for (int i = RowCount() - 1; i >= 0; --i)
        m_list->RemoveRow(i);
    m_list->LayoutRows();
    // The row it pointed to has just been removed; AddRowFor sets it again for each new row.
    m_lastRow = nullptr;
    const CMusicScore& song = m_host.Song();
    // Track 0 gets no row: a song with 4 tracks yields rows 0 to 2 for tracks 1 to 3.
    for (int t = 1; t < song.GetTrackCount(); ++t) {
        AddRowFor(t, TrackRowName(song, t), false);
        m_list->RowWindow(RowCount() - 1)->Collapse();
        m_list->LayoutRows();
    }
    // The range is worked out from the first row's height, so it comes after the rows have been
    // collapsed and laid out.
    m_list->UpdateScrollRange();
}

// The row goes to the end of the list, so the number must be one more than the present row count
// for row r to remain track r + 1. A null track or a number at the limit adds no row.
void CTracksManagerDlg::AppendTrackRow(midi::CMidiTrack* track, int number) {
    if (track == nullptr || number >= CMusicScore::kTrackLimit)
        return;
    AddRowFor(number, track->GetName(), true);
    m_list->UpdateScrollRange();
    m_list->RowWindow(RowCount() - 1)->Collapse();
    m_list->LayoutRows();
}

midi::CMidiTrack* CTracksManagerDlg::AddTrack(CSongWriter song, bool drum, const QString& name) {
    // The count includes track 0, so it is also the number of the track to come: with tracks 0 to
    // 2 it is 3, and an unnamed track gets the word for its kind followed by 3. The method returns
    // null at the limit or when appending fails, and leaves the commit to the owner of the edit.
    const int before = song.Read().GetTrackCount();
    if (before >= CMusicScore::kTrackLimit)
        return nullptr;
    CMusicScore::TrackPtr track = song.NewTrack();
    track->Properties().SetChannel(tracks::NewTrackChannel(before, drum));
    const QString trackName =
        name.isEmpty() ? QStringLiteral("%1 %2").arg(g_LangTexts().Row(drum ? kDrumRow : kTrackRow)).arg(before) : name;
    track->InitNewTrack(trackName, -1);
    const int number = song.AppendTrack(track);
    if (number < 0)
        return nullptr;
    AppendTrackRow(track.get(), number);
    return track.get();
}

// Exactly one row ends up marked when the index is valid. For an index outside the rows the old
// mark is taken away, while m_currentRow and the song's current track keep their values.
void CTracksManagerDlg::SetCurrentTrack(int row) {
    for (int i = 0; i < RowCount(); ++i) {
        CTrackCtrlDlg& each = Row(i);
        if (i == row) {
            each.SetCurrent(true);
            m_currentRow = row;
            if (m_propertyView != nullptr)
                m_propertyView->ShowTrack(row + 1);
            m_host.MarkPageTrackRow(row + 1);
            m_host.Song().SetCurrentTrack(row + 1);
            m_work.SetRowPart(CWorkState::kNumberedRow);
        } else if (each.IsCurrent()) {
            each.SetCurrent(false);
        }
        // This runs for the other rows too and writes their fields over their controls, so a click
        // still held only in a control has to be read before this method is called.
        each.PutStates();
    }
}

void CTracksManagerDlg::RefreshRow(CTrackCtrlDlg& row) {
    row.PutStates();
    row.update();
}

void CTracksManagerDlg::PutAllStates() {
    // Both values are brought into the check state range before they reach the boxes; the last
    // argument, false, means from variable to control, and true in ReadAllStates the reverse.
    tracks::ClampCheckState(m_showAll);
    tracks::ClampCheckState(m_muteAll);
    DDX_Check(*Control<QAbstractButton>(kShowAllId), m_showAll, false);
    DDX_Check(*Control<QAbstractButton>(kMuteAllId), m_muteAll, false);
}

void CTracksManagerDlg::ReadAllStates() {
    DDX_Check(*Control<QAbstractButton>(kShowAllId), m_showAll, true);
    DDX_Check(*Control<QAbstractButton>(kMuteAllId), m_muteAll, true);
}

// Writes the show flags, and the list of visible tracks if one is given, as one edit. A row's own
// flag outranks the list, so callers must set the rows first: with 2 rows and a list of only 3,
// tracks 1 and 2 follow their rows and track 3 is shown.
void CTracksManagerDlg::StoreShownStates(const std::vector<int>* listed) {
    CSongEdit edit = m_host.EditSong();
    const CMusicScore& song = edit.ReadSong();
    for (int t = 1; t < song.GetTrackCount(); ++t) {
        // A track without a row (the rows not built again yet) follows the list.
        int shown = song.GetTrack(t)->Settings().GetVisible();
        if (t <= RowCount())
            shown = Row(t - 1).m_showState;
        else if (listed != nullptr)
            shown = std::find(listed->begin(), listed->end(), t) != listed->end() ? 1 : 0;
        // Only a track whose flag differs is opened for writing; the others stay untouched by the
        // edit.
        if (shown != song.GetTrack(t)->Settings().GetVisible())
            edit.Track(t)->Settings().SetVisible(shown);
    }
    if (listed != nullptr && *listed != song.GetVisibleTracks())
        edit.Content().SetVisibleTracks(*listed);
    edit.Commit();
}

void CTracksManagerDlg::ReshowProperties(int row) {
    // Row numbers start at 0 and the view's track numbers at 1; a view showing another track is
    // left alone.
    if (m_propertyView != nullptr && m_propertyView->ShownTrack() == row + 1)
        m_propertyView->ShowTrack(row + 1);
}

void CTracksManagerDlg::UpdateTrackNames() {
    const CMusicScore& song = m_host.Song();
    // The loop stops at the shorter of song and list, since the two can differ in length until the
    // rows are rebuilt.
    for (int t = 1; t < song.GetTrackCount() && t <= RowCount(); ++t) {
        const midi::CMidiTrack& track = *song.GetTrack(t);
        Row(t - 1).SetCaption(TrackRowName(song, t));
        // The shown flag is the song's (an undo step may bring an old one back);
        // muting is the player's and stays the row's own.
        Row(t - 1).m_showState = track.Settings().GetVisible();
        RefreshRow(Row(t - 1));
    }
}

void CTracksManagerDlg::ShowAllTracks() {
    m_showAll = 1;
    for (int i = 0; i < RowCount(); ++i) {
        // The row flags are set before the store below, which would otherwise write the old flags
        // back for tracks with a row.
        Row(i).m_showState = 1;
        RefreshRow(Row(i));
    }
    const std::vector<int> all = AllTracks();
    StoreShownStates(&all);
    PutAllStates();
}

std::vector<int> CTracksManagerDlg::AllTracks() const {
    std::vector<int> all;
    for (int t = 1; t < m_host.Song().GetTrackCount(); ++t)
        all.push_back(t);
    return all;
}

void CTracksManagerDlg::UnmuteAllTracks() {
    m_muteAll = 0;
    m_host.MuteAllTracks(0);
    for (int i = 0; i < RowCount(); ++i) {
        Row(i).m_muteState = 0;
        RefreshRow(Row(i));
    }
    PutAllStates();
}

void CTracksManagerDlg::ShowOnlyTrack(const midi::CMidiTrack* track) {
    // The search compares pointers, so a null could match a row whose track is missing; the null
    // test below rules that out.
    const int only = FindTrackRow(track);
    if (track == nullptr || only == -1)
        return;
    for (int i = 0; i < RowCount(); ++i) {
        Row(i).m_showState = i == only ? 1 : 0;
        RefreshRow(Row(i));
    }
    // CollectRowStates reads the flags back from the controls, so the RefreshRow calls above must
    // have put the new ones there first.
    CollectRowStates();
}

void CTracksManagerDlg::SoloTrack(const midi::CMidiTrack* track) {
    const int solo = FindTrackRow(track);
    if (solo == -1)
        return;
    // This sets the common state first; the loop then decides for each track that has a row.
    m_host.MuteAllTracks(m_muteAll);
    for (int i = 0; i < RowCount(); ++i) {
        CTrackCtrlDlg& row = Row(i);
        if (i == solo) {
            row.m_muteState = 0;
            m_host.MuteTrack(row.m_trackNumber, 0);
        } else {
            // The player too: a solo is heard alone.
            row.m_muteState = 1;
            m_host.MuteTrack(row.m_trackNumber, 1);
        }
        RefreshRow(row);
    }
    SetCurrentTrack(solo);
}

void CTracksManagerDlg::ShowListedTracks(std::vector<int> listed) {
    for (int i = 0; i < RowCount(); ++i) {
        // With the list 1 and 3, rows 0 and 2 are shown and row 1 is hidden. A listed number
        // without a row still reaches the song through StoreShownStates.
        Row(i).m_showState = std::find(listed.begin(), listed.end(), i + 1) != listed.end() ? 1 : 0;
        RefreshRow(Row(i));
    }
    StoreShownStates(&listed);
    PutAllStates();
}

void CTracksManagerDlg::ApplyTrackSelection() { ApplyTrackSelection(m_host.Song().GetVisibleTracks()); }

void CTracksManagerDlg::ApplyTrackSelection(std::vector<int> listed) {
    m_host.MuteAllTracks(1);
    for (int i = 0; i < RowCount(); ++i)
        Row(i).m_muteState = 1;
    for (const int t : listed) {
        // Numbers outside the rows are passed over here, as 0 would turn into index -1. The new
        // mute flags appear in the controls when ShowListedTracks refreshes the rows.
        if (t >= 1 && t <= RowCount())
            Row(t - 1).m_muteState = 0;
    }
    ShowListedTracks(std::move(listed));
}

// Sends the rows' mute flags to the player, with the rows as the master copy, and returns how many
// were sent.
int CTracksManagerDlg::ApplyMuteStates() {
    for (int i = 0; i < RowCount(); ++i)
        m_host.MuteTrack(i + 1, Row(i).m_muteState);
    return RowCount();
}

void CTracksManagerDlg::ToggleTrackMute(int row) {
    if (row < 0 || row >= RowCount())
        return;
    CTrackCtrlDlg& toggled = Row(row);
    toggled.m_muteState = toggled.m_muteState == 0 ? 1 : 0;
    m_host.MuteTrack(row + 1, toggled.m_muteState);
    m_host.RefreshViews();
    RefreshRow(toggled);
}

void CTracksManagerDlg::CollectRowStates() {
    // The two boxes are read first because PutAllStates at the end writes their variables back and
    // would undo a click not yet read. Rows flagged 1, 0, 1 give the list 1 and 3.
    ReadAllStates();
    std::vector<int> visible;
    for (int i = 0; i < RowCount(); ++i) {
        CTrackCtrlDlg& row = Row(i);
        row.ReadStates();
        if (row.m_showState != 0)
            visible.push_back(i + 1);
    }
    StoreShownStates(&visible);
    m_host.UpdateVScrollBar();
    PutAllStates();
}

int CTracksManagerDlg::FindTrackRow(const midi::CMidiTrack* track) const {
    const CMusicScore& song = m_host.Song();
    for (int i = 0; i < RowCount(); ++i) {
        // Tracks are matched by identity, not by content, so a copy of a track is not found and
        // the result is -1.
        if (song.GetTrack(i + 1) == track)
            return i;
    }
    return -1;
}

void CTracksManagerDlg::EnableButtons() {
    const bool enabled = !m_host.IsPlayingOrRecording();
    for (const int id : kTrackSetButtons)
        Control<QAbstractButton>(id)->setEnabled(enabled);
}

void CTracksManagerDlg::OnAddTrack() {
    CAddTrackDlg dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CSongEdit edit = m_host.EditSong();
    const CMusicScore& song = edit.ReadSong();
    // Taken before the switch, as adding changes the count. The limit message is shown only when
    // the song was full, not when adding failed for another reason.
    const bool full = song.GetTrackCount() >= CMusicScore::kTrackLimit;
    midi::CMidiTrack* added = nullptr;
    switch (dialog.GetChoice()) {
    case CAddTrackDlg::kNormalTrack:
    case CAddTrackDlg::kDrumTrack:
        added = AddTrack(edit.Content(), dialog.GetChoice() == CAddTrackDlg::kDrumTrack, QString());
        if (added == nullptr && full)
            platform::CMessageBox::Show(TrackLimitText(), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow));
        break;
    case CAddTrackDlg::kChordTrackAuto:
    case CAddTrackDlg::kDrumTrackAuto: {
        const bool chords = dialog.GetChoice() == CAddTrackDlg::kChordTrackAuto;
        // Without a part track maker nothing is added, and the method ends below without a commit.
        added = m_partTracks != nullptr ? m_partTracks->AddPartTrack(edit, chords ? kChordPart : kDrumPart, -1) : nullptr;
        if (added != nullptr)
            added->Properties().SetVolume(chords ? kChordVolume : kDrumVolume, 0, {});
        break;
    }
    default:
        break;
    }
    // Nothing added changes nothing: no undo step, the current row stays.
    if (added == nullptr)
        return;
    RebindPlayer();
    m_host.ScrollToPlayPosition();
    edit.Content().ShowAllTracks();
    edit.Commit();
    m_host.UpdateToolButtons();
    // The last track is count - 1 and its row one less: with 4 tracks after adding, track 3 is
    // selected as row 2.
    SetCurrentTrack(song.GetTrackCount() - 2);
}

void CTracksManagerDlg::OnDeleteTrack() {
    CMusicScore& song = m_host.Song();
    const int count = song.GetTrackCount();
    // A count of 2 means track 0 and a single track with a row, and that one may not be deleted.
    if (count <= 2) {
        platform::CMessageBox::Show(g_LangTexts().Row(kLastTrackRow), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow));
        return;
    }
    const platform::MsgResult answer = platform::CMessageBox::Show(
        g_LangTexts().Row(kDeleteQuestionRow).arg(m_currentRow + 1), g_LangTexts().Row(CLangTexts::kWarningMarkCaptionRow),
        platform::MsgButtons::YesNo);
    if (answer != platform::MsgResult::Yes || m_currentRow < 0 || m_currentRow + 1 >= count)
        return;
    // The flags are taken while the old rows still exist. Their key is the track itself because
    // numbers shift: after track 2 is deleted, the former track 3 is number 2 but keeps its mute
    // flag.
    const auto mutes = MuteStatesByTrack();
    CSongEdit edit = m_host.EditSong();
    edit.Content().RemoveTrack(m_currentRow + 1);
    edit.Content().ShowAllTracks();
    RebuildTrackRows();
    RestoreMuteStates(mutes);
    // Rebuilding leaves m_currentRow as it was, so the row to select next is still worked out from
    // the deleted one.
    FinishTrackChange(edit, tracks::RowAfterDelete(m_currentRow));
}

void CTracksManagerDlg::OnTrackUp() {
    CMusicScore& song = m_host.Song();
    const int track = m_currentRow + 1;
    // Track 1 cannot move up, since that would exchange it with track 0, which has no row. With 4
    // tracks, only 2 and 3 pass.
    if (song.GetTrackCount() == 0 || track < 2 || track > song.GetTrackCount() - 1)
        return;
    const auto mutes = MuteStatesByTrack();
    CSongEdit edit = m_host.EditSong();
    // A refused move returns before the commit and before any row is rebuilt.
    if (edit.Content().MoveTrackUp(track) == -1)
        return;
    edit.Content().ShowAllTracks();
    RebuildTrackRows();
    RestoreMuteStates(mutes);
    FinishTrackChange(edit, m_currentRow - 1);
}

void CTracksManagerDlg::OnTrackDown() {
    CMusicScore& song = m_host.Song();
    const int track = m_currentRow + 1;
    // The last track has nothing below it: with 4 tracks, only 1 and 2 can move down.
    if (song.GetTrackCount() == 0 || track < 1 || track > song.GetTrackCount() - 2)
        return;
    const auto mutes = MuteStatesByTrack();
    CSongEdit edit = m_host.EditSong();
    if (edit.Content().MoveTrackDown(track) == -1)
        return;
    edit.Content().ShowAllTracks();
    // The flags go back before FinishTrackChange for two reasons: it sends them to the player, and
    // it may put copies in place of tracks, which the match by pointer would no longer find.
    RebuildTrackRows();
    RestoreMuteStates(mutes);
    FinishTrackChange(edit, m_currentRow + 1);
}

// Needs rows that are already rebuilt and carry their restored mute flags. The player is bound
// last, after the commit, and then receives those flags.
void CTracksManagerDlg::FinishTrackChange(CSongEdit& edit, int currentRow) {
    SetCurrentTrack(currentRow);
    // The symbols carry their track's number: a track whose number changed is
    // renumbered on a copy, so that the undo history keeps the old numbers with
    // the old order.
    const CMusicScore& song = edit.ReadSong();
    // Track 0 is checked as well. The result of edit.Track is not used; the call is made for the
    // copy, which must exist before RenumberTrackSymbols writes the new numbers.
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        const auto& symbols = song.GetTrack(t)->GetSymbols();
        if (std::any_of(symbols.begin(), symbols.end(),
                        [t](const auto& symbol) { return symbol->GetTrackIndex() != t; }))
            edit.Track(t);
    }
    edit.Content().RenumberTrackSymbols();
    edit.Commit();
    m_host.UpdateToolButtons();
    RebindPlayer();
}

void CTracksManagerDlg::RebindPlayer() {
    // The order matters: flags sent before the new binding would be lost with the old one.
    m_host.RebindPlayer();
    // A new binding unmutes every track: the rows' states hold.
    ApplyMuteStates();
}

std::vector<std::pair<const midi::CMidiTrack*, int>> CTracksManagerDlg::MuteStatesByTrack() const {
    std::vector<std::pair<const midi::CMidiTrack*, int>> states;
    for (int i = 0; i < RowCount(); ++i)
        states.emplace_back(m_host.Song().GetTrack(i + 1), Row(i).m_muteState);
    return states;
}

void CTracksManagerDlg::RestoreMuteStates(const std::vector<std::pair<const midi::CMidiTrack*, int>>& states) {
    for (int i = 0; i < RowCount(); ++i) {
        const midi::CMidiTrack* track = m_host.Song().GetTrack(i + 1);
        // A saved track that is gone matches no row, and a track that was not saved keeps the flag
        // AddRowFor read from the host.
        for (const auto& [held, muted] : states) {
            if (held == track)
                Row(i).m_muteState = muted;
        }
        RefreshRow(Row(i));
    }
}

void CTracksManagerDlg::OnShowAllClicked() {
    ReadAllStates();
    for (int i = 0; i < RowCount(); ++i)
        Row(i).m_showState = m_showAll;
    if (m_showAll != 0) {
        const std::vector<int> all = AllTracks();
        StoreShownStates(&all);
    } else {
        // An empty list is passed rather than null: it clears the song's list of visible tracks
        // and also hides tracks without a row, which null would leave as they are.
        const std::vector<int> none;
        StoreShownStates(&none);
        m_host.UpdateVScrollBar();
    }
    // The properties are shown again only after the store, when the song already holds the new
    // flags.
    for (int i = 0; i < RowCount(); ++i) {
        RefreshRow(Row(i));
        ReshowProperties(i);
    }
}

void CTracksManagerDlg::OnMuteAllClicked() {
    ReadAllStates();
    // Muting belongs to the player, so this handler opens no song edit and adds no undo step.
    m_host.MuteAllTracks(m_muteAll);
    for (int i = 0; i < RowCount(); ++i) {
        Row(i).m_muteState = m_muteAll;
        RefreshRow(Row(i));
        ReshowProperties(i);
    }
}

void CTracksManagerDlg::OnToggleNavigator() {
    // The host gets the opposite of the flag as it stood before the click: with false it receives
    // true, the flag becomes true, and the next click sends false.
    m_host.ShowNavigator(!m_navigatorHidden);
    m_navigatorHidden = !m_navigatorHidden;
}

void CTracksManagerDlg::OnTogglePanelWidth() {
    m_widePanel = !m_widePanel;
    m_host.ArrangeTrackPanel(m_widePanel);
    // The arrow follows the flag just changed, so a wide panel shows the one for narrowing it.
    Control<QAbstractButton>(kPanelWidthId)->setText(m_widePanel ? QStringLiteral("<<") : QStringLiteral(">>"));
}

void CTracksManagerDlg::OnRowMuteClicked(int row) {
    SetCurrentTrack(row);
    if (row < 0 || row >= RowCount())
        return;
    Row(row).FocusCaption();
    // The new state comes from flipping the row's field, not from its control, which
    // SetCurrentTrack has already overwritten with the old value.
    ToggleTrackMute(row);
    m_host.MuteTrack(row + 1, Row(row).m_muteState);
}

void CTracksManagerDlg::OnRowShowClicked(int row) {
    // The clicked control must be read before SetCurrentTrack, whose PutStates would overwrite it
    // with the old flag and lose the click.
    CollectRowStates();
    SetCurrentTrack(row);
    if (row >= 0 && row < RowCount())
        Row(row).FocusCaption();
    m_host.RefreshViews();
}

void CTracksManagerDlg::OnRowPressed(int row) {
    // Remembered before the selection changes it. The plug-in window of that track is hidden only
    // if another track became current, so pressing the current row again leaves it open.
    const int before = m_host.Song().GetCurrentTrack();
    SetCurrentTrack(row);
    m_host.RefreshViews();
    if (row >= 0 && row < RowCount())
        Row(row).FocusCaption();
    if (m_host.Song().GetCurrentTrack() != before)
        m_host.HidePluginWindow(before);
}
