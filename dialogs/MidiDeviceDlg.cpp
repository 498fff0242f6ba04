/*
 * Shows the MIDI output and input devices and the name of the instrument script, and takes the
 * user's choices over on OK. OnInitDialog fills both lists and chooses the stored indexes. Import
 * and Clear change m_script, the dialog's working copy, and mark it as changed. accept moves the
 * chosen rows into the index members and hands a changed script to the settings; leaving the
 * dialog any other way does neither.
 */
#include "dialogs/MidiDeviceDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/AppPaths.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "shell/AppSettings.h"
#include "texts/LangTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

const CDialogImpl::ControlText CMidiDeviceDlg::kControlTexts[] = {
    {kInputLabelId, 659}, {kOutputLabelId, 660}, {kScriptLabelId, 661}, {kImportId, 662}, {kClearId, 663}};

namespace {

const QString kScriptFilter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");

// The devices' names, item i for device i, with the index selected when there is
// a device. A list that cannot be read is told and stays empty.
template <class DeviceList> void FillDeviceList(QListWidget& list, DeviceList& devices, int index) {
    // Emptied first, so that filling the list again does not double the names.
    list.clear();
    try {
        int position = 0;
        for (const QString& name : devices.GetNames())
            list.insertItem(position++, name);
    } catch (const std::exception&) {
        // What the sound library says is in no language of the interface.
        constexpr int kListUnreadableRow = 1393;
        // Drops names that were inserted before the exception, so the list is either complete or
        // empty.
        list.clear();
        CMidiDeviceDlg::ShowDeviceError(g_LangTexts().Row(kListUnreadableRow));
    }
    // An empty list has no row to choose. An index past the last device matches no row, and
    // TakeSelection then finds none.
    if (list.count() > 0)
        list.setCurrentRow(index);
}

// OK's rule for one list: a selection other than the index becomes the index. A
// list without a selection (an index past its devices) keeps the index.
bool TakeSelection(const QListWidget& list, int& index) {
    // With index 0, row 2 sets it to 2 and returns true; row 0 changes nothing, and neither does
    // -1, Qt's value for no current row. The index of a device that is unplugged for now is thus
    // not lost by pressing OK.
    const int selected = list.currentRow();
    if (list.count() == 0 || selected < 0 || selected == index)
        return false;
    index = selected;
    return true;
}

} // namespace

CMidiDeviceDlg::CMidiDeviceDlg(CAppSettings& settings, midi::CMidiOutputDeviceList& outputs,
                               midi::CMidiInputDeviceList& inputs, ChooseFile chooseFile, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_settings(settings), m_outputs(outputs), m_inputs(inputs),
      m_chooseFile(std::move(chooseFile)), m_script(settings.InstrumentScript()),
      m_outputList(Named(new QListWidget(this), kOutputListId)),
      m_inputList(Named(new QListWidget(this), kInputListId)),
      m_scriptNameEdit(Named(new QLineEdit(this), kScriptNameId)) {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    m_scriptNameEdit->setReadOnly(true);
    auto* import = Named(new QPushButton(this), kImportId);
    auto* clear = Named(new QPushButton(this), kClearId);
    connect(import, &QPushButton::clicked, this, &CMidiDeviceDlg::OnImport);
    connect(clear, &QPushButton::clicked, this, &CMidiDeviceDlg::OnClear);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* grid = new QGridLayout;
    grid->addWidget(Named(new QLabel(this), kInputLabelId), 0, 0, 1, 2);
    grid->addWidget(Named(new QLabel(this), kOutputLabelId), 0, 2, 1, 2);
    grid->addWidget(m_inputList, 1, 0, 1, 2);
    grid->addWidget(m_outputList, 1, 2, 1, 2);
    grid->addWidget(separator, 2, 0, 1, 4);
    grid->addWidget(Named(new QLabel(this), kScriptLabelId), 3, 0);
    grid->addWidget(m_scriptNameEdit, 3, 1, 1, 2);
    grid->addWidget(import, 3, 3);
    grid->addWidget(clear, 4, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
    resize(DialogUnitsToPixels(267, 153, fontMetrics()));
}

// Static, as FillDeviceList calls it without having a dialog object.
void CMidiDeviceDlg::ShowDeviceError(const QString& text) {
    // "设备错误!".
    constexpr int kDeviceErrorRow = 1364;
    platform::CMessageBox::Show(text, g_LangTexts().Row(kDeviceErrorRow), platform::MsgButtons::Ok,
                                platform::MsgIcon::Error);
}

void CMidiDeviceDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CMidiDeviceDlg::OnInitDialog() {
    // The lists are filled independently: if the outputs cannot be read, the box is shown and the
    // inputs are still tried.
    FillDeviceList(*m_outputList, m_outputs, m_outputIndex);
    FillDeviceList(*m_inputList, m_inputs, m_inputIndex);
    ShowScriptName();
}

void CMidiDeviceDlg::ShowScriptName() {
    // Without a loaded script the name is empty, which also clears the edit after OnClear. The
    // false sends the text from the variable to the control.
    m_scriptName = m_script.IsLoaded() ? m_script.Header(ScriptHeader::ScriptName) : QString();
    DDX_Text(*m_scriptNameEdit, m_scriptName, false);
}

void CMidiDeviceDlg::OnImport() {
    const QString folder = QString::fromStdString(platform::ProgramSubFolder(platform::kScriptsFolder).string());
    // Without a chooser function the path stays empty, which counts as a cancelled choice.
    const QString path = m_chooseFile ? m_chooseFile(this, folder, kScriptFilter) : QString();
    if (path.isEmpty())
        return;
    // Read into a fresh script: a file that cannot be read leaves the working
    // copy as it was.
    CInstrumentScript read;
    const platform::Reported<int> result = read.ReadInstrumentScript(path);
    // A value of 0 means the script was not read. The reader's own box is shown if it supplied
    // one, otherwise the general read error. The return comes before m_scriptChanged is set, so OK
    // does not store anything on account of this attempt.
    if (result.value == 0) {
        platform::CMessageBox::Show(result.box.value_or(CInstrumentScript::ReadErrorBox()));
        return;
    }
    m_script = std::move(read);
    m_scriptChanged = true;
    ShowScriptName();
}

void CMidiDeviceDlg::OnClear() {
    // Clears the working copy alone; the settings keep their script until OK.
    m_script.ClearPatchList();
    m_scriptChanged = true;
    ShowScriptName();
}

void CMidiDeviceDlg::accept() {
    TakeSelection(*m_outputList, m_outputIndex);
    // TakeSelection updates the index and tells whether it moved. For the input that answer sets
    // m_inputChanged; for the output it is not needed. Choosing the same row again does not count
    // as a change.
    if (TakeSelection(*m_inputList, m_inputIndex))
        m_inputChanged = 1;
    if (m_scriptChanged)
        m_settings.SetInstrumentScript(m_script);
    // Comes last, so the indexes and the script are in place by the time the dialog closes and its
    // caller goes on.
    CDialogImpl::accept();
}
