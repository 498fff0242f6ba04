#pragma once

#include "shell/Global.h"
#include "shell/SongDocument.h"

#include <stdexcept>

// The application state's open document, for the state's own operations that
// need one; calling them with none open is a fault of the caller.
inline CSongDocument& OpenDocument(const Global& global) {
    CSongDocument* document = global.Document();
    if (document == nullptr)
        throw std::logic_error("no document is open");
    return *document;
}
