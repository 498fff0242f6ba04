#pragma once

#include "app/FileChooser.h"

#include <deque>

namespace nvtest {

// Answers the file dialogs with the paths queued by the test; a dialog without an
// answer is cancelled, so no test ever waits on a real dialog.
class CScriptedFileChooser : public CFileChooser {
public:
    void Queue(const QString& path) { m_answers.push_back(path); }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return Next(); }
    QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return Next(); }
    int Asked() const { return m_asked; }

private:
    QString Next() {
        ++m_asked;
        if (m_answers.empty())
            return {};
        const QString path = m_answers.front();
        m_answers.pop_front();
        return path;
    }
    std::deque<QString> m_answers;
    int m_asked = 0;
};

} // namespace nvtest
