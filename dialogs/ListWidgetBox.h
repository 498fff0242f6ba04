#pragma once

#include "library/PlayListCtrl.h"

#include <QListWidget>
#include <QSignalBlocker>

// A list box the song library fills. Filling and selecting from the program
// tell nobody: only the user's choices are selection changes.
class CListWidgetBox final : public CSongListBox {
public:
    explicit CListWidgetBox(QListWidget& list) : m_list(list) {}
    void ResetContent() override {
        const QSignalBlocker quiet(m_list);
        m_list.clear();
    }
    void AddStrings(const QStringList& texts) override {
        const QSignalBlocker quiet(m_list);
        m_list.addItems(texts);
    }
    int GetCount() const override { return m_list.count(); }
    void SetCurSel(int index) override {
        const QSignalBlocker quiet(m_list);
        m_list.setCurrentRow(index);
    }

private:
    QListWidget& m_list;
};
