#pragma once

#include <QFont>
#include <QPen>
#include <QString>

#include <cstdint>

// The play-line settings the views draw from: colour (COLORREF) and width of
// the page view's and the scroll view's lines, and how many playback ticks pass
// between two moves of the line.
struct PlayLineSettings {
    std::uint32_t pageColour = 0;
    std::int32_t pageWidth = 1;
    std::uint32_t scrollColour = 0;
    std::int32_t scrollWidth = 1;
    std::int32_t refreshInterval = 6;
};

// The drawing resources windows of several subsystems share: fixed colours,
// the defaults of the skin colours, the number font of note entry and the
// play-line pens. The main frame makes one when its window is initialised,
// before the settings file is read. User-interface thread only.
class CNvRes {
public:
    // Fixed colours (COLORREF).
    static constexpr std::uint32_t kRed = 0x0000FF;
    static constexpr std::uint32_t kSelectionBlue = 0xFF0000;
    static constexpr std::uint32_t kToolBarShade = 0xFF0A00;
    static constexpr std::uint32_t kLaneBackground = 0xDEDCD7;
    static constexpr std::uint32_t kLaneBand = 0xB4AAA0;
    static constexpr std::uint32_t kLaneGrid = 0xFFAAA0;
    static constexpr std::uint32_t kSkinDefault0 = 0xF0F0F0;
    static constexpr std::uint32_t kDialogColour = 0xCDB9AD;
    static constexpr std::uint32_t kSkinPreset2 = 0x82604D;
    static constexpr std::uint32_t kSkinPreset3 = 0x3E918C;
    static constexpr std::int32_t kMinRefresh = 1;
    static constexpr std::int32_t kMaxRefresh = 15;

    virtual ~CNvRes() = default;

    // Makes the number font and the play-line pens from the settings (whose
    // refresh interval it brings into 1 to 15) and sets the play-position mode
    // to 0.
    void Init(PlayLineSettings& settings);
    // Makes the two play-line pens again from the settings and brings the
    // refresh interval into 1 to 15.
    void RefreshPlayLineSettings(PlayLineSettings& settings);

    const QFont& NumberFont() const { return m_numberFont; }
    const QPen& PagePlayLinePen() const { return m_pagePlayLine; }
    const QPen& ScrollPlayLinePen() const { return m_scrollPlayLine; }
    std::int32_t PlayPositionMode() const { return m_playPositionMode; }
    void SetPlayPositionMode(std::int32_t mode) { m_playPositionMode = mode; }

private:
    QFont m_numberFont;
    QPen m_pagePlayLine;
    QPen m_scrollPlayLine;
    std::int32_t m_playPositionMode = 0;
};
