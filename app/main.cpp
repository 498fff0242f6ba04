#include "app/Application.h"
#include "audio/PluginProbeRunner.h"

int main(int argc, char** argv) {
    // The plug-in scan asks each library in a child of the program, before any window.
    RunPluginProbeCommandIfAsked(argc, argv);
    return RunApplication(argc, argv);
}
