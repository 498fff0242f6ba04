#include "app/FontWarmUp.h"

#include "platform/gdi/FontSubstitutes.h"

#include <fontconfig/fontconfig.h>

#include <utility>

CFontWarmUp::CFontWarmUp(std::function<void()> work)
    : m_worker([work = std::move(work), start = m_start.get_future()]() mutable {
          // Fontconfig's own set-up is thread-safe and needs no Qt; Qt's font
          // database then finds the configuration read.
          FcInit();
          if (start.get())
              work();
      }) {}

CFontWarmUp::~CFontWarmUp() { Join(); }

void CFontWarmUp::ApplicationMade() {
    gdi::InstallFontSubstitutes();
    m_told = true;
    m_start.set_value(true);
}

void CFontWarmUp::Join() {
    if (!m_worker.joinable())
        return;
    if (!m_told) {
        m_told = true;
        m_start.set_value(false);
    }
    m_worker.join();
}
