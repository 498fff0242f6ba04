// The plug-in probe's child as the program runs it, without the program's windows.
#include "audio/PluginProbeRunner.h"

#include <cstdio>

int main(int argc, char** argv) {
    RunPluginProbeCommandIfAsked(argc, argv);
    std::fprintf(stderr, "usage: %s %s PATH\n", argv[0], kProbePluginArgument);
    return 2;
}
