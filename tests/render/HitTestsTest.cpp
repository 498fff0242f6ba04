#include "tests/render/PainterHost.h"
