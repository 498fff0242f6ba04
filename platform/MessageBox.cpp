/*
 * Routes every box to the installed presenter, or prints it and picks a default answer when there
 * is none. Both Show forms end in Ask and drop the check box state.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// Not owned, so a presenter must be replaced here before it is destroyed.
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
    // Reached only by a value outside the enumeration.
    return MsgResult::Ok;
}

MsgResult CMessageBox::Show(const QString& text, const QString& caption, MsgButtons buttons,
                            MsgIcon icon) {
    return Show({text, caption, buttons, icon});
}

MsgResult CMessageBox::Show(const MessageBoxRequest& request) { return Ask(request).button; }

MessageBoxAnswer CMessageBox::Ask(const MessageBoxRequest& request) {
    // Loaded once, so the pointer tested is the one called even if another thread installs a
    // different presenter.
    if (CMessageBoxPresenter* presenter = g_presenter.load())
        return presenter->Present(request);
    std::fprintf(stderr, "[%s] %s\n", request.caption.toUtf8().constData(), request.text.toUtf8().constData());
    return {DefaultAnswer(request.buttons)};
}

CMessageBoxPresenter* CMessageBox::Install(CMessageBoxPresenter* presenter) {
    return g_presenter.exchange(presenter);
}

} // namespace platform
