/*
 * Creates the shared Global on first use; C++ makes that initialisation thread-safe.
 */
#include "shell/Global.h"

Global& Global::Instance() {
    static Global global;
    return global;
}
