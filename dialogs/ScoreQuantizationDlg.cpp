/*
 * Lets the user pick tracks and rule switches and runs the quantizer on them. The switches live in
 * the quantizer's CTrackQuantization: ExchangeSwitches copies them into the boxes on opening and
 * after Defaults, and takes them from the boxes when OnQuantize starts. Track 0 is not listed, so
 * table row r stands for track r + 1. The song and the quantizer are held by reference and must
 * outlive the dialog.
 */
#include "dialogs/ScoreQuantizationDlg.h"

#include "dialogs/ReportList.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "shell/TrackQuantization.h"
#include "shell/ScoreQuantizer.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

const CDialogImpl::ControlText CScoreQuantizationDlg::kControlTexts[] = {
    {kSelectAll, 561},     {kClearAll, 562},      {kQuantize, 1317},     {kDefaults, 1318},
    {kSwitchIds[0], 1310}, {kSwitchIds[1], 1311}, {kSwitchIds[2], 1312}, {kSwitchIds[3], 1313},
    {kSwitchIds[4], 1314}, {kSwitchIds[5], 1315}};

namespace {

// One value per box, in the order of kSwitchIds: the first and third are on.
constexpr CTrackQuantization::QuantiseOptions kDefaultSwitches = {1, 0, 1, 0, 0, 0};

QPushButton* NamedButton(QWidget* parent, int id) { return CDialogImpl::Named(new QPushButton(parent), id); }

} // namespace

CScoreQuantizationDlg::CScoreQuantizationDlg(CMusicScore& song, CScoreQuantizer& quantizer, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_song(song), m_quantizer(quantizer),
      m_tracks(Named(new QTreeWidget(this), kTrackList)) {
    m_tracks->setColumnCount(3);
    m_tracks->setRootIsDecorated(false);
    for (int c = 0; c < 3; ++c)
        m_tracks->setColumnWidth(c, kColumnWidths[c]);
    auto* selectAll = NamedButton(this, kSelectAll);
    auto* clearAll = NamedButton(this, kClearAll);
    auto* quantize = NamedButton(this, kQuantize);
    auto* defaults = NamedButton(this, kDefaults);
    auto* ok = NamedButton(this, 1);
    ok->setDefault(true);
    connect(selectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(quantize, &QPushButton::clicked, this, &CScoreQuantizationDlg::OnQuantize);
    connect(defaults, &QPushButton::clicked, this, &CScoreQuantizationDlg::OnDefaults);
    // Closing stores nothing from the boxes; a switch changed after the last quantize run is
    // forgotten.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(selectAll);
    listButtons->addWidget(clearAll);
    listButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_tracks);
    left->addLayout(listButtons);
    auto* right = new QVBoxLayout;
    // Box i is made with kSwitchIds[i] and later shows switch i, so the three orders must stay the
    // same.
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        m_switches[i] = Named(new QCheckBox(this), kSwitchIds[i]);
        right->addWidget(m_switches[i]);
    }
    right->addStretch(1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(defaults);
    actions->addWidget(quantize);
    actions->addWidget(ok);
    right->addLayout(actions);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

void CScoreQuantizationDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetColumnTitles(*m_tracks, kColumnTitleRows);
}

void CScoreQuantizationDlg::OnInitDialog() {
    FillTrackList();
    ExchangeSwitches(false);
}

void CScoreQuantizationDlg::FillTrackList() {
    m_tracks->clear();
    for (int t = 1; t < m_song.GetTrackCount(); ++t) {
        const midi::CMidiTrack& track = *m_song.GetTrack(t);
        // Channels are stored from 0 and shown from 1, so a stored 9 reads as 10.
        auto* row = new QTreeWidgetItem(QStringList{QStringLiteral("%1: %2").arg(t).arg(track.GetName()),
                                                    QString::number(track.GetChannel() + 1),
                                                    QString::number(m_song.GetTrackBarCount(t))});
        // A tree item shows a check box only once a check state is set, so unchecked rows need the
        // call as well. Refilling the list drops earlier ticks, and no row is ticked while track 0
        // is the current one.
        row->setCheckState(0, t == m_song.GetCurrentTrack() ? Qt::Checked : Qt::Unchecked);
        m_tracks->addTopLevelItem(row);
    }
}

std::vector<int> CScoreQuantizationDlg::GetCheckedTracks() const {
    std::vector<int> tracks;
    for (int r = 0; r < m_tracks->topLevelItemCount(); ++r) {
        // Ticked rows 0 and 2 give the tracks 1 and 3.
        if (m_tracks->topLevelItem(r)->checkState(0) == Qt::Checked)
            tracks.push_back(r + 1);
    }
    return tracks;
}

void CScoreQuantizationDlg::CheckAll(bool checked) {
    for (int r = 0; r < m_tracks->topLevelItemCount(); ++r)
        m_tracks->topLevelItem(r)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Both directions run the same loop and end by storing the switches. Loading the boxes can
// therefore change the stored state as well: a stored 5 becomes 0, while 2 is kept.
void CScoreQuantizationDlg::ExchangeSwitches(bool save) {
    CTrackQuantization& quantization = m_quantizer.Quantization();
    CTrackQuantization::QuantiseOptions switches = quantization.GetQuantiseOptions();
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        int value = switches[i];
        DDX_Check(*m_switches[i], value, save);
        // A switch the boxes cannot show is off.
        switches[i] = value >= 0 && value <= 2 ? value : 0;
    }
    quantization.SetQuantiseOptions(switches);
}

void CScoreQuantizationDlg::OnDefaults() {
    // The defaults are stored before the boxes are reloaded from them, so they hold even if the
    // dialog is closed without quantizing.
    m_quantizer.Quantization().SetQuantiseOptions(kDefaultSwitches);
    ExchangeSwitches(false);
}

void CScoreQuantizationDlg::OnQuantize() {
    using platform::CMessageBox;
    // The switches are stored ahead of the checks below, so they stay stored when no track is
    // ticked or the question is answered with No.
    ExchangeSwitches(true);
    const std::vector<int> tracks = GetCheckedTracks();
    if (tracks.empty()) {
        CMessageBox::Show(g_LangTexts().Row(kNoTrackRow), QString());
        return;
    }
    // The question appears only when TakeBackupWarning returns true; any answer but Yes ends the
    // run before Quantize is called.
    if (m_quantizer.TakeBackupWarning() &&
        CMessageBox::Show(g_LangTexts().Row(kBackupQuestionRow), g_LangTexts().Row(kQuantizeCaptionRow),
                          platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    // An exception must not leave a slot and pass through Qt's event loop, so a failure ends in a
    // message and the dialog stays open.
    try {
        m_quantizer.Quantize(tracks);
    } catch (const std::exception&) {
        CMessageBox::Show(g_LangTexts().Row(kFailedRow), QString());
    }
}
