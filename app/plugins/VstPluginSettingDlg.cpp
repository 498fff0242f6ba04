#include "app/plugins/VstPluginSettingDlg.h"

#include "audio/PluginScan.h"
#include "audio/VstManager.h"
#include "dialogs/ProgressDlg.h"
#include "platform/WorkerThread.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <array>
#include <vector>

const CDialogImpl::ControlText CVstPluginSettingDlg::kControlTexts[] = {
    {kFoldersLabel, kFoldersRow}, {kAdd, kAddRow},             {kDelete, kDeleteRow},
    {kUpdate, kUpdateRow},        {kAutoCheck, kAutoCheckRow}, {kPluginsLabel, kPluginsRow},
};

namespace {

// The scan of the folders on a thread of its own; it touches nothing of the engine.
class CScanWorker : public CThread {
public:
    CScanWorker(std::vector<QString> folders, PluginProbeFunction probe)
        : CThread(1), m_folders(std::move(folders)), m_probe(std::move(probe)) {}
    ~CScanWorker() override { Wait(-1); }
    PluginLists TakeFound() { return std::move(m_found); }

protected:
    int Run() override {
        m_found = ScanPluginFolders(m_folders, m_probe);
        return 0;
    }

private:
    const std::vector<QString> m_folders;
    const PluginProbeFunction m_probe;
    PluginLists m_found;
};

} // namespace

CVstPluginSettingDlg::CVstPluginSettingDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)),
      m_folders(Named(Placed(new QListWidget(this), 8, 26, 420, 90), kFolders)),
      m_plugins(Named(Placed(new QTreeWidget(this), 8, 176, 460, 200), kPlugins)),
      m_autoCheck(Named(Placed(new QCheckBox(this), 8, 122, 300, 20), kAutoCheck)) {
    Named(Placed(new QLabel(this), 8, 6, 300, 18), kFoldersLabel);
    Named(Placed(new QLabel(this), 8, 156, 400, 18), kPluginsLabel);
    auto* line = Placed(new QFrame(this), 8, 148, 460, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* add = Named(Placed(new QPushButton(this), 434, 26, 80, 24), kAdd);
    auto* remove = Named(Placed(new QPushButton(this), 434, 56, 80, 24), kDelete);
    auto* update = Named(Placed(new QPushButton(this), 434, 86, 80, 24), kUpdate);
    auto* close = Named(Placed(new QPushButton(this), 434, 386, 80, 24), kCloseId);
    close->setDefault(true);
    m_plugins->setRootIsDecorated(false);
    m_plugins->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plugins->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plugins->setColumnCount(3);
    resize(DialogUnitsToPixels(319, 246, fontMetrics()));
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_autoCheck, &QCheckBox::clicked, this, [this] { OnAutoCheckClicked(); });
}

void CVstPluginSettingDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    if (auto* close = Control<QPushButton>(kCloseId))
        SetCommonText(*close, kCloseButton);
    const CLangTexts& table = g_LangTexts();
    m_plugins->setHeaderLabels({table.Row(kNameColumnRow), table.Row(kTypeColumnRow), table.Row(kPathColumnRow)});
}

void CVstPluginSettingDlg::OnInitDialog() {
    const std::array<int, 3> widths{kNameWidth, kTypeWidth, kPathWidth};
    for (int column = 0; column < 3; ++column)
        m_plugins->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    if (m_services.engine != nullptr) {
        m_services.engine->FillFolderList(*m_folders);
        if (m_services.engine->InstrumentList().empty())
            m_services.engine->RescanPlugins();
    }
    FillPluginList();
    ShowAutoCheck();
}

QString CVstPluginSettingDlg::TypeText(int type) const {
    const int row = type == VstPluginInfo::kInstrument ? kInstrumentTypeRow
                    : type == VstPluginInfo::kEffect   ? kEffectTypeRow
                                                       : kInvalidTypeRow;
    return g_LangTexts().Row(row);
}

void CVstPluginSettingDlg::FillPluginList() {
    m_plugins->clear();
    if (m_services.engine == nullptr)
        return;
    CVstManager& engine = *m_services.engine;
    // Each list is inserted from the top, the effects first: the instruments
    // end above them.
    for (const std::vector<VstPluginInfo>* list : {&engine.EffectList(), &engine.InstrumentList()}) {
        for (std::size_t k = 0; k < list->size(); ++k) {
            const VstPluginInfo& info = (*list)[k];
            auto* row = new QTreeWidgetItem(
                {QString::asprintf("%02d: ", static_cast<int>(k + 1)) + info.pluginname, TypeText(info.plugintype),
                 info.pathname});
            m_plugins->insertTopLevelItem(static_cast<int>(k), row);
        }
    }
    engine.FillPluginSelectors();
}

void CVstPluginSettingDlg::ShowAutoCheck() {
    int value = m_services.autoCheck ? m_services.autoCheck() : 0;
    if (value < 0 || value > 2) {
        value = 0;
        if (m_services.saveAutoCheck)
            m_services.saveAutoCheck(0);
    }
    m_autoCheck->setChecked(value != 0);
}

void CVstPluginSettingDlg::OnAdd() {
    if (m_services.engine == nullptr || !m_services.chooseFolder)
        return;
    const QString folder = m_services.chooseFolder(this);
    if (folder.isEmpty() || !m_services.engine->AddPluginFolder(folder))
        return;
    m_services.engine->FillFolderList(*m_folders);
    ShowAutoCheck();
}

void CVstPluginSettingDlg::OnDelete() {
    const QListWidgetItem* selected = m_folders->currentItem();
    if (m_services.engine == nullptr || selected == nullptr || !selected->isSelected())
        return;
    if (m_services.engine->RemovePluginFolder(selected->text()) == 0)
        return;
    m_services.engine->FillFolderList(*m_folders);
    ShowAutoCheck();
}

void CVstPluginSettingDlg::OnUpdate() {
    if (m_services.engine == nullptr)
        return;
    CVstManager& engine = *m_services.engine;
    engine.RemoveScannedPlugins();
    {
        CScanWorker worker(engine.GetPluginFolders(), engine.GetProbe());
        CProgressDlg progress;
        progress.Create(this);
        progress.WaitFor(worker);
        engine.AddScannedLists(worker.TakeFound());
    }
    FillPluginList();
    ShowAutoCheck();
    engine.SavePluginFolders();
    engine.SavePluginList();
}

void CVstPluginSettingDlg::OnAutoCheckClicked() {
    if (m_services.saveAutoCheck)
        m_services.saveAutoCheck(m_autoCheck->isChecked() ? 1 : 0);
}

void CVstStParamCtrl::SetSampleFont(const QFont& font, bool sample) {
    SetFont(font, false);
    m_text = sample ? QStringLiteral("1234567") : font.family();
    RepaintAll();
}

void CVstStParamCtrl::OnDrawForeground(QPainter& /*painter*/) {}

void CVstStParamCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
