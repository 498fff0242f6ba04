/*
 * Takes a stopped capture from its temporary file to a place the user picks. AfterStop drops stops
 * that captured nothing, reports an incomplete write and then hands over to SaveAs, which ends
 * with the first save tried or a cancel. Refusing to replace an existing file leads back to the
 * chooser, while a failed save ends the loop with false.
 */
#include "app/FrameKaraokeSave.h"

#include "platform/MessageBox.h"
#include "platform/gui/FileChooser.h"
#include "texts/LangTexts.h"

#include <QWidget>

#include <filesystem>
#include <system_error>

namespace {

// window() climbs to the top-level widget, so a child widget as parent gives the same caption.
// Without a parent the caption is empty.
QString MainTitle(QWidget* parent) { return parent != nullptr ? parent->window()->windowTitle() : QString(); }

} // namespace

CCaptureSavePrompt::CCaptureSavePrompt(CMp3Recorder& recorder, CFileChooser& chooser, const CLangTexts& texts)
    : m_recorder(recorder), m_chooser(chooser), m_texts(texts) {}

void CCaptureSavePrompt::AfterStop(const CMp3Recorder::Stopped& stopped, QWidget* parent) {
    if (!stopped.captured)
        return;
    // An incomplete capture is still offered for saving afterwards. The box names the temporary
    // file, so the user knows where the captured part is.
    if (!stopped.written) {
        platform::CMessageBox::Show(m_texts.Row(kSaveErrorRow) + QLatin1Char('\n') +
                                        QString::fromStdString(m_recorder.GetTemporaryFile().string()),
                                    MainTitle(parent), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
    SaveAs(parent);
}

bool CCaptureSavePrompt::SaveAs(QWidget* parent) {
    // Without a temporary file there is nothing to save, so the user is not asked for a name.
    if (m_recorder.GetTemporaryFile().empty())
        return false;
    const QString caption = MainTitle(parent);
    for (;;) {
        const QString name = m_chooser.ChooseSaveFile(parent, QString(), QString(), QString::fromLatin1(kMp3Filter));
        if (name.isEmpty())
            return false;
        const std::filesystem::path target = name.toStdString();
        // With an error_code, exists returns false instead of throwing when the path cannot be
        // checked, and the result of SaveTo then decides.
        std::error_code error;
        if (std::filesystem::exists(target, error)) {
            const platform::MsgResult answer =
                platform::CMessageBox::Show(m_texts.Row(kReplaceQuestionRow), caption, platform::MsgButtons::YesNo,
                                            platform::MsgIcon::Question);
            if (answer != platform::MsgResult::Yes)
                continue;
        }
        if (!m_recorder.SaveTo(target)) {
            platform::CMessageBox::Show(m_texts.Row(kSaveErrorRow) + QLatin1Char('\n') + name, caption,
                                        platform::MsgButtons::Ok, platform::MsgIcon::Error);
            return false;
        }
        return true;
    }
}
