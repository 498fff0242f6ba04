#pragma once

#include <thread>

// Readies the icons on a worker while the window thread starts the program:
// looks the commands' icons up in the desktop's icon theme and loads the image
// format plug-ins. The first theme look-up reads the theme's index, and the
// first icon read from a file asks every image plug-in whether the file is of
// its kind; Qt keeps the index, each icon found and the plug-ins, so the window
// thread's own look-ups and its first icons (the commands' and the tool bars'
// own) find them ready.
//
// Threads: made and joined on the user-interface thread once the application
// object exists. The worker calls QIcon::fromTheme and
// QImageReader::supportedImageFormats and nothing else; Qt's icon loader is
// unguarded, so the window thread touches no theme icon (no command, style or
// message-box icon) until the warm-up is joined, which it is before the main
// frame is created.
class CIconWarmUp {
public:
    CIconWarmUp();
    ~CIconWarmUp();
    CIconWarmUp(const CIconWarmUp&) = delete;
    CIconWarmUp& operator=(const CIconWarmUp&) = delete;

    // Waits for the worker to end. Once is enough; later calls return at once.
    void Join();

private:
    std::thread m_worker;
};
