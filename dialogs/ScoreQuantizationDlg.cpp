#include "dialogs/ScoreQuantizationDlg.h"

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

namespace {

constexpr int kColumnTitleRows[] = {564, 565, 566};
constexpr int kColumnWidths[] = {100, 80, 80};

constexpr const char* kSwitchTexts[] = {
    "4分音符(+-32分音符)->4分音符.",    "4分音符(+-32分音符错位)->4分音符.",    "8分音符(+-32分音符)-> 8分音符.",
    "8分音符(+-32分音符错位)-> 8分音符.", "32分音符(自动定位强制转换)-> 16分音符.", "时值不满32分音符(强制转换)-> 32分音符.",
};
constexpr CTrackQuantization::QuantiseOptions kDefaultSwitches = {1, 0, 1, 0, 0, 0};

QPushButton* Button(QWidget* parent, int id, const char* text) {
    return CDialogImpl::Named(new QPushButton(QString::fromUtf8(text), parent), id);
}

} // namespace

CScoreQuantizationDlg::CScoreQuantizationDlg(CMusicScore& song, CScoreQuantizer& quantizer, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_song(song), m_quantizer(quantizer),
      m_tracks(Named(new QTreeWidget(this), kTrackList)) {
    setWindowTitle(QStringLiteral("乐谱量化"));
    m_tracks->setColumnCount(3);
    m_tracks->setRootIsDecorated(false);
    for (int c = 0; c < 3; ++c)
        m_tracks->setColumnWidth(c, kColumnWidths[c]);
    auto* selectAll = Button(this, kSelectAll, "全部选择");
    auto* clearAll = Button(this, kClearAll, "全部清除");
    auto* quantize = Button(this, kQuantize, "量化选中轨");
    auto* defaults = Button(this, kDefaults, "默认量化选项");
    auto* ok = Button(this, 1, "确定");
    ok->setDefault(true);
    connect(selectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(quantize, &QPushButton::clicked, this, &CScoreQuantizationDlg::OnQuantize);
    connect(defaults, &QPushButton::clicked, this, &CScoreQuantizationDlg::OnDefaults);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(selectAll);
    listButtons->addWidget(clearAll);
    listButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_tracks);
    left->addLayout(listButtons);
    auto* right = new QVBoxLayout;
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        m_switches[i] = Named(new QCheckBox(QString::fromUtf8(kSwitchTexts[i]), this), kSwitchIds[i]);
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
    QStringList titles;
    for (const int row : kColumnTitleRows)
        titles << g_LangTexts().Row(row);
    m_tracks->setHeaderLabels(titles);
}

void CScoreQuantizationDlg::OnInitDialog() {
    FillTrackList();
    ExchangeSwitches(false);
}

void CScoreQuantizationDlg::FillTrackList() {
    m_tracks->clear();
    for (int t = 1; t < m_song.GetTrackCount(); ++t) {
        midi::CMidiTrack& track = *m_song.GetTrack(t);
        auto* row = new QTreeWidgetItem(QStringList{QStringLiteral("%1: %2").arg(t).arg(track.GetName()),
                                                    QString::number(track.GetChannel() + 1),
                                                    QString::number(m_song.GetTrackBarCount(t))});
        row->setCheckState(0, t == m_song.GetCurrentTrack() ? Qt::Checked : Qt::Unchecked);
        m_tracks->addTopLevelItem(row);
    }
}

std::vector<int> CScoreQuantizationDlg::GetCheckedTracks() const {
    std::vector<int> tracks;
    for (int r = 0; r < m_tracks->topLevelItemCount(); ++r) {
        if (m_tracks->topLevelItem(r)->checkState(0) == Qt::Checked)
            tracks.push_back(r + 1);
    }
    return tracks;
}

void CScoreQuantizationDlg::CheckAll(bool checked) {
    for (int r = 0; r < m_tracks->topLevelItemCount(); ++r)
        m_tracks->topLevelItem(r)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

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
    m_quantizer.Quantization().SetQuantiseOptions(kDefaultSwitches);
    ExchangeSwitches(false);
}

void CScoreQuantizationDlg::OnQuantize() {
    using platform::CMessageBox;
    ExchangeSwitches(true);
    const std::vector<int> tracks = GetCheckedTracks();
    if (tracks.empty()) {
        CMessageBox::Show(QStringLiteral("请选择列表中要量化的音轨,然后再进行量化!"), QString());
        return;
    }
    if (m_quantizer.TakeBackupWarning() &&
        CMessageBox::Show(QStringLiteral("该操作会对数据进行较大调整,请量化前做好数据备份,您现在执行该操作吗？"),
                          QStringLiteral("量化"), platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    try {
        m_quantizer.Quantize(tracks);
    } catch (const std::exception&) {
        CMessageBox::Show(QStringLiteral("量化过程出错,请打开备份文件,选择其他量化条件,然后再进行量化."), QString());
    }
}
