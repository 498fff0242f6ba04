#pragma once

#include "platform/MessageBox.h"

#include <optional>

namespace platform {

// A lower layer's value with the box it leaves for the user, if any. The lower
// layer never shows the box: the window layer does, with ShowBox.
template <class T>
struct [[nodiscard]] Reported {
    T value{};
    std::optional<MessageBoxRequest> box;
};

// For the window layer: shows the box, when there is one.
inline void ShowBox(const std::optional<MessageBoxRequest>& box) {
    if (box)
        CMessageBox::Show(*box);
}

// For the window layer: shows the result's box, when there is one, and gives its value.
template <class T>
T ShowBox(const Reported<T>& result) {
    ShowBox(result.box);
    return result.value;
}

} // namespace platform
