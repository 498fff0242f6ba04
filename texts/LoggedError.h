#pragma once

#include <QString>

#include <string_view>

namespace texts {

// The caption "错误" of the box of a failure at `place`, in the interface's
// language. The number tells only the developer where the program failed: it
// goes to the debug log with the subject (the file), never into the box.
QString LoggedErrorCaption(int place, std::string_view subject);

} // namespace texts
