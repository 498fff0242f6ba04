#pragma once

#include <functional>
#include <future>
#include <thread>

// Readies the fonts on a worker while the window thread starts the program.
// Fontconfig reads its configuration and font caches as soon as the warm-up is
// made, before the application object exists; once told that the application
// object exists, the worker runs the given work (the program's music fonts
// added to Qt's font database and the system's faces listed, which Qt guards
// for every thread). What the work makes must be safe to reach from the window
// thread while it runs, or be reached only after the warm-up is joined; the
// font objects the program draws with are made on the window thread.
//
// Threads: made, told and destroyed on the user-interface thread. The worker
// runs fontconfig's set-up and then the work, and nothing else; it is joined
// when the warm-up goes. A warm-up never told that the application exists
// runs no work.
class CFontWarmUp {
public:
    explicit CFontWarmUp(std::function<void()> work);
    ~CFontWarmUp();
    CFontWarmUp(const CFontWarmUp&) = delete;
    CFontWarmUp& operator=(const CFontWarmUp&) = delete;

    // The application object exists: the font substitutes are installed
    // (Qt guards none of them, so before the worker reads a font) and the work
    // may start. Once only.
    void ApplicationMade();
    // Waits for the worker to end; the warm-up ends before the application
    // object goes, because the work uses Qt's font database.
    void Join();

private:
    std::promise<bool> m_start;
    bool m_told = false;
    std::thread m_worker;
};
