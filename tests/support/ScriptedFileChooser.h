#pragma once

#include "platform/gui/FileChooser.h"

#include <deque>

namespace nvtest {

// Answers the file dialogs with the paths queued by the test; a dialog without an
// answer is cancelled, so no test ever waits on a real dialog. It keeps where the
// last dialog started, the name it proposed and its filter.
class CScriptedFileChooser : public CFileChooser {
public:
    void Queue(const QString& path) { m_answers.push_back(path); }
    QString ChooseOpenFile(QWidget*, const QString& folder, const QString& filter) override {
        m_folder = folder;
        m_filter = filter;
        m_name.clear();
        return Next();
    }
    QString ChooseSaveFile(QWidget*, const QString& folder, const QString& name, const QString& filter) override {
        m_folder = folder;
        m_filter = filter;
        m_name = name;
        return Next();
    }
    QString ChooseFolder(QWidget*, const QString& start) override {
        m_folder = start;
        m_name.clear();
        return Next();
    }
    int Asked() const { return m_asked; }
    const QString& LastFolder() const { return m_folder; }
    const QString& LastName() const { return m_name; }
    const QString& LastFilter() const { return m_filter; }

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
    QString m_folder;
    QString m_name;
    QString m_filter;
};

} // namespace nvtest
