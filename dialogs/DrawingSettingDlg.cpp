/*
 * Edits one track's notation settings in a modal dialog and writes them back to the song. At
 * initialisation the track's settings go into m_values and the three font samples, and from there
 * m_values fills the controls. On the way back ReadControls moves the controls into m_values, and
 * StoreValues writes m_values and the samples' fonts to a track, so a read has to come before a
 * store. Changes to the song run inside a CSongEdit that ends with Commit. The command object
 * keeps the dialog after its run, so that the confirmed values can still be applied.
 */
#include "dialogs/DrawingSettingDlg.h"

#include "dialogs/DialogButtons.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/ScoreFont.h"
#include "render/NotationPainter.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "shell/SongDocument.h"
#include "ui/FontNameCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <initializer_list>

// OK and Cancel need no entry, since LoadControlTexts sets them itself. The name field has none
// either: it shows the track's name, which LoadControls sets.
const CDialogImpl::ControlText CDrawingSettingDlg::kControlTexts[] = {
    {kTopGapLabelId, 506},        {kNameLabelId, 507},       {kTracksGroupId, 508},
    {kSpaceAboveLabelId, 509},    {kSpaceBelowLabelId, 510}, {kLyricGroupId, 511},
    {kLyricDistanceLabelId, 512}, {kLyricRowLabelId, 513},   {kLyricFontId, 514},
    {kNoteFontId, 515},           {kSubstituteFontId, 516},  {kShowBarsId, 517},
    {kDefaultId, 518},            {kApplyToAllId, 519},      {kApplyId, 520},
    {kShowLyricsId, 521},         {kShowNotesId, 522},       {kTrackColourId, 1422},
    {kPageColourId, 1423}};

namespace {

// The defaults of "Default".
constexpr int kDefaultSpacing = 50;
constexpr int kDefaultLyricDistance = 10;
constexpr int kDefaultLyricRow = 5;
constexpr int kDefaultFontHeight = 18;

// The note font shows the digits, the other two their face names.
constexpr int kShowDigits = 1;
constexpr int kShowFace = 0;

// An edit of a spacing: a whole number, 0 or more.
QLineEdit* SpacingEdit(QWidget* parent, int id) {
    auto* edit = CDialogImpl::Named(new QLineEdit(parent), id);
    // The validator only limits typing. A field can still be left empty, which is why ReadControls
    // has to check each one.
    edit->setValidator(new QIntValidator(0, INT_MAX, edit));
    return edit;
}

// A group box of labelled fields, one a row.
struct LabelledField {
    int labelId;
    QLineEdit* edit;
};
QGroupBox* FieldGroup(QWidget* parent, int id, std::initializer_list<LabelledField> fields) {
    auto* group = CDialogImpl::Named(new QGroupBox(parent), id);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const LabelledField& field : fields) {
        grid->addWidget(CDialogImpl::Named(new QLabel(group), field.labelId), row, 0);
        // The edits come in as children of the dialog; the grid moves them under the group box.
        // Control() still finds them by id, because findChild searches nested children too.
        grid->addWidget(field.edit, row++, 1);
    }
    return group;
}

CScoreFont PlainFont(const QString& face) {
    CScoreFont font(1.0f);
    font.Describe(CScoreFont::PlainDescription(face, kDefaultFontHeight));
    return font;
}

} // namespace

// The template carries just the id, so the dialog has no size memory and initialises again for
// each modal run.
CDrawingSettingDlg::CDrawingSettingDlg(CSongDocument& document, CNotationPainter& painter, int track, bool showTopGap,
                                       QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_song(document.Song()), m_painter(painter),
      m_track(track),
      m_showTopGap(showTopGap),
      m_topGap(SpacingEdit(this, kTopGapId)), m_spaceAbove(SpacingEdit(this, kSpaceAboveId)),
      m_spaceBelow(SpacingEdit(this, kSpaceBelowId)), m_lyricDistance(SpacingEdit(this, kLyricDistanceId)),
      m_lyricRow(SpacingEdit(this, kLyricRowId)), m_nameLabel(Named(new QLabel(this), kNameId)),
      m_showLyrics(Named(new QCheckBox(this), kShowLyricsId)), m_showNotes(Named(new QCheckBox(this), kShowNotesId)),
      m_showBars(Named(new QCheckBox(this), kShowBarsId)) {
    auto* topGapLabel = Named(new QLabel(this), kTopGapLabelId);
    auto* grid = new QGridLayout;
    grid->addWidget(topGapLabel, 0, 0);
    grid->addWidget(m_topGap, 0, 1);
    grid->addWidget(Named(new QLabel(this), kNameLabelId), 1, 0);
    grid->addWidget(m_nameLabel, 1, 1);

    grid->addWidget(
        FieldGroup(this, kTracksGroupId, {{kSpaceAboveLabelId, m_spaceAbove}, {kSpaceBelowLabelId, m_spaceBelow}}), 2,
        0, 1, 2);
    grid->addWidget(
        FieldGroup(this, kLyricGroupId, {{kLyricDistanceLabelId, m_lyricDistance}, {kLyricRowLabelId, m_lyricRow}}),
        3, 0, 1, 2);

    // The font buttons, each beside the placeholder its sample takes the place of.
    const struct {
        int button;
        int sample;
        int show;
    } fonts[] = {{kLyricFontId, kLyricSampleId, kShowFace},
                 {kNoteFontId, kNoteSampleId, kShowDigits},
                 {kSubstituteFontId, kSubstituteSampleId, kShowFace}};
    // Rows 0 to 3 hold the top gap, the name and the two group boxes.
    int row = 4;
    for (const auto& font : fonts) {
        auto* button = Named(new QPushButton(this), font.button);
        auto* placeholder = Named(new QLabel(this), font.sample);
        placeholder->setMinimumSize(160, 28);
        // The lambda copies the entry, because the local table is gone by the time a button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, font] { OnFont(font.sample, font.show); });
        grid->addWidget(button, row, 0);
        grid->addWidget(placeholder, row++, 1);
    }
    grid->addWidget(m_showLyrics, row, 0);
    grid->addWidget(m_showNotes, row++, 1);
    grid->addWidget(m_showBars, row++, 0);

    const struct {
        int id;
        void (CDrawingSettingDlg::*handler)();
    } buttons[] = {{kDefaultId, &CDrawingSettingDlg::OnDefault},
                   {kApplyToAllId, &CDrawingSettingDlg::OnApplyToAll},
                   {kApplyId, &CDrawingSettingDlg::OnApply},
                   {kTrackColourId, &CDrawingSettingDlg::OnTrackColour},
                   {kPageColourId, &CDrawingSettingDlg::OnPageColour}};
    auto* commands = new QGridLayout;
    int column = 0;
    for (const auto& entry : buttons) {
        auto* button = Named(new QPushButton(this), entry.id);
        connect(button, &QPushButton::clicked, this, entry.handler);
        // Three buttons a row: the fourth, index 3, lands at row 1, column 0, so the two colour
        // buttons form the second row.
        commands->addWidget(button, column / 3, column % 3);
        ++column;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(commands);
    AddOkCancel(*this, *layout);

    // The gap field is hidden rather than left out, so LoadControls can fill it in either case;
    // ReadControls skips it when it is not offered.
    topGapLabel->setVisible(showTopGap);
    m_topGap->setVisible(showTopGap);
}

// An unknown id gives null as well, so callers test the result.
CFontNameCtrl* CDrawingSettingDlg::Sample(int id) const {
    switch (id) {
    case kLyricSampleId:
        return m_lyricSample;
    case kNoteSampleId:
        return m_noteSample;
    case kSubstituteSampleId:
        return m_substituteSample;
    default:
        return nullptr;
    }
}

void CDrawingSettingDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

// The order matters: LoadFromTrack hands the track's fonts to the samples, which must exist by
// then, and LoadControls shows the values it has just read.
void CDrawingSettingDlg::OnInitDialog() {
    CreateSamples();
    LoadFromTrack();
    LoadControls();
}

// Initialisation can run more than once, while the samples are made once. They are made together,
// so testing the first answers for all three.
void CDrawingSettingDlg::CreateSamples() {
    if (m_lyricSample != nullptr)
        return;
    const auto make = [this](int placeholder) {
        return CFontNameCtrl::MakeInPlaceOf(*this, Control<QWidget>(placeholder));
    };
    m_lyricSample = make(kLyricSampleId);
    m_noteSample = make(kNoteSampleId);
    m_substituteSample = make(kSubstituteSampleId);
}

const midi::CMidiTrack* CDrawingSettingDlg::Track() const { return m_song.GetTrack(m_track); }

// Without a track the values stay as they were, all zero on a first run. The top gap comes from
// the painter, not from the track.
void CDrawingSettingDlg::LoadFromTrack() {
    const midi::CMidiTrack* track = Track();
    if (track == nullptr)
        return;
    const midi::NotationSettings& n = track->GetNotation();
    m_name = track->GetName();
    m_values.topGap = m_painter.FirstTrackTopGap();
    m_values.spaceAbove = n.spacingAbove;
    m_values.spaceBelow = n.spacingBelow;
    m_values.lyricDistance = n.lyricDistance;
    m_values.lyricRow = n.lyricLineSpacing;
    m_values.showLyrics = n.showLyrics;
    m_values.showNotes = n.dialogSettings[0];
    m_values.showBars = track->Settings().GetShowBarLines();
    if (m_lyricSample != nullptr) {
        m_lyricSample->SetScoreFont(n.lyricFont, kShowFace);
        m_noteSample->SetScoreFont(n.noteFont, kShowDigits);
        m_substituteSample->SetScoreFont(n.substituteFont, kShowDigits);
    }
}

// A last argument of false moves a value into its control; ReadControls passes true for the other
// direction.
void CDrawingSettingDlg::LoadControls() {
    m_nameLabel->setText(m_name);
    DDX_Int(*m_topGap, m_values.topGap, false);
    DDX_Int(*m_spaceAbove, m_values.spaceAbove, false);
    DDX_Int(*m_spaceBelow, m_values.spaceBelow, false);
    DDX_Int(*m_lyricDistance, m_values.lyricDistance, false);
    DDX_Int(*m_lyricRow, m_values.lyricRow, false);
    DDX_Check(*m_showLyrics, m_values.showLyrics, false);
    DDX_Check(*m_showNotes, m_values.showNotes, false);
    DDX_Check(*m_showBars, m_values.showBars, false);
}

bool CDrawingSettingDlg::ReadControls() {
    // Reading goes into a copy, so a refused field changes nothing: if the space below reads as 40
    // and the lyric row is then empty, m_values keeps its old space below.
    Values read = m_values;
    // The chain stops at the first refused field, so the user is told of one at a time. A hidden
    // top gap is not read, as the user could not correct it.
    if (!DDX_Int(*m_spaceBelow, read.spaceBelow, true) || !DDX_Int(*m_lyricDistance, read.lyricDistance, true) ||
        !DDX_Int(*m_lyricRow, read.lyricRow, true) || (m_showTopGap && !DDX_Int(*m_topGap, read.topGap, true)) ||
        !DDX_Int(*m_spaceAbove, read.spaceAbove, true))
        return false;
    DDX_Check(*m_showLyrics, read.showLyrics, true);
    DDX_Check(*m_showNotes, read.showNotes, true);
    DDX_Check(*m_showBars, read.showBars, true);
    m_values = read;
    return true;
}

// Takes the numbers and check marks from m_values, not from the controls, so text typed since the
// last ReadControls is not included. The fonts come straight from the samples.
void CDrawingSettingDlg::StoreValues(midi::CMidiTrack& track) const {
    midi::NotationSettings& n = track.GetNotation();
    n.spacingAbove = m_values.spaceAbove;
    n.spacingBelow = m_values.spaceBelow;
    n.lyricDistance = m_values.lyricDistance;
    n.lyricLineSpacing = m_values.lyricRow;
    n.showLyrics = m_values.showLyrics;
    n.dialogSettings[0] = m_values.showNotes;
    track.Settings().SetShowBarLines(m_values.showBars);
    // Before the dialog has initialised there are no samples, and the track keeps its fonts.
    if (m_lyricSample != nullptr) {
        n.lyricFont = m_lyricSample->GetScoreFont();
        n.noteFont = m_noteSample->GetScoreFont();
        n.substituteFont = m_substituteSample->GetScoreFont();
    }
}

void CDrawingSettingDlg::ApplyToTrack(midi::CMidiTrack& track) const {
    // The gap belongs to the painter, so it changes there even though the rest goes into the given
    // track.
    if (m_showTopGap)
        m_painter.SetFirstTrackTopGap(m_values.topGap);
    StoreValues(track);
}

// A newly chosen font lives in the sample until StoreValues copies it to a track.
void CDrawingSettingDlg::OnFont(int sampleId, int showSample) {
    if (CFontNameCtrl* sample = Sample(sampleId))
        ChooseSampleFont(*sample, showSample);
}

void CDrawingSettingDlg::OnDefault() {
    // The fields and samples only: Cancel still leaves the song as it was.
    m_values.spaceAbove = kDefaultSpacing;
    m_values.spaceBelow = kDefaultSpacing;
    m_values.lyricDistance = kDefaultLyricDistance;
    m_values.lyricRow = kDefaultLyricRow;
    m_values.showLyrics = 1;
    m_values.showNotes = 1;
    if (m_showTopGap)
        m_values.topGap = m_painter.FirstTrackTopGap();
    // The bar-line box keeps what it shows now.
    DDX_Check(*m_showBars, m_values.showBars, true);
    if (m_lyricSample != nullptr) {
        m_lyricSample->SetScoreFont(PlainFont(QStringLiteral("宋体")), kShowFace);
        m_noteSample->SetScoreFont(PlainFont(CScoreFont::DefaultNumberedFace()), kShowDigits);
    }
    // Every field is written again, so typed text is lost: a space above of 80 becomes 50, and an
    // offered top gap returns to the painter's present one. The bar-line box was read just before,
    // or this would put back its older value.
    LoadControls();
}

// The fields are read before the edit is opened, so a refused field leaves no edit begun.
void CDrawingSettingDlg::OnApply() {
    if (Track() == nullptr || !ReadControls())
        return;
    CSongEdit edit = m_document.Edit();
    ApplyToTrack(*edit.Track(m_track));
    edit.Commit();
}

void CDrawingSettingDlg::OnApplyToAll() {
    if (!ReadControls())
        return;
    // One edit spans all the tracks, so a single undo takes the whole change back.
    CSongEdit edit = m_document.Edit();
    for (int i = 0; i < m_song.GetTrackCount(); ++i)
        StoreValues(*edit.Track(i));
    // Track 0 supplies the default notation after the loop; a song without tracks leaves the
    // default alone.
    if (const midi::CMidiTrack* first = m_song.GetTrack(0))
        edit.Content().SetDefaultNotationFrom(first->GetNotation());
    edit.Commit();
}

void CDrawingSettingDlg::OnTrackColour() {
    if (Track() == nullptr || m_noteSample == nullptr)
        return;
    // The colour is that of the note sample's font, so it is picked through the note font button.
    // None of the dialog's other values are stored here.
    const std::uint32_t colour = m_noteSample->GetScoreFont().GetTextColor();
    CSongEdit edit = m_document.Edit();
    midi::CMidiTrack& track = *edit.Track(m_track);
    track.Settings().SetNoteColor(colour);
    // The setting alone would leave the symbols already in the track as they are, so those from
    // tick 0 to the song's last tick are recoloured too.
    track.Symbols().SetColorInRange(0, m_song.GetLastTick(), colour);
    edit.Commit();
}

void CDrawingSettingDlg::OnPageColour() {
    if (Track() == nullptr || m_noteSample == nullptr)
        return;
    const std::uint32_t colour = m_noteSample->GetScoreFont().GetTextColor();
    CSongEdit edit = m_document.Edit();
    edit.Track(m_track, false)->Settings().SetNoteColor(colour);
    // The page records are the song's own; the undo step keeps a copy of them.
    CSongPages& pages = SongPages(edit.Song());
    // The title items, the page number's font and the symbols on each page hold their own colours,
    // so each is set in turn, all before the one Commit.
    for (CSymbolBase* item : pages.GetTitle().VisibleItems())
        item->SetColor(colour);
    pages.GetPageNumber().GetFont().SetTextColor(colour);
    for (PageSymbolList& page : pages.GetPagesUndo().GetPages()) {
        for (const std::unique_ptr<CSymbolBase>& symbol : page.symbols)
            symbol->SetColor(colour);
    }
    edit.Commit();
}

// Returning without calling the base keeps the dialog open. On success the song is still
// unchanged: m_values waits for ApplyToTrack.
void CDrawingSettingDlg::accept() {
    if (!ReadControls())
        return;
    CDialogImpl::accept();
}

// The dialog outlives exec because ApplyToTrack needs its values; the next run replaces it. A
// parent that is not a widget gives a dialog without a parent.
bool CDrawingSettingCommand::Run(QObject* parent, CSongDocument& document, int track, bool firstVisible) {
    m_dialog =
        std::make_unique<CDrawingSettingDlg>(document, m_painter, track, firstVisible, qobject_cast<QWidget*>(parent));
    return m_dialog->exec() == QDialog::Accepted;
}

// Meant for after a Run that returned true. A cancelled run leaves its dialog here as well, and
// its values would be stored just the same. Before the first run nothing happens.
void CDrawingSettingCommand::ApplyToTrack(midi::CMidiTrack& track) {
    if (m_dialog != nullptr)
        m_dialog->ApplyToTrack(track);
}
