#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<CMessageBoxPresenter*> g_presenter{nullptr};

} // namespace

MsgResult DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    }
    return MsgResult::Ok;
}

MsgResult CMessageBox::Show(const QString& text, const QString& caption, MsgButtons buttons,
                            MsgIcon icon) {
    if (CMessageBoxPresenter* presenter = g_presenter.load())
        return presenter->Present({text, caption, buttons, icon});
    std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    return DefaultAnswer(buttons);
}

CMessageBoxPresenter* CMessageBox::Install(CMessageBoxPresenter* presenter) {
    return g_presenter.exchange(presenter);
}

} // namespace platform
