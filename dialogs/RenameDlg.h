#pragma once

#include "dialogs/DialogImpl.h"
#include "ui/NamePrompt.h"

#include <QString>

class QLabel;
class QLineEdit;

// Asks for a name under a caption and a prompt the caller gives. The edited name
// is the dialog's after either ending; the caller takes it after OK only.
class CRenameDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 344;
    static constexpr int kPromptId = 2875;
    static constexpr int kNameId = 2816;

    CRenameDlg(const QString& caption, const QString& prompt, const QString& name, QWidget* parent = nullptr);

    const QString& Name() const { return m_name; }

    void accept() override;
    void reject() override;

protected:
    // The ids of a dialog made the same way from another template.
    struct Ids {
        int dialog;
        int prompt;
        int name;
    };
    CRenameDlg(const Ids& ids, const QString& caption, const QString& prompt, const QString& name, QWidget* parent);

    void LoadTexts() override;
    void OnInitDialog() override;

private:
    QString m_name;
    QString m_caption;
    QString m_prompt;
    QLabel* m_promptLabel;
    QLineEdit* m_edit;
    QAbstractButton* m_ok;
    QAbstractButton* m_cancel;
};

// Names asked through the rename dialog, run modally over the parent.
class CRenameDlgPrompt : public CNamePrompt {
public:
    std::optional<QString> AskName(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& name) override;
};
