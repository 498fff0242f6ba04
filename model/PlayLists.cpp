#include "model/PlayLists.h"

namespace midi {

int g_PlayListsDirty = 1;

} // namespace midi
