/*
 * Builds the keyboard-input settings form in code and moves its values between the controls and a
 * working copy. Values flow from the caller's settings into the working copy and on to the
 * controls at dialog start, and back the same way on OK. The caller's settings are written in one
 * place, accept(), so leaving the dialog any other way does not touch them.
 */
#include "dialogs/KeybordInputSettingDlg.h"

#include "dialogs/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The digits the candidates read as the octave marks "," and "'".
const char* const kLowOctaveKeysText = "8  ,";
const char* const kHighOctaveKeysText = "9  '";

// The text is decoded as UTF-8 and the field belongs to the parent, so the caller only has to
// place it in a layout.
QLineEdit* ReadOnlyText(QWidget& parent, int id, const char* text) {
    auto* edit = CDialogImpl::Named(new QLineEdit(QString::fromUtf8(text), &parent), id);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

CKeybordInputSettingDlg::CKeybordInputSettingDlg(KeybordInputSettings& settings, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_settings(settings), m_working(settings) {
    BuildControls();
}

void CKeybordInputSettingDlg::BuildControls() {
    setWindowTitle(QStringLiteral("键盘输入设置"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_keyboardSize = Named(new QComboBox(this), kKeyboardSize);
    // Items go in by array order, so an item's position is the stored size index: index 1, the
    // default, shows "61".
    for (const char* size : kKeyboardSizes)
        m_keyboardSize->addItem(QString::fromLatin1(size));
    fields->addRow(QStringLiteral("MIDI键盘键数："), m_keyboardSize);
    fields->addRow(QStringLiteral("低八度替代字符："), ReadOnlyText(*this, kLowOctaveKeys, kLowOctaveKeysText));
    fields->addRow(QStringLiteral("高八度替代字符："), ReadOnlyText(*this, kHighOctaveKeys, kHighOctaveKeysText));
    layout->addLayout(fields);

    m_showPiano = Named(new QCheckBox(QStringLiteral("显示键盘"), this), kShowPiano);
    m_showHints = Named(new QCheckBox(QStringLiteral("显示提示"), this), kShowHints);
    m_selectAfterSpace = Named(new QCheckBox(QStringLiteral("空格后选择"), this), kSelectAfterSpace);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_showPiano);
    checks->addWidget(m_showHints);
    checks->addWidget(m_selectAfterSpace);
    layout->addLayout(checks);

    auto* group = Named(new QGroupBox(QStringLiteral("输入音符方式"), this), kChoiceGroup);
    auto* modes = new QHBoxLayout(group);
    // The array order is the stored choiceMode: 0 is the single click, 1 the double click. Both
    // buttons have the group box as parent, which makes Qt keep them mutually exclusive.
    m_choiceModes = {Named(new QRadioButton(QStringLiteral("单击输入"), group), kSingleClick),
                     Named(new QRadioButton(QStringLiteral("双击输入"), group), kDoubleClick)};
    for (QAbstractButton* mode : m_choiceModes)
        modes->addWidget(mode);
    layout->addWidget(group);
    AddOkCancel(*this, *layout);
}

void CKeybordInputSettingDlg::OnInitDialog() {
    // Taken afresh, so values left in the working copy by an earlier round do not reach the
    // controls.
    m_working = m_settings;
    ExchangeControls(false);
}

void CKeybordInputSettingDlg::ExchangeControls(bool save) {
    if (save)
        m_working.keyboardSizeIndex = m_keyboardSize->currentIndex();
    else
        m_keyboardSize->setCurrentIndex(m_working.keyboardSizeIndex);
    DDX_Check(*m_showPiano, m_working.showPiano, save);
    DDX_Check(*m_showHints, m_working.showHints, save);
    DDX_Check(*m_selectAfterSpace, m_working.selectAfterSpace, save);
    DDX_Radio(m_choiceModes, m_working.choiceMode, save);
}

void CKeybordInputSettingDlg::accept() {
    // The controls must be read before the copy, otherwise the caller would get back the values
    // the dialog opened with.
    ExchangeControls(true);
    m_settings = m_working;
    CDialogImpl::accept();
}
