/*
 * Logs a line such as "error 12: a.mid", then returns the caption row from the shared text table.
 */
#include "texts/LoggedError.h"

#include "platform/DebugLog.h"
#include "texts/LangTexts.h"

#include <string>

namespace texts {

QString LoggedErrorCaption(int place, std::string_view subject) {
    WriteDebugLog("error " + std::to_string(place) + ": " + std::string(subject));
    return g_LangTexts().Row(CLangTexts::kErrorCaptionRow);
}

} // namespace texts
