/*
 * Keeps a tab bar and a stack of pages in step. A change of the current tab calls SelectPage,
 * which asks the changing callback, swaps the visible page, settles the focus and then calls the
 * changed callback. Both sides share nothing but the index, so tabs and pages must stand in the
 * same order. m_current is -1 until a first page is shown.
 */
#include "ui/DialogTabCtrl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTabBar>
#include <QVBoxLayout>

CDlgContainerCtrl::CDlgContainerCtrl(QWidget* parent) : QWidget(parent) {
    // Tab moves from the tabs into the shown page.
    setFocusPolicy(Qt::TabFocus);
}

void CDlgContainerCtrl::AddPage(QWidget* page) {
    page->setParent(this);
    page->hide();
    m_pages.push_back(page);
}

bool CDlgContainerCtrl::SelectPage(int index) {
    if (index < 0 || index >= PageCount())
        return false;
    if (index == m_current)
        return true;
    // Asked before anything is touched, so a refusal leaves page, focus and m_current as they
    // were.
    if (m_changing && !m_changing(index))
        return false;
    QWidget* old = CurrentPage();
    // Looked up before the old page is hidden, since Qt takes the focus away from a control that
    // is being hidden.
    const QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused != nullptr && isAncestorOf(focused);
    m_current = index;
    QWidget* page = CurrentPage();
    if (old != nullptr)
        old->hide();
    // No layout manages the pages, so the size is set here and again in resizeEvent.
    page->setGeometry(rect());
    page->show();
    // m_current already names the new page, so focusInEvent can pass the focus on to it.
    if (old == nullptr)
        setFocus(Qt::OtherFocusReason);
    else if (focusInside) {
        if (QWidget* first = FirstTabStop(*page))
            first->setFocus(Qt::TabFocusReason);
    }
    if (m_changed)
        m_changed(index);
    return true;
}

QSize CDlgContainerCtrl::sizeHint() const {
    QSize size;
    for (const QWidget* page : m_pages)
        size = size.expandedTo(page->sizeHint());
    return size;
}

QSize CDlgContainerCtrl::minimumSizeHint() const {
    QSize size;
    for (const QWidget* page : m_pages)
        size = size.expandedTo(page->minimumSizeHint());
    return size;
}

void CDlgContainerCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QWidget* page = CurrentPage())
        page->setGeometry(rect());
}

void CDlgContainerCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (QWidget* page = CurrentPage()) {
        if (QWidget* first = FirstTabStop(*page))
            first->setFocus(event->reason());
    }
}

QWidget* CDlgContainerCtrl::FirstTabStop(QWidget& page) {
    // The focus chain is a ring through the whole window, so the walk skips widgets outside the
    // page and ends on returning to it.
    for (QWidget* next = page.nextInFocusChain(); next != &page && next != nullptr; next = next->nextInFocusChain()) {
        if (!page.isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() && next->isVisibleTo(&page))
            return next;
    }
    return nullptr;
}

CDialogTabCtrl::CDialogTabCtrl(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    m_tabs->setDrawBase(true);
    CreateContainer();
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_container != nullptr)
            m_container->SelectPage(index);
    });
}

bool CDialogTabCtrl::CreateContainer() {
    if (m_container == nullptr) {
        m_container = new CDlgContainerCtrl(this);
        // The cast relies on the constructor having installed a QVBoxLayout before it calls this.
        static_cast<QVBoxLayout*>(layout())->addWidget(m_container, 1);
    }
    return true;
}

bool CDialogTabCtrl::AddDialogPage(int index, const QString& text, QWidget* page) {
    if (m_container == nullptr || page == nullptr || index < 0 || index > m_tabs->count())
        return false;
    // The page goes in before its tab: inserting the first tab makes it current and signals at
    // once, and SelectPage(0) must then find a page.
    m_container->AddPage(page);
    return m_tabs->insertTab(index, text) == index;
}

void CDialogTabCtrl::SetCurSel(int index) {
    // QTabBar sends no signal when the current tab is set again, so the page is asked for
    // directly.
    if (m_tabs->currentIndex() == index && m_container != nullptr)
        m_container->SelectPage(index);
    else
        m_tabs->setCurrentIndex(index);
}
