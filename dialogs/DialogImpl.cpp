#include "dialogs/DialogImpl.h"

#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>

CDialogImpl::CDialogImpl(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), CCtlColored(static_cast<QWidget&>(*this)), m_template(dialogTemplate) {
    if (m_template.child) {
        setWindowFlags(Qt::Widget);
        // Its own background, even inside a window painted in another role.
        setBackgroundRole(QPalette::Window);
    }
    if (m_template.resizable)
        m_resize.emplace(*this, m_template.id);
}

CDialogImpl::~CDialogImpl() {
    if (m_initialised)
        EndWindow();
}

void CDialogImpl::setVisible(bool visible) {
    if (visible && !m_initialised)
        InitDialog();
    QDialog::setVisible(visible);
}

void CDialogImpl::done(int code) {
    // Enter or Escape in a pane must not take the pane away.
    if (m_template.child)
        return;
    QDialog::done(code);
    if (!m_template.keptForLife && m_initialised)
        EndWindow();
}

void CDialogImpl::keyPressEvent(QKeyEvent* event) {
    // A page of a modal dialog leaves Escape to the dialog, which closes; a
    // pane of a modeless window handles it as its own close.
    if (m_template.child && event->matches(QKeySequence::Cancel) && window() != this && window()->isModal()) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialogImpl::InitDialog() {
    m_initialised = true;
    if (!m_template.child)
        CenterWindow();
    if (m_resize) {
        if (m_template.sizeKey != nullptr)
            m_resize->LoadSize(m_template.sizeKey);
        m_resize->DlgResize_InitEx();
    }
    LoadTexts();
    ApplyDialogColor();
    OnInitDialog();
}

void CDialogImpl::EndWindow() {
    m_initialised = false;
    if (m_resize)
        m_resize->OnDestroy();
}

void CDialogImpl::SetCommonText(QAbstractButton& button, CommonButton text) {
    button.setText(g_LangTexts().Row(text));
}

void CDialogImpl::LoadControlTexts(int captionRow, std::span<const ControlText> texts) {
    setWindowTitle(g_LangTexts().Row(captionRow));
    LoadControlTexts(texts);
}

void CDialogImpl::LoadControlTexts(std::span<const ControlText> texts) {
    const CLangTexts& table = g_LangTexts();
    for (const ControlText& text : texts) {
        QWidget* control = Control<QWidget>(text.id);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(table.Row(text.row));
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(table.Row(text.row));
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            box->setTitle(table.Row(text.row));
    }
    if (auto* ok = Control<QAbstractButton>(1))
        SetCommonText(*ok, kOkButton);
    if (auto* cancel = Control<QAbstractButton>(2))
        SetCommonText(*cancel, kCancelButton);
}

QSize CDialogImpl::DialogUnitsToPixels(int width, int height, const QFontMetrics& metrics) {
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
    return {width * baseX / 4, height * metrics.height() / 8};
}

void CDialogImpl::CenterWindow() {
    const QWidget* parent = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect around = parent != nullptr ? parent->frameGeometry() : area;
    // A dialog laid out by its layout and not yet shown has no size of its own
    // yet: centring it by the default size would put it off the parent's centre.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(around.center());
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    move(placed.topLeft());
}
