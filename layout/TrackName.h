#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/ScoreFont.h"
#include "platform/Rect.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <utility>

class CLabelCtrl;
class CMusicScore;
class CSymbolScene;

// Whether the track rows show their tracks' names, how far the names are moved
// and their font. It saves itself as the track-name section of the score file.
class CTrackName : public midi::CFileOperater {
public:
    CTrackName();
    virtual ~CTrackName() = default;

    // Names hidden, no offsets, the default font.
    void ResetDefaults();

    // Places a track row's name label left of the row whose bounds and space
    // below its base line are given: the label's text measured in the track-name
    // font as drawn ends 6 pixels left of where the system's bracket begins
    // (11 left of the row when the system has one track row and no bracket),
    // its bottom 5 pixels below the row's base line, both moved by the offsets.
    // The rectangle is returned and given to the label.
    platform::Rect PlaceNameLabel(const CSymbolScene& scene, CLabelCtrl& label, const platform::Rect& row,
                                  int lowerSpace, int trackRowCount) const;

    // The room left of the rows that the song's widest visible track name
    // takes where PlaceNameLabel puts it; 0 for a song without names.
    int GetRoomForNames(CMusicScore& song) const;

    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const;

    std::int32_t GetShowTrackNames() const { return m_showTrackNames; }
    void SetShowTrackNames(std::int32_t show) { m_showTrackNames = show; }
    std::int32_t GetNameOffsetX() const { return m_nameOffsetX; }
    std::int32_t GetNameOffsetY() const { return m_nameOffsetY; }
    void SetNameOffset(std::int32_t x, std::int32_t y) {
        m_nameOffsetX = x;
        m_nameOffsetY = y;
    }
    const CScoreFont& GetFont() const { return m_font; }
    CScoreFont& GetFont() { return m_font; }

private:
    // A name as PlaceNameLabel measures it in the track-name font: its text's
    // rectangle and its width as drawn.
    struct NameMeasure {
        QRect text;
        int drawnWidth = 0;
    };

    // The name's measures, kept per name for the font they were measured in:
    // every row of every page places its label by them, and the layout asks
    // the room for the names over and over.
    const NameMeasure& MeasureName(const QString& name) const;

    std::int32_t m_showTrackNames = 0;
    std::int32_t m_nameOffsetX = 0;
    std::int32_t m_nameOffsetY = 0;
    CScoreFont m_font;
    // The font the kept measures are of: its description and whether it is vertical.
    mutable std::pair<LogFont, std::int32_t> m_measuredFont;
    mutable std::unordered_map<QString, NameMeasure> m_measuredNames;
};
