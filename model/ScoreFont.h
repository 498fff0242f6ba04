#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/LogFont.h"

#include <QFont>

#include <cstdint>
#include <iosfwd>
#include <memory>

// The font record of one glyph, which the glyph symbol, the user-defined glyph
// symbol and the symbol tool share, and which a score font keeps beside its
// LogFont: a face at a size in points, with the character code it shows. The
// last word is never stored.
struct GlyphFontSpec {
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    std::int32_t pointSize = 16;
    std::int32_t glyphCode = 0;
    QString faceName = QStringLiteral("Notavera Symbol");
    std::int32_t lastWord = 0;

    friend bool operator==(const GlyphFontSpec&, const GlyphFontSpec&) = default;
};

// A GDI font of a size in tenths of a point, as on a 96-dpi screen: an em of
// MulDiv(96, tenths, 720) pixels, the face cut to 31 units.
QFont CreatePointFont(int tenthsOfPoint, const QString& face, bool bold, bool italic);

// The font object of the score: a stored description (a LogFont with scaling and
// colour parameters) from which the drawable font is made only while it is used,
// so that thousands of symbols do not each hold one. It owns the font's score-file
// record and its memory-buffer record. The realising functions need a running
// QGuiApplication.
//
// A description is realised as GDI reads a LOGFONTW at 96 pixels per inch: a
// negative height is the em in pixels, a positive one the cell (ascent plus
// descent), a width narrows or widens the letters against the face's average
// width, and the escapement (which the drawing surface applies) turns the text.
class CScoreFont : public midi::CFileOperater {
public:
    static constexpr int kBufferSize = 116;

    explicit CScoreFont(float scale);
    // Copies hold the description only; each realises its own font.
    CScoreFont(const CScoreFont& other);
    CScoreFont& operator=(const CScoreFont& other);
    ~CScoreFont();

    // Takes a description without realising it, so that songs and symbols can be
    // set up without a display; the font is realised on first use.
    void Describe(const LogFont& font);
    // A description with every field 0 but the face, the height and the default
    // character set, as the program's default fonts are given.
    static LogFont PlainDescription(const QString& face, int height);
    // The face of new numbered-notation texts (note digits, key markings, time
    // signatures).
    static QString DefaultNumberedFace() { return QStringLiteral("Notavera CHWJP4C"); }

    // Frees the realised font; 1 when there was one.
    int DeleteFont() const;
    void FreeHandle() const { DeleteFont(); }
    bool IsRealised() const { return m_font != nullptr; }
    // Realises the font from the description. A face that cannot be drawn here, or
    // whose name is longer than 31 units, is drawn in "宋体"; the description keeps
    // its face, so that a song saved again still names the fonts it was made with.
    const QFont& CreateFont() const;
    // The realised font, realised first when it is not.
    const QFont& Font() const;
    // The description of the realised font; the font is freed again afterwards.
    bool GetLogFont(LogFont& font);
    // Sets the squash factor, keeps the unscaled height, pins the width to the
    // unscaled font's average character width, scales the height and realises the
    // font from the changed description, which it keeps. Returns the record size.
    int CreateScaled(LogFont& font, float scale);
    static int MeasureAverageWidth(LogFont font);
    // Takes the source's parameters and its realised description; the source is
    // left without its realised font.
    void CopyFrom(CScoreFont& source);

    // The point-font fields: SetPointFont takes them and realises the point
    // font; RecreatePointFont realises it again from them, at the point size in
    // tenths of a point (CreatePointFont).
    int SetPointFont(const GlyphFontSpec& entry);
    const QFont& RecreatePointFont() const;
    // The font of a symbol-catalogue text entry: its height, weight 700 when bold
    // else 400, its italic flag, the default character set and its face; the
    // description's other fields stay. The height is also the unscaled height.
    const QFont& SetFromSymbolEntry(int height, int bold, int italic, const QString& face);
    const GlyphFontSpec& GetPointFont() const { return m_pointFont; }

    // Whether the texts in this font are stored as UTF-16 in data of the format
    // version being read or written.
    bool IsKoreanFont(int version) const;
    bool HasKoreanFaceName() const;

    // The score-file record; fields that grew later follow the format version.
    void Read(std::istream& is, const midi::FileContext& context);
    void Write(std::ostream& os, const midi::FileContext& context) const;
    // The memory record, 116 bytes without version gates.
    void ReadFromBuffer(midi::ConstBytes buffer, int& offset);
    void WriteToBuffer(midi::MutableBytes buffer, int& offset) const;
    static int GetBufferSize() { return kBufferSize; }

    float GetScale() const { return m_params.scale; }
    float GetDotScale() const { return m_params.dotScale; }
    std::int32_t GetBaseHeight() const { return m_params.baseHeight; }
    std::int32_t IsVertical() const { return m_params.vertical; }
    void SetVertical(std::int32_t vertical) { m_params.vertical = vertical; }
    std::uint32_t GetTextColor() const { return m_params.textColor; }
    void SetTextColor(std::uint32_t colour) { m_params.textColor = colour; }
    float GetVertTextOffset() const { return m_params.vertTextOffset; }
    void SetDotScale(float scale) { m_params.dotScale = scale; }
    void SetVertTextOffset(float offset) { m_params.vertTextOffset = offset; }
    void SetBaseHeight(std::int32_t height) { m_params.baseHeight = height; }
    void SetScale(float scale) { m_params.scale = scale; }
    const LogFont& GetDescription() const { return m_logFont; }
    // Whether text in the two fonts looks alike: the same description, colour
    // and scale.
    bool LooksLike(const CScoreFont& other) const {
        return m_logFont == other.m_logFont && GetTextColor() == other.GetTextColor() && GetScale() == other.GetScale();
    }

    // The drawable font of a description: the face itself when it can be drawn
    // here (or its stand-in), else "宋体".
    static QFont Realise(const LogFont& font);
    // Whether a face is one of the program's music fonts, whose codes must come
    // from the face itself and never from another font.
    static bool IsGlyphFace(const QString& face);

private:
    void Recreate() const;

    // The scaling and colour words that both records carry with the description.
    struct Parameters {
        float scale = 1.0f;
        float dotScale = 1.0f;
        std::int32_t baseHeight = 0;
        std::int32_t vertical = 0;
        std::uint32_t textColor = 0;
        float vertTextOffset = 0.8f;
    };

    // Made from the description when first drawn: a cache, not part of the
    // font's value, so reading a font (a track's, which snapshots share) may make it.
    mutable std::unique_ptr<QFont> m_font;
    Parameters m_params;
    LogFont m_logFont;
    GlyphFontSpec m_pointFont;
};
