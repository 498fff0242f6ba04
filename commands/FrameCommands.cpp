#include "commands/FrameCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "texts/LangTexts.h"

#include <QAction>
#include <QRegularExpression>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSize>
#include <QToolBar>

#include <utility>

namespace commands {
namespace {

const QSize kButtonImageSize(16, 15);
const QSize kPreviewButtonImageSize(38, 15);
// A button without an icon shows its tip as its text.
void SetTip(QAction* action, const QString& tip) {
    action->setToolTip(tip);
    action->setIconText(tip);
}

// The item's text in the current language where the table has it; the key
// after the tab stays.
QString FrameItemText(const FrameMenuItem& item) {
    const QString resource = QString::fromUtf8(item.text);
    if (item.row < 0)
        return resource;
    const qsizetype tab = resource.indexOf(u'\t');
    return g_LangTexts().Row(item.row) + (tab < 0 ? QString() : resource.mid(tab));
}

// A tool-bar tip in the program's language. A tip without a row of its own is
// the resource's while the menu speaks the resource's language; in the other
// languages it is the command's menu text without its mnemonic, ellipsis and key.
QString TipText(const CLangTexts& texts, const CommandInfo& command) {
    if (command.tipRow >= 0 || command.row < 0 || texts.Row(command.row) == QString::fromUtf8(command.text))
        return texts.RowOr(command.tipRow, command.tip);
    QString text = texts.Row(command.row);
    text = text.left(text.indexOf(u'\t'));
    static const QRegularExpression mnemonicInBrackets(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonicInBrackets).remove(u'&');
    while (text.endsWith(u'.') || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

// The status tip of a command the program does not offer yet.
QString NotAvailableTip() {
    constexpr int kNotAvailableRow = 1384;
    return g_LangTexts().Row(kNotAvailableRow);
}

} // namespace

bool SetMenuPopupText(const QList<QMenu*>& menu, int position, const QString& text) {
    if (position < 0 || position >= menu.size())
        return false;
    menu[position]->setTitle(text);
    return true;
}

CFrameCommands::CFrameCommands(QMainWindow* frame, Dispatcher dispatch)
    : m_frame(frame), m_dispatch(std::move(dispatch)) {
    for (const CommandInfo& command : Commands())
        m_actions.emplace(command.id, MakeAction(command));
    // One row of bars below the menu bar, in this order.
    for (int bar : kFrameToolBars) {
        QToolBar* toolBar = MakeToolBar(bar, kButtonImageSize);
        m_frame->addToolBar(Qt::TopToolBarArea, toolBar);
        m_toolBars.emplace(bar, toolBar);
    }
    BuildChildMenu();
    BuildFrameMenu();
}

QAction* CFrameCommands::Action(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QToolBar* CFrameCommands::ToolBar(int bar) const {
    const auto found = m_toolBars.find(bar);
    return found == m_toolBars.end() ? nullptr : found->second;
}

QToolBar* CFrameCommands::MakePreviewBar() { return MakeToolBar(kPreviewToolBar, kPreviewButtonImageSize); }

void CFrameCommands::FitToolBars(int width) {
    int rowWidth = 0;
    for (int bar : kFrameToolBars) {
        QToolBar* toolBar = ToolBar(bar);
        if (m_frame->toolBarBreak(toolBar))
            m_frame->removeToolBarBreak(toolBar);
        const int barWidth = toolBar->sizeHint().width();
        if (rowWidth > 0 && rowWidth + barWidth > width) {
            m_frame->insertToolBarBreak(toolBar);
            rowWidth = 0;
        }
        rowWidth += barWidth;
    }
}

void CFrameCommands::InstallMenus(QMenuBar* menuBar, bool childActive) const {
    menuBar->clear();
    for (QMenu* popup : childActive ? m_childMenu : m_frameMenu)
        menuBar->addMenu(popup);
}

void CFrameCommands::ApplyMenuTexts() {
    const CLangTexts& texts = g_LangTexts();
    const auto popups = ChildMenuPopups();
    for (int position = 0; position < static_cast<int>(popups.size()); ++position) {
        SetMenuPopupText(m_childMenu, position, texts.Row(popups[static_cast<std::size_t>(position)].titleRow));
        for (int id : PopupItems(position)) {
            if (id != kSeparator)
                m_table.SetText(id, texts.Row(FindCommand(id)->row));
        }
    }
    for (const CommandInfo& command : Commands()) {
        if (command.tip)
            SetTip(Action(command.id), TipText(texts, command));
    }
    const auto framePopups = FrameMenuPopups();
    for (int position = 0; position < static_cast<int>(framePopups.size()); ++position) {
        const FramePopup& framePopup = framePopups[static_cast<std::size_t>(position)];
        QMenu* popup = m_frameMenu[position];
        popup->setTitle(texts.RowOr(framePopup.titleRow, framePopup.title));
        // The popup holds one action per item, separators included.
        for (std::size_t i = 0; i < framePopup.items.size(); ++i) {
            if (framePopup.items[i].id != kSeparator)
                popup->actions()[static_cast<qsizetype>(i)]->setText(FrameItemText(framePopup.items[i]));
        }
    }
    ShowAvailabilityTips();
}

void CFrameCommands::SetAvailability(const std::function<bool(int id)>& available) {
    for (int id : CUpdateUiTable::EntryIds())
        m_table.SetAvailable(id, available(id));
    ShowAvailabilityTips();
}

void CFrameCommands::ShowAvailabilityTips() {
    const QString notAvailable = NotAvailableTip();
    const auto showTip = [&](QAction* action, int id) {
        action->setStatusTip(m_table.IsAvailable(id) ? QString() : notAvailable);
    };
    for (const auto& [id, action] : m_actions)
        showTip(action, id);
    for (const QMenu* popup : m_frameMenu) {
        for (QAction* item : popup->actions()) {
            if (!item->isSeparator())
                showTip(item, item->data().toInt());
        }
    }
}

QAction* CFrameCommands::MakeAction(const CommandInfo& command) {
    auto* action = new QAction(ResourceText(command), m_frame);
    action->setCheckable(command.checkable);
    if (command.key) {
        action->setShortcut(QKeySequence(QString::fromLatin1(command.key)));
        // The keys also work while one of the frame's modeless tool windows is
        // active; the main window is blocked, and so are they, under a modal dialog.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (command.tip)
        SetTip(action, TipText(g_LangTexts(), command));
    if (command.icon)
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(command.icon)));
    ConnectToDispatcher(action, command.id);
    m_table.Register(command.id, action);
    // Its keys work whichever menu the bar shows.
    m_frame->addAction(action);
    return action;
}

void CFrameCommands::ConnectToDispatcher(QAction* action, int id) {
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { m_dispatch(id); });
}

QMenu* CFrameCommands::MakePopup(const QString& title, CUpdateUiTable::MenuTexts texts) {
    auto* popup = new QMenu(title, m_frame);
    connect(popup, &QMenu::aboutToShow, this, [this, popup, texts] { m_table.ApplyToMenu(popup, texts); });
    return popup;
}

void CFrameCommands::AddActions(QWidget* target, std::span<const int> ids) const {
    for (int id : ids) {
        if (id != kSeparator) {
            target->addAction(m_actions.at(id));
            continue;
        }
        auto* separator = new QAction(target);
        separator->setSeparator(true);
        target->addAction(separator);
    }
}

QToolBar* CFrameCommands::MakeToolBar(int bar, const QSize& iconSize) {
    auto* toolBar = new QToolBar(m_frame);
    toolBar->setObjectName(QStringLiteral("ToolBar%1").arg(bar));
    toolBar->setIconSize(iconSize);
    AddActions(toolBar, ToolBarButtons(bar));
    return toolBar;
}

void CFrameCommands::BuildChildMenu() {
    const auto popups = ChildMenuPopups();
    for (int position = 0; position < static_cast<int>(popups.size()); ++position) {
        QMenu* popup = MakePopup(QString::fromUtf8(popups[static_cast<std::size_t>(position)].title),
                                 CUpdateUiTable::MenuTexts::kApply);
        AddActions(popup, PopupItems(position));
        m_childMenu.append(popup);
    }
}

void CFrameCommands::BuildFrameMenu() {
    for (const FramePopup& framePopup : FrameMenuPopups()) {
        QMenu* popup = MakePopup(QString::fromUtf8(framePopup.title), CUpdateUiTable::MenuTexts::kKeep);
        for (const FrameMenuItem& item : framePopup.items) {
            if (item.id == kSeparator) {
                popup->addSeparator();
                continue;
            }
            // Items of their own, with their resource texts until the texts of the
            // language are applied; the keys belong to the command's one action.
            QAction* action = popup->addAction(QString::fromUtf8(item.text));
            action->setCheckable(FindCommand(item.id)->checkable);
            ConnectToDispatcher(action, item.id);
        }
        m_frameMenu.append(popup);
    }
}

} // namespace commands
