#pragma once

#include <QString>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// A box to show. Lower layers return one as the result of a failure, and the
// window layer shows it, so that only the window layer ever opens a box.
struct MessageBoxRequest {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // A check box under the text, not ticked when the box opens; none when empty.
    QString checkBox;

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// What the user answered: the button, and whether the check box was ticked.
struct MessageBoxAnswer {
    MsgResult button = MsgResult::Ok;
    bool checked = false;
};

// Whatever shows the boxes: a window in the program, a scripted answerer in tests.
class CMessageBoxPresenter {
public:
    virtual ~CMessageBoxPresenter() = default;
    virtual MessageBoxAnswer Present(const MessageBoxRequest& request) = 0;
};

// Every message box of the program goes through here, so that logic which reports
// to the user never needs a window of its own.
class CMessageBox {
public:
    static MsgResult Show(const QString& text, const QString& caption,
                          MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
    static MsgResult Show(const MessageBoxRequest& request);
    // The box with its check box: the button pressed and the check box's state.
    static MessageBoxAnswer Ask(const MessageBoxRequest& request);

    // Installs the presenter (not owned) and returns the one it replaces. With no
    // presenter the box is written to standard error and its first button answers.
    static CMessageBoxPresenter* Install(CMessageBoxPresenter* presenter);
};

// The answer a box gives when nobody can be asked: its first button.
MsgResult DefaultAnswer(MsgButtons buttons);

} // namespace platform
