#include "dialogs/CtlColored.h"

#include "platform/gdi/ColorRef.h"
#include "shell/UserSettings.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

CCtlColored::CCtlColored(QWidget& dialog) : m_dialog(dialog) { Repaint(); }

void CCtlColored::SetTextColor(std::uint32_t colour) {
    m_textColor = colour;
    Repaint();
}

void CCtlColored::SetBkColor(std::uint32_t colour) {
    m_bkColor = colour;
    Repaint();
}

namespace {

std::uint32_t DialogColorOver(const QWidget& dialog) {
    // Looked up when the colour is applied, not when the dialog is made: a
    // page or a progress window takes its parent after it is made.
    for (const QWidget* owner = dialog.parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        if (const auto* source = dynamic_cast<const CDialogColorSource*>(owner))
            return source->DialogColor();
    }
    return UserSettings{}.dialogColor;
}

} // namespace

void CCtlColored::ApplyDialogColor() {
    m_flags = kDialogFlags;
    m_textColor = 0;
    SetBkColor(DialogColorOver(m_dialog));
}

void CCtlColored::Repaint() {
    // Every role starts from the system's palette, so a kind whose bit is clear
    // keeps the system's colours.
    QPalette palette = QApplication::palette();
    const QColor text = ColorFromColorRef(m_textColor);
    const QColor back = ColorFromColorRef(m_bkColor);
    struct KindRoles {
        unsigned kinds;
        QPalette::ColorRole background;
        QPalette::ColorRole foreground;
    };
    // Qt paints edits and lists with the same roles, and scroll bars with the
    // buttons' roles: either bit of such a pair colours both.
    for (const KindRoles& roles : {KindRoles{kDialogBackground, QPalette::Window, QPalette::NoRole},
                                   KindRoles{kStatic, QPalette::NoRole, QPalette::WindowText},
                                   KindRoles{kEdit | kListBox, QPalette::Base, QPalette::Text},
                                   KindRoles{kButton | kScrollBar, QPalette::Button, QPalette::ButtonText}}) {
        if ((m_flags & roles.kinds) == 0)
            continue;
        if (roles.background != QPalette::NoRole)
            palette.setColor(roles.background, back);
        if (roles.foreground != QPalette::NoRole)
            palette.setColor(roles.foreground, text);
    }
    m_dialog.setPalette(palette);
    m_dialog.setAutoFillBackground((m_flags & kDialogBackground) != 0);
}
