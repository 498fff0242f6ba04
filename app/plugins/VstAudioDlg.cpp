/*
 * Lets the user pick the engine's audio output and hands the choice back as device names. Opening
 * fills the lists with what is in use, then asks the engine for its devices; the answer comes
 * through a callback and rebuilds the output and pair lists. Each later change of output starts a
 * preview and a new request for channel pairs, while OK stores the names in the dialog and sends
 * block size and channel pairs to the engine directly. m_filling holds the preview back while the
 * code itself changes the output list.
 */
#include "app/plugins/VstAudioDlg.h"

#include "audio/VstManager.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <vector>

const CDialogImpl::ControlText CVstAudioDlg::kControlTexts[] = {
    {kSoundAndAudio, kSoundAndAudioRow},
    {kDriverLabel, kDriverRow},
    {kAsioPanel, kAsioPanelRow},
};

namespace {

constexpr const char* kNoChannel = "无通道";

// False for -1, which a cleared combo box reports, and for kBlockSizeCount, the position of the
// nonstandard entry.
bool IsListedBlock(int index) { return index >= 0 && index < CEngineDeviceControl::kBlockSizeCount; }

void FillPairs(QComboBox& list, const std::vector<QString>& pairs) {
    list.clear();
    // An empty list gets one placeholder, so position 0 exists in either case and accept() reads a
    // valid index.
    if (pairs.empty())
        list.addItem(QString::fromUtf8(kNoChannel));
    for (const QString& pair : pairs)
        list.addItem(pair);
    list.setCurrentIndex(0);
}

} // namespace

CVstAudioDlg::CVstAudioDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)),
      m_outputs(Named(Placed(new QComboBox(this), 90, 14, 250, 24), kOutputs)),
      m_inputPairs(Named(Placed(new QComboBox(this), 90, 150, 160, 24), kInputPairs)),
      m_outputPairs(Named(Placed(new QComboBox(this), 90, 180, 160, 24), kOutputPairs)),
      m_blocks(Named(Placed(new QComboBox(this), 90, 210, 160, 24), kBlocks)),
      m_asioPanel(Named(Placed(new QPushButton(this), 90, 48, 160, 24), kAsioPanel)),
      m_soundAndAudio(Named(Placed(new QPushButton(this), 90, 82, 160, 24), kSoundAndAudio)) {
    Named(Placed(new QLabel(this), 10, 18, 78, 18), kDriverLabel);
    // The pair and block lists stay hidden; they are still filled and read.
    for (auto [list, label] : {std::pair{m_inputPairs, "输入端口:"}, std::pair{m_outputPairs, "输出端口:"},
                               std::pair{m_blocks, "缓存尺寸:"}}) {
        auto* hidden = Named(Placed(new QLabel(QString::fromUtf8(label), this), 10, list->y(), 78, 18), kHiddenLabel);
        hidden->hide();
        list->hide();
    }
    auto* line = Placed(new QFrame(this), 10, 116, 330, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* ok = Named(Placed(new QPushButton(this), 170, 126, 80, 24), 1);
    auto* cancel = Named(Placed(new QPushButton(this), 260, 126, 80, 24), 2);
    ok->setDefault(true);
    resize(DialogUnitsToPixels(255, 142, fontMetrics()));
    // JACK has no driver panel of its own.
    m_asioPanel->setEnabled(false);
    m_soundAndAudio->setEnabled(static_cast<bool>(m_services.openSoundSettings));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_soundAndAudio, &QPushButton::clicked, this, [this] {
        if (m_services.openSoundSettings)
            m_services.openSoundSettings();
    });
    connect(m_outputs, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnOutputChanged();
    });
    // Unlike the output handler, this one also acts during filling, so m_blockSize follows the
    // selection FillDeviceLists() makes. The nonstandard entry is skipped and leaves the size as
    // it stands.
    connect(m_blocks, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (IsListedBlock(index))
            m_blockSize = CEngineDeviceControl::kBlockSizes[static_cast<std::size_t>(index)];
    });
}

void CVstAudioDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    if (auto* ok = Control<QPushButton>(1))
        SetCommonText(*ok, kOkButton);
    if (auto* cancel = Control<QPushButton>(2))
        SetCommonText(*cancel, kCancelButton);
}

void CVstAudioDlg::OnInitDialog() {
    FillDeviceLists();
    if (m_services.engine == nullptr)
        return;
    // The devices are listed on the engine's device thread; the list shows
    // what is in use until they come.
    m_outputs->setEnabled(false);
    // The answer may come after the dialog is gone; the QPointer is null then and the listing is
    // dropped.
    m_services.engine->DeviceControl().ListDevices([dialog = QPointer<CVstAudioDlg>(this)](const CEngineDeviceControl::DeviceListing& listing) {
        if (dialog != nullptr)
            dialog->TakeListing(listing);
    });
}

QString CVstAudioDlg::DeviceNameOf(const QString& entry) const {
    // "No Driver" plays through the default wave output; empty while it is
    // not listed yet, which the engine opens all the same.
    if (entry == QString::fromLatin1(kNoDriver))
        return m_defaultWaveOutput;
    return entry;
}

// Reads the item data, not the shown text, which for the first entry changes with the language.
QString CVstAudioDlg::ChosenEntry() const { return m_outputs->currentData().toString(); }

void CVstAudioDlg::FillChannelPairs(const CEngineDeviceControl::DeviceListing& listing) {
    FillPairs(*m_inputPairs, listing.asioInputPairs);
    FillPairs(*m_outputPairs, listing.asioOutputPairs);
}

void CVstAudioDlg::FillOutputs(const CEngineDeviceControl::DeviceListing& listing) {
    // Clearing and adding change the current index, which would otherwise start a preview of each
    // passing selection.
    m_filling = true;
    m_outputs->clear();
    // Each entry keeps the engine's name as its data; only the default wave
    // output shows a text of its own.
    m_outputs->addItem(g_LangTexts().Row(kNoDriverRow), QString::fromLatin1(kNoDriver));
    const auto addDevice = [this](const QString& name) { m_outputs->addItem(name, name); };
    for (const QString& driver : listing.asioDrivers)
        addDevice(QString::fromLatin1(kAsioPrefix) + driver);
    for (const QString& output : listing.pulseOutputs)
        addDevice(QString::fromLatin1(kPulsePrefix) + output);
    // An output in use stays chosen, so that OK keeps it, listed or not.
    if (m_outputName.compare(QString::fromLatin1(kNoDriver), Qt::CaseInsensitive) != 0 &&
        CEngineDeviceControl::ParseDeviceName(m_outputName).mode != CEngineDeviceControl::kWave &&
        m_outputs->findData(m_outputName, Qt::UserRole, Qt::MatchFixedString) < 0)
        addDevice(m_outputName);
    // Searched again, since the entry may just have been added. The match ignores case, and a name
    // still not found, such as that of a wave device, falls back to position 0, "No Driver".
    const int current = m_outputs->findData(m_outputName, Qt::UserRole, Qt::MatchFixedString);
    m_outputs->setCurrentIndex(current >= 0 ? current : 0);
    m_filling = false;
}

void CVstAudioDlg::FillDeviceLists() {
    // With empty listings the output list holds "No Driver" and perhaps the output in use, and the
    // pair lists only their placeholder.
    FillOutputs({});
    FillChannelPairs({});
    m_filling = true;
    m_blocks->clear();
    // Entries are added in the order of kBlockSizes, so a list position serves directly as the
    // engine's block size index.
    for (int size : CEngineDeviceControl::kBlockSizes)
        m_blocks->addItem(QString::asprintf("%d samples    (%d b/s)", size, CEngineDeviceControl::kSampleRate / size));
    const int block = m_services.engine != nullptr ? m_services.engine->DeviceControl().GetBlockSizeIndex()
                                                   : CEngineDeviceControl::kDefaultBlockIndex;
    if (IsListedBlock(block)) {
        m_blocks->setCurrentIndex(block);
    } else {
        // A setting the list does not hold: the size the engine plays, as an
        // entry of its own that OK leaves as it is.
        m_blocks->addItem(QString::asprintf("%d samples (nonstandard)", m_services.engine->DeviceControl().GetBlockSize()));
        m_blocks->setCurrentIndex(CEngineDeviceControl::kBlockSizeCount);
        // Set by hand: the handler ignores this position, and adding the first entry has already
        // left m_blockSize at the first listed size.
        m_blockSize = m_services.engine->DeviceControl().GetBlockSize();
    }
    m_filling = false;
    EnableAsioLists();
}

void CVstAudioDlg::TakeListing(const CEngineDeviceControl::DeviceListing& listing) {
    m_defaultWaveOutput = listing.defaultWaveOutput;
    // The output list has been disabled since OnInitDialog(), so no choice of the user is lost
    // when it is rebuilt around m_outputName.
    FillOutputs(listing);
    FillChannelPairs(listing);
    m_outputs->setEnabled(true);
    m_listed = true;
    EnableAsioLists();
}

void CVstAudioDlg::EnableAsioLists() {
    // Compared without the blank of kAsioPrefix and without regard to case, so "asio:JACK" counts
    // as well.
    const bool asio = ChosenEntry().left(5).compare(QStringLiteral("ASIO:"), Qt::CaseInsensitive) == 0;
    for (QComboBox* list : {m_inputPairs, m_outputPairs, m_blocks})
        list->setEnabled(asio);
}

void CVstAudioDlg::OnOutputChanged() {
    EnableAsioLists();
    if (m_services.engine == nullptr)
        return;
    m_services.engine->DeviceControl().PreviewOutputDevice(DeviceNameOf(ChosenEntry()), m_blockSize);
    // Listed after the preview, so that the pairs are those of the output previewed.
    m_services.engine->DeviceControl().ListDevices([dialog = QPointer<CVstAudioDlg>(this)](const CEngineDeviceControl::DeviceListing& listing) {
        // Only the pairs are renewed. Rebuilding the output list here would put the selection back
        // to m_outputName, which a preview leaves unchanged.
        if (dialog != nullptr)
            dialog->FillChannelPairs(listing);
    });
}

void CVstAudioDlg::accept() {
    m_outputName = DeviceNameOf(ChosenEntry());
    // The mode comes from the resolved name: "No Driver" is parsed as the default output's name,
    // or as an empty string while no listing has come.
    const CEngineDeviceControl::DeviceMode mode = CEngineDeviceControl::ParseDeviceName(m_outputName).mode;
    const bool asio = mode == CEngineDeviceControl::kAsio;
    // The input follows the output: a JACK driver brings its own inputs; a
    // PulseAudio output keeps the input it had.
    if (m_services.engine != nullptr) {
        // Choosing "ASIO: JACK" makes that the input name too, and a wave output takes the
        // engine's default wave input.
        if (mode != CEngineDeviceControl::kDirectSound)
            m_inputName = asio ? m_outputName : m_services.engine->DeviceControl().DefaultWaveInputName();
        if (IsListedBlock(m_blocks->currentIndex()))
            m_services.engine->DeviceControl().SetBlockSizeIndex(m_blocks->currentIndex());
        // Pairs are passed counted from 1: position 0 is sent as 1, also when the placeholder is
        // all the list holds.
        if (asio)
            m_services.engine->DeviceControl().SetAsioChannelPairs(m_inputPairs->currentIndex() + 1, m_outputPairs->currentIndex() + 1);
    }
    CDialogImpl::accept();
}

void ShowAudioDeviceDialog(CVstManager& engine, QWidget* parent) {
    CVstAudioDlg::Services services;
    services.engine = &engine;
    // Without this program the function stays empty and the dialog disables its sound settings
    // button.
    const QString mixer = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    if (!mixer.isEmpty())
        services.openSoundSettings = [mixer] { QProcess::startDetached(mixer, QStringList()); };
    // The names are written back only on OK; returning false tells the engine that the dialog was
    // cancelled.
    engine.DeviceControl().ShowAudioDeviceDialog([&](QString& input, QString& output) {
        CVstAudioDlg dialog(services, parent);
        dialog.SetInputName(input);
        dialog.SetOutputName(output);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        input = dialog.GetInputName();
        output = dialog.GetOutputName();
        return true;
    });
}
