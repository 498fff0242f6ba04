/*
 * Edits the title block of a song: six texts, seven fonts and whether key, meter and tempo are
 * shown. LoadSongInfo copies the song's state into members and controls, and Apply reads the
 * controls back, compares them with the song and stores everything in one song edit only if
 * something differs. Key, meter and tempo themselves are changed by commands the host runs. The
 * same class serves as a dialog or as a tool pane, which affects its caption and what closing
 * does.
 */
#include "dialogs/MusicScoreInfoDlg.h"

#include "dialogs/DialogButtons.h"
#include "layout/SongPages.h"
#include "layout/Title.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "shell/SongDocument.h"
#include "ui/FontNameCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const CDialogImpl::ControlText CMusicScoreInfoDlg::kControlTexts[] = {
    {2647, 665},
    {2648, 666},
    {2649, 667},
    {2650, 668},
    {2651, 669},
    {2652, 670},
    {3015, kFontRow},
    {3017, kFontRow},
    {3019, kFontRow},
    {3021, kFontRow},
    {3023, kFontRow},
    {3025, kFontRow},
    {3027, kFontRow},
    {kShowKeyId, kShowRow},
    {kShowMeterId, kShowRow},
    {kShowTempoId, kShowRow},
    {kKeyMeterId, 673},
    {kTempoId, 674},
    {kMeterLabel.id, kMeterLabel.row},
    {kKeyLabel.id, kKeyLabel.row},
    {kTempoLabel.id, kTempoLabel.row},
    {kApplyId, kApplyButton},
    {kResetLayoutId, kResetLayoutRow},
};

namespace {

// The title-block text of each edit, in the edits' order.
constexpr std::array<CTitleTexts::Item, 6> kEditItems = {CTitleTexts::kTitle,    CTitleTexts::kSecondTitle,
                                                        CTitleTexts::kComposer, CTitleTexts::kLyricist,
                                                        CTitleTexts::kRightsNotice, CTitleTexts::kRemark};
// Each sample's placeholder, the title item whose font it holds and the row of
// the sample in the grid.
struct SampleSlot {
    int placeholderId;
    CTitle::ShownItem item;
    int gridRow;
};
// Indexed by the Sample value, in step with kFontButtonIds and m_samples, so the order here is not
// the order on screen: the third slot is the lyricist on grid row 3, the fourth the composer on
// row 2.
constexpr std::array<SampleSlot, CMusicScoreInfoDlg::kSampleCount> kSampleSlots = {{
    {3014, CTitle::kShownTitle, 0},
    {3016, CTitle::kShownSecondTitle, 1},
    {3020, CTitle::kShownLyricist, 3},
    {3018, CTitle::kShownComposer, 2},
    {3022, CTitle::kShownMeter, 7},
    {3024, CTitle::kShownKey, 6},
    {3030, CTitle::kShownTempo, 8},
}};

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    return CDialogImpl::Named(new QPushButton(QString::fromUtf8(text), parent), id);
}

} // namespace

CMusicScoreInfoDlg::CMusicScoreInfoDlg(CSongDocument& document, SongInfoServices services, Mode mode,
                                       QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = mode == Mode::kToolPane}, parent), m_document(document),
      m_services(std::move(services)), m_mode(mode),
      m_showKeyBox(Named(new QCheckBox(QStringLiteral("显示"), this), kShowKeyId)),
      m_showMeterBox(Named(new QCheckBox(QStringLiteral("显示"), this), kShowMeterId)),
      m_showTempoBox(Named(new QCheckBox(QStringLiteral("显示"), this), kShowTempoId)) {
    setWindowTitle(QStringLiteral("标题栏信息"));
    auto* grid = new QGridLayout;
    // Edit ids run on from kTitleEdit, so the edit on row 2 has kTitleEdit + 2. ExchangeTexts
    // works out the same ids, and kEditItems gives the matching song texts, so labels, ids and
    // items must keep one order.
    for (std::size_t i = 0; i < kEditLabels.size(); ++i) {
        const int row = static_cast<int>(i);
        grid->addWidget(MakeLabel(this, kEditLabels[i]), row, 0);
        grid->addWidget(Named(new QLineEdit(this), kTitleEdit + row), row, 1);
    }
    grid->addWidget(MakeLabel(this, kKeyLabel), 6, 0);
    grid->addWidget(m_showKeyBox, 6, 1);
    grid->addWidget(MakeLabel(this, kMeterLabel), 7, 0);
    grid->addWidget(m_showMeterBox, 7, 1);
    grid->addWidget(MakeLabel(this, kTempoLabel), 8, 0);
    grid->addWidget(m_showTempoBox, 8, 1);
    for (int sample = 0; sample < kSampleCount; ++sample) {
        const SampleSlot& slot = kSampleSlots[static_cast<std::size_t>(sample)];
        QPushButton* button = MakeButton(this, kFontButtonIds[static_cast<std::size_t>(sample)], "字体");
        connect(button, &QPushButton::clicked, this, [this, sample] { OnFont(static_cast<Sample>(sample)); });
        // Only holds the place and the size: OnInitDialog finds this label by its id and puts the
        // font sample there.
        auto* placeholder = Named(new QLabel(this), slot.placeholderId);
        placeholder->setMinimumSize(140, 24);
        grid->addWidget(button, slot.gridRow, 2);
        grid->addWidget(placeholder, slot.gridRow, 3);
    }

    QPushButton* keyMeter = MakeButton(this, kKeyMeterId, "调号拍号");
    QPushButton* tempo = MakeButton(this, kTempoId, "速度设置");
    QPushButton* resetLayout = MakeButton(this, kResetLayoutId, "设为默认位置");
    QPushButton* apply = MakeButton(this, kApplyId, "应用");
    connect(keyMeter, &QPushButton::clicked, this, [this] { m_services.runCommand(kKeyMeterCommand); });
    connect(tempo, &QPushButton::clicked, this, [this] { m_services.runCommand(kTempoCommand); });
    connect(resetLayout, &QPushButton::clicked, this, &CMusicScoreInfoDlg::OnResetLayout);
    connect(apply, &QPushButton::clicked, this, &CMusicScoreInfoDlg::OnApply);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {keyMeter, tempo, resetLayout, apply})
        commands->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(commands);
    AddOkCancel(*this, *layout);
}

QLabel* CMusicScoreInfoDlg::MakeLabel(QWidget* parent, const FieldLabel& label) {
    return Named(new QLabel(QString::fromUtf8(label.text), parent), label.id);
}

// Fetched from the document's current song on each call instead of being kept, so it does not go
// stale when the song changes.
CTitle& CMusicScoreInfoDlg::Title() const { return SongPages(m_document.Song()).GetTitle(); }

// Both conditions are needed: closing a pane clears m_shown, while the surrounding window can also
// be hidden by others.
bool CMusicScoreInfoDlg::IsShown() const { return m_shown && window()->isVisible(); }

void CMusicScoreInfoDlg::LoadTexts() {
    // A pane has no caption of its own.
    if (m_mode == Mode::kToolPane)
        LoadControlTexts(kControlTexts);
    else
        LoadControlTexts(kCaptionRow, kControlTexts);
}

void CMusicScoreInfoDlg::SetTexts() {
    LoadTexts();
    ApplyDialogColor();
}

// The samples are made before LoadSongInfo, which skips missing ones and would leave their fonts
// unset. A control that already exists is kept, so running this again does not replace it.
void CMusicScoreInfoDlg::OnInitDialog() {
    for (int sample = 0; sample < kSampleCount; ++sample) {
        CFontNameCtrl*& control = m_samples[static_cast<std::size_t>(sample)];
        if (control == nullptr)
            control = CFontNameCtrl::MakeInPlaceOf(
                *this, Control<QWidget>(kSampleSlots[static_cast<std::size_t>(sample)].placeholderId));
    }
    LoadSongInfo(kTitleItem);
}

// Overwrites whatever the user has typed but not applied. The field is only remembered here;
// FocusInitialField uses it later.
void CMusicScoreInfoDlg::LoadSongInfo(int field) {
    m_field = field;
    const CTitleTexts& texts = m_document.Song().GetTitle();
    for (std::size_t i = 0; i < kEditItems.size(); ++i)
        m_texts[i] = texts.GetText(kEditItems[i]);
    CTitle& title = Title();
    m_showMeter = title.GetShowMeter();
    m_showKey = title.GetShowKey();
    m_showTempo = title.GetShowTempo();
    for (int sample = 0; sample < kSampleCount; ++sample) {
        const std::size_t index = static_cast<std::size_t>(sample);
        if (m_samples[index] != nullptr)
            m_samples[index]->SetScoreFont(title.GetShownItem(kSampleSlots[index].item).GetFont(), 0);
    }
    DDX_Check(*m_showMeterBox, m_showMeter, false);
    DDX_Check(*m_showKeyBox, m_showKey, false);
    DDX_Check(*m_showTempoBox, m_showTempo, false);
    ExchangeTexts(false);
}

// Only the four texts listed here have an edit to go to. Any other item leaves the focus where it
// was.
void CMusicScoreInfoDlg::FocusInitialField() {
    int id = 0;
    switch (m_field) {
    case kTitleItem: id = kTitleEdit; break;
    case kSecondTitleItem: id = kSecondTitleEdit; break;
    case kLyricistItem: id = kLyricistEdit; break;
    case kComposerItem: id = kComposerEdit; break;
    default: return;
    }
    if (auto* edit = Control<QLineEdit>(id)) {
        edit->setFocus();
        edit->selectAll();
    }
}

// A missing edit counts as a failed exchange, which makes Apply refuse instead of storing a stale
// text.
bool CMusicScoreInfoDlg::ExchangeText(int id, QString& text, bool save) {
    auto* edit = Control<QLineEdit>(id);
    return edit != nullptr && DDX_Text(*edit, text, save);
}

// Stops at the first failure. When saving, earlier entries of m_texts are then already new, but
// the song is still untouched.
bool CMusicScoreInfoDlg::ExchangeTexts(bool save) {
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (!ExchangeText(kTitleEdit + static_cast<int>(i), m_texts[i], save))
            return false;
    }
    return true;
}

// Returns 0 only when a text could not be read. Finding nothing to change is a success and gives
// 1, so OK still closes and Apply still refreshes.
int CMusicScoreInfoDlg::Apply() {
    DDX_Check(*m_showMeterBox, m_showMeter, true);
    DDX_Check(*m_showKeyBox, m_showKey, true);
    DDX_Check(*m_showTempoBox, m_showTempo, true);
    if (!ExchangeTexts(true))
        return 0;
    // Tested before the edit is opened, so pressing OK on an unchanged title block makes no undo
    // step.
    if (!DiffersFromSong())
        return 1;
    // The edit keeps the whole song, so that Undo takes the texts back with
    // track 0's events.
    CSongEdit edit = m_document.Edit();
    // The new texts, flags and fonts go in first, so that the two layout calls below place the
    // items as they will now appear.
    StoreSongInfo(edit);
    CMusicScore& song = edit.Song();
    const PageGeometry page = m_services.page();
    CTitle& title = SongPages(song).GetTitle();
    title.KeepItemsOnPage(m_services.scene, page);
    title.ResetLayout(m_services.scene, page);
    // The title events live in track 0, so a song without tracks skips them and still gets its
    // title block.
    if (song.GetTrackCount() > 0)
        song.WriteTitleEvents(*edit.Track(0));
    edit.Commit();
    return 1;
}

// Texts are compared exactly, fonts by LooksLike, so a font that counts as looking the same does
// not cause an edit. A sample not yet made is passed over.
bool CMusicScoreInfoDlg::DiffersFromSong() const {
    const CTitleTexts& texts = m_document.Song().GetTitle();
    for (std::size_t i = 0; i < kEditItems.size(); ++i) {
        if (texts.GetText(kEditItems[i]) != m_texts[i])
            return true;
    }
    CTitle& title = Title();
    if (title.GetShowMeter() != m_showMeter || title.GetShowKey() != m_showKey || title.GetShowTempo() != m_showTempo)
        return true;
    for (int sample = 0; sample < kSampleCount; ++sample) {
        const std::size_t index = static_cast<std::size_t>(sample);
        if (m_samples[index] != nullptr &&
            !m_samples[index]->GetScoreFont().LooksLike(title.GetShownItem(kSampleSlots[index].item).GetFont()))
            return true;
    }
    return false;
}

// Must cover the same fields as DiffersFromSong: one stored here but not compared there would be
// lost when it is the only change. Texts belong to the song's content, while the flags and fonts
// belong to the title in its page layout.
void CMusicScoreInfoDlg::StoreSongInfo(CSongEdit& edit) {
    CTitleTexts& texts = edit.Content().Title();
    for (std::size_t i = 0; i < kEditItems.size(); ++i)
        texts.SetText(kEditItems[i], m_texts[i]);
    CTitle& title = SongPages(edit.Song()).GetTitle();
    title.SetShowMeter(m_showMeter);
    title.SetShowKey(m_showKey);
    title.SetShowTempo(m_showTempo);
    for (int sample = 0; sample < kSampleCount; ++sample) {
        const std::size_t index = static_cast<std::size_t>(sample);
        if (m_samples[index] != nullptr)
            title.GetShownItem(kSampleSlots[index].item).SetFont(m_samples[index]->GetScoreFont());
    }
}

void CMusicScoreInfoDlg::OnFont(Sample sample) {
    CFontNameCtrl* control = m_samples[static_cast<std::size_t>(sample)];
    if (control == nullptr)
        return;
    // Changes the sample only. The song keeps its old font until Apply stores the sample's.
    ChooseSampleFont(*control, 0);
    if (sample == kTitleFont)
        FocusInitialField();
}

void CMusicScoreInfoDlg::OnApply() {
    if (Apply() != 0)
        m_services.refresh();
}

// Acts on the song at once, without storing what is typed in the controls. The edit is committed
// only when ResetLayout answers true, but the views are refreshed either way.
void CMusicScoreInfoDlg::OnResetLayout() {
    CSongEdit edit = m_document.Edit();
    if (SongPages(edit.Song()).GetTitle().ResetLayout(m_services.scene, m_services.page()))
        edit.Commit();
    m_services.refresh();
}

// A failed Apply keeps the dialog or pane open with the input in place. Cancel skips Apply
// altogether.
void CMusicScoreInfoDlg::OnCloseCmd(bool ok) {
    if (ok && Apply() == 0)
        return;
    // A pane lives on after closing, so its window is hidden and no dialog result is set. The
    // controls are not reset here and keep unapplied input until LoadSongInfo runs again.
    if (m_mode == Mode::kToolPane) {
        m_shown = false;
        window()->hide();
        return;
    }
    done(ok ? Accepted : Rejected);
}
