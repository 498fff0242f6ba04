// The plug-in probe's child as the program runs it, without the program's windows.
#include "audio/PluginProbeRunner.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kProbePluginArgument) == 0)
        RunPluginProbeCommand(argv[2]);
    std::fprintf(stderr, "usage: %s %s PATH\n", argv[0], kProbePluginArgument);
    return 2;
}
