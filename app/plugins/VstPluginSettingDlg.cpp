/*
 * Lets the user keep the list of plug-in folders and shows the plug-ins found in them. The long
 * work, waiting for the start-up listing and scanning the folders, runs on worker threads while a
 * progress window waits for them; the results enter the engine's catalogue on the dialog's own
 * thread. A scan runs when the dialog opens without any instrument listed, and on Update. The
 * start-up listing has to be finished before a scan's lists are added.
 */
#include "app/plugins/VstPluginSettingDlg.h"

#include "audio/PluginScan.h"
#include "audio/VstManager.h"
#include "dialogs/ProgressDlg.h"
#include "platform/PathUtils.h"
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
#include <cstddef>
#include <functional>
#include <vector>

const CDialogImpl::ControlText CVstPluginSettingDlg::kControlTexts[] = {
    {kFoldersLabel, kFoldersRow}, {kAdd, kAddRow},             {kDelete, kDeleteRow},
    {kUpdate, kUpdateRow},        {kAutoCheck, kAutoCheckRow}, {kPluginsLabel, kPluginsRow},
};

namespace {

// The engine's scan job on a thread of its own; it touches nothing of the
// engine. Its progress goes to the progress window.
class CScanWorker : public CThread {
public:
    CScanWorker(CPluginCatalog::FolderScanJob scan, std::function<void(int)> progress)
        : CThread(1), m_scan(std::move(scan)), m_progress(std::move(progress)) {}
    // The wait has to be in this destructor: by the time the base class's runs, the members that
    // Run uses are gone.
    ~CScanWorker() override { Wait(-1); }
    // Moves the lists out, so it is good for one call, after the thread has ended.
    PluginLists TakeFound() { return std::move(m_found); }

protected:
    int Run() override {
        // The progress function is called off the dialog's thread, so it has to be one that allows
        // this.
        m_found = m_scan(nullptr, [this](std::size_t done, std::size_t planned) {
            // With nothing planned there is no share to tell, and the division would be by zero.
            // The product comes before the division: 3 of 12 gives a quarter of the range, where 3
            // / 12 first would give 0.
            if (planned != 0)
                m_progress(static_cast<int>(done * CProgressDlg::kRangeMaximum / planned));
        });
        return 0;
    }

private:
    const CPluginCatalog::FolderScanJob m_scan;
    const std::function<void(int)> m_progress;
    PluginLists m_found;
};

// Waits for the engine's start-up listing on a thread of its own.
class CListingWait : public CThread {
public:
    explicit CListingWait(CVstManager& engine) : CThread(1), m_engine(engine) {}
    ~CListingWait() override { Wait(-1); }

protected:
    int Run() override {
        // Only the waiting is done here; the dialog's thread takes the lists over afterwards, with
        // FinishPluginListing.
        m_engine.Plugins().WaitForPluginListing();
        return 0;
    }

private:
    CVstManager& m_engine;
};

// The progress window over the dialog, shown.
void ShowProgress(CProgressDlg& progress, QWidget& dialog) {
    // While the dialog is being set up it may not be on the screen yet; the progress window then
    // goes over its parent, if it has one.
    progress.Create(dialog.isVisible() || dialog.parentWidget() == nullptr ? &dialog : dialog.parentWidget());
    progress.show();
}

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
    // Wide enough for "Update Plugins" and the other languages' texts.
    auto* add = Named(Placed(new QPushButton(this), 434, 26, 110, 24), kAdd);
    auto* remove = Named(Placed(new QPushButton(this), 434, 56, 110, 24), kDelete);
    auto* update = Named(Placed(new QPushButton(this), 434, 86, 110, 24), kUpdate);
    auto* close = Named(Placed(new QPushButton(this), 434, 386, 110, 24), kCloseId);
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
    // The close button has a text shared with other dialogs and is therefore not in kControlTexts.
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
        FillFolderList();
        // Comes before the test below, because the start-up listing may still bring the
        // instruments that make a scan needless.
        FinishStartupListing();
        // Only the instruments are looked at: with effects alone in the lists, opening the dialog
        // scans.
        if (m_services.engine->InstrumentList().empty())
            ScanBehindProgress();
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

void CVstPluginSettingDlg::FillFolderList() {
    m_folders->clear();
    for (const QString& folder : m_services.engine->Plugins().GetPluginFolders())
        m_folders->addItem(folder);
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
            // The number counts from 1 within its own list: the first instrument and the first
            // effect are both "01: ".
            auto* row = new QTreeWidgetItem(
                {QString::asprintf("%02d: ", static_cast<int>(k + 1)) + info.pluginname, TypeText(info.plugintype),
                 info.pathname});
            // With effects A, B and instruments X, Y, the rows go from A, B to X, A, B and then X,
            // Y, A, B.
            m_plugins->insertTopLevelItem(static_cast<int>(k), row);
        }
    }
    // What the last scan left out, below, greyed and without a number: no
    // selector offers it.
    const CLangTexts& table = g_LangTexts();
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    for (const DroppedPlugin& library : engine.Plugins().DroppedPlugins()) {
        // Any reason other than a time-out or a crash is told as not probed.
        const int why = library.reason == kProbeTimedOut ? kTimedOutRow
                        : library.reason == kProbeCrashed ? kCrashedRow
                                                          : kNotProbedRow;
        auto* row = new QTreeWidgetItem({GetPathTitle(library.path), table.Row(why), library.path});
        for (int column = 0; column < 3; ++column) {
            row->setForeground(column, grey);
            row->setToolTip(column, table.Row(kLeftOutTipRow));
        }
        m_plugins->addTopLevelItem(row);
    }
    // Sent each time the list is filled with an engine present, so also when the dialog merely
    // opens.
    engine.Plugins().NotifyListsChanged();
}

// Needs an engine; the callers check for it. The progress window appears only while the listing
// still runs, but FinishPluginListing is called either way.
void CVstPluginSettingDlg::FinishStartupListing() {
    CVstManager& engine = *m_services.engine;
    if (engine.Plugins().IsListingPlugins()) {
        CListingWait wait(engine);
        CProgressDlg progress;
        ShowProgress(progress, *this);
        progress.WaitFor(wait);
    }
    engine.Plugins().FinishPluginListing();
}

void CVstPluginSettingDlg::ScanBehindProgress() {
    CVstManager& engine = *m_services.engine;
    CProgressDlg progress;
    // Declared after the progress window, whose reporter it holds: locals go in reverse order, so
    // the worker's destructor waits for the thread before the window is destroyed.
    CScanWorker worker(engine.Plugins().FolderScan(), progress.Reporter());
    ShowProgress(progress, *this);
    progress.WaitFor(worker);
    // Only after WaitFor, when the worker no longer writes its lists.
    engine.Plugins().AddScannedLists(worker.TakeFound());
}

// Settings 1 and 2 both show as checked. One outside 0 to 2, such as 3, is replaced by 0 and saved
// so at once.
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
    // An empty name means that no folder was chosen. After a folder is added only the folder list
    // is filled again; the plug-in list waits for Update.
    if (folder.isEmpty() || !m_services.engine->Plugins().AddPluginFolder(folder))
        return;
    FillFolderList();
    ShowAutoCheck();
}

void CVstPluginSettingDlg::OnDelete() {
    const QListWidgetItem* selected = m_folders->currentItem();
    // A list can have a current item that is not selected; such an item is not deleted.
    if (m_services.engine == nullptr || selected == nullptr || !selected->isSelected())
        return;
    // The folder is found by the text of its row, so FillFolderList has to show the names
    // unchanged.
    if (m_services.engine->Plugins().RemovePluginFolder(selected->text()) == 0)
        return;
    FillFolderList();
    ShowAutoCheck();
}

void CVstPluginSettingDlg::OnUpdate() {
    if (m_services.engine == nullptr)
        return;
    CVstManager& engine = *m_services.engine;
    // The start-up's lists first, so that they do not replace this scan's later.
    FinishStartupListing();
    // The earlier scan's entries go first, as the new lists are added to what the catalogue holds.
    engine.Plugins().RemoveScannedPlugins();
    ScanBehindProgress();
    FillPluginList();
    ShowAutoCheck();
    // Saved last, so that the stored list is the one of the finished scan.
    engine.Plugins().SavePluginFolders();
    engine.Plugins().SavePluginList();
}

// The signal clicked comes from the user and not from setChecked, so ShowAutoCheck does not write
// back what it shows. A click stores 0 or 1, never 2.
void CVstPluginSettingDlg::OnAutoCheckClicked() {
    if (m_services.saveAutoCheck)
        m_services.saveAutoCheck(m_autoCheck->isChecked() ? 1 : 0);
}

void CVstStParamCtrl::SetSampleFont(const QFont& font, bool sample) {
    SetFont(font, false);
    m_text = sample ? QStringLiteral("1234567") : font.family();
    // Last, when both the font and the text are the new ones.
    RepaintAll();
}

void CVstStParamCtrl::OnDrawForeground(QPainter& /*painter*/) {}

// Accepted here, so that the double click does not go on to the parent widget.
void CVstStParamCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
