#include "app/Application.h"
#include "audio/PluginProbeRunner.h"

#include <cstring>

int main(int argc, char** argv) {
    // The plug-in scan asks each library in a child of the program, before any window.
    if (argc == 3 && std::strcmp(argv[1], kProbePluginArgument) == 0)
        RunPluginProbeCommand(argv[2]);
    return RunApplication(argc, argv);
}
