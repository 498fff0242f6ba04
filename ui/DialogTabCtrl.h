#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QTabBar;

// The window in which the pages of a tabbed dialog live, exactly one shown at
// a time, filling it. The pages are the owning dialog's; the container only
// places and shows them. User-interface thread only.
class CDlgContainerCtrl : public QWidget {
public:
    // Asked before the shown page changes to the one at the index; false
    // refuses the change.
    using PageChanging = std::function<bool(int index)>;
    // Told after the page at the index has become the one shown.
    using PageChanged = std::function<void(int index)>;

    explicit CDlgContainerCtrl(QWidget* parent);

    // Makes the page a child of the container, appended after the others, hidden.
    void AddPage(QWidget* page);
    // Shows the page at the index and hides the one shown. An index outside
    // the pages answers false, the page already shown true without a change;
    // a refusal by the changing callback answers false. When the focus was
    // inside the container it moves to the new page's first control; with no
    // page shown before, the container takes the focus, which it hands on to
    // the page's first control.
    bool SelectPage(int index);

    void SetPageChanging(PageChanging changing) { m_changing = std::move(changing); }
    void SetPageChanged(PageChanged changed) { m_changed = std::move(changed); }

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int CurrentIndex() const { return m_current; }
    QWidget* CurrentPage() const { return m_current < 0 ? nullptr : m_pages[static_cast<std::size_t>(m_current)]; }

    // Room for the largest page, so that the window opens with every page whole.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The page's first control that takes the focus by Tab; null for none.
    static QWidget* FirstTabStop(QWidget& page);

    std::vector<QWidget*> m_pages;
    int m_current = -1;
    PageChanging m_changing;
    PageChanged m_changed;
};

// A tab bar over a page container: each tab shows its dialog page when it is
// chosen. Pages are added at the end, so that a tab's index is its page's.
// User-interface thread only.
class CDialogTabCtrl : public QWidget {
public:
    explicit CDialogTabCtrl(QWidget* parent);

    // Makes the container below the tabs when there is none yet; whether
    // there is one.
    bool CreateContainer();
    // The page becomes the container's last, hidden, and a tab with the text is
    // inserted at the index; whether the tab went in.
    bool AddDialogPage(int index, const QString& text, QWidget* page);
    // Selects the tab; the container shows its page (unless the change is refused).
    void SetCurSel(int index);

    QTabBar& Tabs() { return *m_tabs; }
    // Null before CreateContainer.
    CDlgContainerCtrl* Container() { return m_container; }

private:
    QTabBar* m_tabs;
    CDlgContainerCtrl* m_container = nullptr;
};
