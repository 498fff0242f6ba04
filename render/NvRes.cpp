#include "render/NvRes.h"

#include "model/ScoreFont.h"
#include "platform/gdi/ColorRef.h"
#include "render/MusicFonts.h"

#include <algorithm>

void CNvRes::Init(PlayLineSettings& settings) {
    // The number font is a music face: its file must be added first. A failure
    // is the glyph painter's to tell.
    render::AddBuiltInMusicFonts();
    m_numberFont = CScoreFont::Realise(CScoreFont::PlainDescription(QStringLiteral("Notavera Num3"), 18));
    RefreshPlayLineSettings(settings);
    m_playPositionMode = 0;
}

void CNvRes::RefreshPlayLineSettings(PlayLineSettings& settings) {
    m_pagePlayLine = QPen(ColorFromColorRef(settings.pageColour), settings.pageWidth, Qt::SolidLine);
    m_scrollPlayLine = QPen(ColorFromColorRef(settings.scrollColour), settings.scrollWidth, Qt::SolidLine);
    settings.refreshInterval = std::clamp(settings.refreshInterval, kMinRefresh, kMaxRefresh);
}
