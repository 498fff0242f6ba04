/*
 * Initialises the drawing resources from the play-line settings, then copies the refresh interval
 * back, since Init may have corrected it.
 */
#include "app/FrameDrawContext.h"

#include "shell/PlayLines.h"

void CFrameDrawContext::InitResources(UserSettings& settings) {
    PlayLineSettings lines = PlayLinesOf(settings);
    m_resources.Init(lines);
    settings.playLineRefresh = lines.refreshInterval;
}
