/*
 * Copies the user's play-line colours, widths and refresh interval into the drawing resources,
 * then stores back the interval as the resources left it.
 */
#include "shell/PlayLines.h"

PlayLineSettings PlayLinesOf(const UserSettings& settings) {
    return {settings.pagePlayLine.color, settings.pagePlayLine.width, settings.scrollPlayLine.color,
            settings.scrollPlayLine.width, settings.playLineRefresh};
}

void RefreshPlayLines(CNvRes& resources, UserSettings& settings) {
    PlayLineSettings lines = PlayLinesOf(settings);
    resources.RefreshPlayLineSettings(lines);
    settings.playLineRefresh = lines.refreshInterval;
}
