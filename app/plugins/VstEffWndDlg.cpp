/*
 * Shows the editor of one track slot's plug-in at a time, under a band with the program list, the
 * channel line and the bank buttons. OpenSlotEditor looks the slot up through the services, keeps
 * the plug-in's handle, opens the editor in the host control and then fills the band; CloseEditor
 * takes the handle and the idle timer back. The handle tells which editor is open, while track and
 * slot tell which record the band's controls act on. The two can differ, so methods that need both
 * compare them first.
 */
#include "app/plugins/VstEffWndDlg.h"

#include "app/plugins/BankFileDialogs.h"

#include "audio/SmpEffect.h"
#include "audio/VstManager.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <exception>

CVstEffWndCtrl::CVstEffWndCtrl(QWidget* parent) : CBaseCtrl(parent) {
    // The plug-in draws into a window of the display server of its own.
    setAttribute(Qt::WA_NativeWindow);
    // Without this Qt would make each ancestor of the control a native window as well.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
}

void CVstEffWndCtrl::SetText(const QString& text) {
    m_text = text;
    RepaintForeground();
}

void CVstEffWndCtrl::OnDrawBackground(QPainter& painter) {
    CBaseCtrl::OnDrawBackground(painter);
}

void CVstEffWndCtrl::OnDrawForeground(QPainter& painter) {
    painter.setPen(QColor(0, 0, 0));
    // The point given to drawText is on the baseline, so the ascent puts the top of the text at
    // the control's top edge.
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), m_text);
}

void CVstEffWndCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

const CDialogImpl::ControlText CVstEffWndDlg::kControlTexts[] = {
    {kLabel, kLabelRow}, {kLoadBank, kLoadBankRow}, {kSaveBank, kSaveBankRow}};

CVstEffWndDlg::CVstEffWndDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)),
      m_programs(Named(new QComboBox(this), kPrograms)), m_channel(Named(new QLineEdit(this), kChannel)),
      m_loadBank(Named(new QPushButton(this), kLoadBank)), m_saveBank(Named(new QPushButton(this), kSaveBank)) {
    // The plug-in's name replaces it once an editor shows.
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    SetBkColor(kBackground);
    // Room for the label and the buttons in every language.
    Placed(Named(new QLabel(this), kLabel), 4, 6, 76, 18);
    m_programs->setGeometry(82, 4, 150, 22);
    m_channel->setReadOnly(true);
    m_channel->setGeometry(236, 4, 150, 22);
    m_loadBank->setGeometry(390, 4, 80, 22);
    m_saveBank->setGeometry(474, 4, 80, 22);
    m_host = new CVstEffWndCtrl(this);
    m_host->setGeometry(0, kBandHeight, 20, 20);
    const QSize start = DialogUnitsToPixels(236, 102, fontMetrics());
    // BandWidth reads the save button's geometry, so this has to follow the setGeometry calls
    // above.
    setMinimumWidth(BandWidth());
    resize(std::max(start.width(), BandWidth()), start.height());
    m_idle.setInterval(kIdlePeriodMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { OnIdleTimer(); });
    // The signal activated comes from a user's choice only. Filling the list or setting its index
    // in code therefore never sets or stores a program.
    connect(m_programs, &QComboBox::activated, this, [this](int position) { OnProgramChosen(position); });
    connect(m_loadBank, &QPushButton::clicked, this, [this] { RunBankDialog(false); });
    connect(m_saveBank, &QPushButton::clicked, this, [this] { RunBankDialog(true); });
}

// The editor closes while the host control still exists, since child widgets go later, in the
// QWidget destructor. With an editor open, the engine must still be alive here.
CVstEffWndDlg::~CVstEffWndDlg() { CloseEditor(); }

void CVstEffWndDlg::SetEngine(CVstManager* engine) {
    // Before the pointer changes: the open editor's handle can be resolved only by the engine that
    // gave it.
    CloseEditor();
    m_services.engine = engine;
}

void CVstEffWndDlg::LoadTexts() { LoadControlTexts(kControlTexts); }

void CVstEffWndDlg::ApplyUiTexts() {
    LoadTexts();
    const PluginSlot* place = ShownSlotRecord();
    // Past this point the open editor must still be the one of the shown slot; otherwise only the
    // label and the buttons change their language.
    if (!m_editor.IsSet() || m_services.engine == nullptr || place == nullptr || place->effect != m_editor)
        return;
    window()->setWindowTitle(m_title);
    // ShowPrograms fills the list anew and selects its first entry, so the position is kept here
    // and put back afterwards.
    const int program = m_programs->currentIndex();
    ShowPrograms(*m_services.engine, place->loadedIndex);
    if (m_programs->isEnabled())
        m_programs->setCurrentIndex(program);
    m_channel->setText(m_channelText);
}

void CVstEffWndDlg::OnInitDialog() {
    if (m_programs->count() == 0) {
        m_programs->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        m_programs->setCurrentIndex(0);
    }
    m_channel->setText(m_channelText);
}

// QRect::right() is x + width - 1: the save button at 474, 80 wide, gives 553, and the band is 558
// wide.
int CVstEffWndDlg::BandWidth() const { return m_saveBank->geometry().right() + 5; }

bool CVstEffWndDlg::CanEmbed() const {
    if (m_services.canEmbed)
        return m_services.canEmbed();
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The record is looked up anew for each use and not kept, as the song may change between two
// calls. Null without a track, or with a slot outside the track's range.
const PluginSlot* CVstEffWndDlg::ShownSlotRecord() const {
    const CTrackPluginSlots* places = m_services.trackSlots ? m_services.trackSlots(m_track) : nullptr;
    if (places == nullptr || m_slot < 0 || m_slot >= static_cast<int>(places->GetSlots().size()))
        return nullptr;
    return &places->GetSlot(m_slot);
}

void CVstEffWndDlg::RunBankDialog(bool save) {
    const PluginSlot* place = ShownSlotRecord();
    if (place == nullptr || m_services.engine == nullptr || m_services.bankFiles == nullptr)
        return;
    // The bank buttons go by the slot's loaded index and not by the editor's handle, so they need
    // no open editor.
    CSmpEffect* plugin = m_services.engine->PluginAt(place->loadedIndex);
    const BankOutcome outcome = save ? SaveBankFileDialog(plugin, *m_services.bankFiles, this)
                                     : LoadBankFileDialog(plugin, *m_services.bankFiles, this);
    const platform::MessageBoxRequest box = BankOutcomeMessage(outcome);
    if (!box.text.isEmpty())
        platform::CMessageBox::Show(box);
}

CSmpEffect* CVstEffWndDlg::EditorPlugin() const {
    return m_services.engine == nullptr ? nullptr : m_services.engine->ResolvePlugin(m_editor);
}

// With show non-zero closeEditor is not looked at, and the window appears even when OpenSlotEditor
// finds nothing to show.
void CVstEffWndDlg::ShowPluginWindow(int track, int slot, int show, int closeEditor) {
    QWidget* frame = window();
    if (show != 0) {
        OpenSlotEditor(track, slot);
        frame->show();
        frame->raise();
        return;
    }
    if (closeEditor != 0)
        CloseEditor();
    frame->hide();
}

int CVstEffWndDlg::OpenSlotEditor(int track, int slot) {
    if (m_services.engine == nullptr || !m_services.trackSlots || m_services.trackSlots(track) == nullptr)
        return 0;
    CVstManager& engine = *m_services.engine;
    // Another track closes the editor at once. Another slot of the same track closes it only when
    // its own plug-in is ready to open; if that slot is empty, the old editor stays open while
    // m_slot already names the new one.
    if (m_track >= 0 && m_track != track)
        CloseEditor();
    m_track = track;
    m_slot = slot;
    try {
        const PluginSlot& place = m_services.trackSlots(track)->GetSlot(slot);
        // Slot 0 holds the track's instrument, the others its effects; listIndex counts in the
        // list chosen here.
        const std::vector<VstPluginInfo>& list = slot == 0 ? engine.InstrumentList() : engine.EffectList();
        if (place.listIndex == -1 || place.loadedIndex == -1 || list.empty())
            return 0;
        const QString title = list.at(static_cast<std::size_t>(place.listIndex)).pluginname;
        CSmpEffect* plugin = engine.ResolvePlugin(place.effect);
        if (plugin == nullptr || !plugin->IsLoaded())
            return 0;
        // The same plug-in again: its editor is neither closed nor opened a second time, and the
        // program list stays as it is.
        if (m_editor.IsSet() && m_editor == place.effect)
            return 1;
        // Must come before m_editor takes the new handle, because CloseEditor closes whatever
        // m_editor names.
        CloseEditor();
        m_editor = place.effect;
        m_title = title;
        window()->setWindowTitle(m_title);
        m_idle.start();
        m_host->setGeometry(0, kBandHeight, 20, 20);
        OpenEditor(*plugin);
        ShowPrograms(engine, place.loadedIndex);
        // Opening the editor also sets the slot's stored program in the plug-in, so that the sound
        // and the list agree.
        engine.SetEffectProgram(place.loadedIndex, place.program);
        if (m_programs->isEnabled())
            m_programs->setCurrentIndex(place.program);
        m_channel->setText(m_channelText);
    } catch (const std::exception&) {
        // A slot or list entry out of range: the window keeps what it showed.
    }
    return 1;
}

// Fills the list and composes the channel text, but leaves it to the caller to put that text into
// the field. Channel 0 reads as 1.
void CVstEffWndDlg::ShowPrograms(CVstManager& engine, int loadedIndex) {
    const std::vector<QString> names = engine.ListPrograms(loadedIndex);
    const int channel = m_services.currentChannel ? m_services.currentChannel() : 0;
    m_channelText = g_LangTexts().Row(kChannelRow).arg(channel + 1);
    m_programs->clear();
    if (names.empty())
        m_programs->addItem(g_LangTexts().Row(kNoProgramsRow));
    for (const QString& name : names)
        m_programs->addItem(name);
    // A disabled list means that its one entry is the "no programs" text. Other methods test
    // isEnabled before they select a program.
    m_programs->setEnabled(!names.empty());
    m_programs->setCurrentIndex(0);
}

void CVstEffWndDlg::OpenEditor(CSmpEffect& plugin) {
    m_embedded = false;
    // Without a window of the display server a plug-in has nothing to draw in.
    if (!CanEmbed())
        return;
    const WId parent = m_host->winId();
    // The host's window id travels in the pointer argument. The editor is opened before its
    // rectangle is asked for.
    plugin.Dispatcher(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    m_embedded = true;
    vst2::ERect* rect = nullptr;
    // The plug-in answers with a pointer to a rectangle of its own. If it leaves the pointer null,
    // the host keeps its 20 by 20 size.
    plugin.Dispatcher(vst2::effEditGetRect, 0, 0, &rect);
    if (rect != nullptr)
        SetPluginSize(std::max(rect->right - rect->left, kMinEditorWidth),
                      std::max(rect->bottom - rect->top, kMinEditorHeight));
}

void CVstEffWndDlg::SetPluginSize(int width, int height) {
    m_host->resize(width, height);
    // The pane's client area is the editor and the band above it; the frame of
    // the window around it is the window system's.
    // Never narrower than the band, whose controls would be cut off.
    const int paneWidth = std::max(width, BandWidth());
    // The minimum goes first, since resize is held to it and a smaller editor could not shrink the
    // pane. An editor of 150 by 300 comes here as 200 by 300 and makes the pane 558 by 330.
    setMinimumSize(paneWidth, height + kBandHeight);
    resize(paneWidth, height + kBandHeight);
    if (window() != this)
        window()->adjustSize();
}

int CVstEffWndDlg::CloseEditor() {
    if (!m_editor.IsSet())
        return 0;
    m_idle.stop();
    CSmpEffect* plugin = EditorPlugin();
    // The close call goes only to a plug-in that is still loaded and was sent the open call. The
    // state below is cleared in any case; track and slot stay.
    if (plugin != nullptr && plugin->IsLoaded() && m_embedded)
        plugin->Dispatcher(vst2::effEditClose);
    m_editor = {};
    m_embedded = false;
    return 1;
}

void CVstEffWndDlg::OnIdleTimer() {
    CSmpEffect* plugin = EditorPlugin();
    if (plugin == nullptr || !plugin->IsLoaded() || !m_embedded)
        return;
    try {
        plugin->Dispatcher(vst2::effEditIdle);
    } catch (...) {
        // An idle call that fails is skipped; the next one comes.
    }
}

void CVstEffWndDlg::OnProgramChosen(int position) {
    const PluginSlot* place = ShownSlotRecord();
    if (place == nullptr || m_services.engine == nullptr)
        return;
    // Only a program the engine accepted is stored in the song.
    if (m_services.engine->SetEffectProgram(place->loadedIndex, position) && m_services.storeProgram)
        m_services.storeProgram(m_track, m_slot, position);
}

void CVstEffWndDlg::ShowSlotProgram() {
    const PluginSlot* place = ShownSlotRecord();
    if (place == nullptr || !m_editor.IsSet() || place->effect != m_editor)
        return;
    // A stored program beyond the end of the list leaves the selection as it was.
    if (m_programs->isEnabled() && place->program < m_programs->count())
        m_programs->setCurrentIndex(place->program);
}

void CVstEffWndDlg::reject() { window()->hide(); }

void CVstEffWndDlg::accept() { window()->hide(); }
