/*
 * Describes fonts for the score and turns the descriptions into Qt fonts. CScoreFont holds a
 * GDI-style description and builds its QFont on first use; a change to the description drops or
 * rebuilds that font. Realise does the building through one shared, locked table that remembers
 * the family, pixel size and stretch found for a description. The stream and buffer forms store
 * the description, not the font, and their field orders differ.
 */
#include "model/ScoreFont.h"

#include "model/RecordIo.h"
#include "platform/gdi/FontSubstitutes.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <array>
#include <istream>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <ostream>

namespace {

// The face that stands in for a face that is not installed.
const QString kFallbackFace = QStringLiteral("宋体");

// Versions from which the score-file record holds the vertical-text fields and
// the text colour.
constexpr int kVerticalVersion = 810;
constexpr int kColourVersion = 902;
// From this version on the face name decides whether texts are stored as UTF-16;
// the two versions before it decided by the pitch-and-family byte.
constexpr int kFaceDecidesVersion = 1000;

std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
float BitsFloat(std::uint32_t bits) { return std::bit_cast<float>(bits); }

} // namespace

QFont CreatePointFont(int tenthsOfPoint, const QString& face, bool bold, bool italic) {
    return CScoreFont::Realise(LogFont::PointFont(tenthsOfPoint, face, bold, italic));
}

CScoreFont::CScoreFont(float scale) { m_params.scale = scale; }

// The QFont is not copied; the copy builds its own when it is first asked for.
CScoreFont::CScoreFont(const CScoreFont& other)
    : m_params(other.m_params), m_logFont(other.m_logFont), m_pointFont(other.m_pointFont) {}

CScoreFont& CScoreFont::operator=(const CScoreFont& other) {
    m_font.reset();
    m_params = other.m_params;
    m_logFont = other.m_logFont;
    m_pointFont = other.m_pointFont;
    return *this;
}

CScoreFont::~CScoreFont() = default;

// Drops the font so that the next Font() call builds from the new description.
void CScoreFont::Describe(const LogFont& font) {
    m_font.reset();
    m_logFont = font;
}

LogFont CScoreFont::PlainDescription(const QString& face, int height) {
    LogFont font;
    font.height = height;
    font.charset = LogFont::kDefaultCharset;
    font.SetFaceName(face);
    return font;
}

// Returns 1 when there was a font. The description stays, so Font() can build one again.
int CScoreFont::DeleteFont() const {
    const int had = m_font != nullptr ? 1 : 0;
    m_font.reset();
    return had;
}

bool CScoreFont::IsGlyphFace(const QString& face) {
    return face == QLatin1String("Notavera Symbol") || face == QLatin1String("Notavera Staff")
        || face == QLatin1String("Notavera Tljp");
}

namespace {

// GDI's size of a font whose height is 0.
constexpr int kDefaultPixelSize = 16;
// The size at which a face's cell is measured to turn a cell height into an em.
constexpr int kReferencePixelSize = 100;

// Scales by the cell measured at 100 pixels: a cell of 125 there and a wanted height of 20 give 20
// * 100 / 125 = 16 pixels. A face without a usable height takes the cell height as it is.
int EmForCellHeight(QFont font, int cellHeight) {
    font.setPixelSize(kReferencePixelSize);
    const qreal cell = QFontMetricsF(font).height();
    if (cell <= 0)
        return cellHeight;
    return std::max(1, static_cast<int>(std::lround(cellHeight * kReferencePixelSize / cell)));
}

// What realising a description finds out, which asks the font database and
// measures the face: kept per description, so that a symbol drawn again and
// again makes only a cheap font object from it, and which faces can be drawn,
// which the font database answers slowly and a few faces serve every
// description. Only faces found are kept: a face not there yet may come with
// the program's own fonts. Any thread may realise a font (the score-file reader
// measures glyph symbols on its worker thread), so the table is locked; it is
// emptied when it grows past its bound.
class RealisedFontTable {
public:
    struct Realised {
        QString family;
        int pixelSize = kDefaultPixelSize;
        int stretch = 0;
    };

    static RealisedFontTable& Instance() {
        static RealisedFontTable table;
        return table;
    }

    Realised Find(const LogFont& description) {
        // The stored record serves as the key, so descriptions that differ in any stored field get
        // entries of their own.
        std::array<std::uint8_t, LogFont::kRecordSize> key{};
        description.Store(key.data());
        const std::string bytes(key.begin(), key.end());
        {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_table.find(bytes); found != m_table.end())
                return found->second;
        }
        // Measured without the lock, which IsDrawable takes itself: holding it here would
        // deadlock. Two threads may measure the same description; emplace then keeps the entry
        // already there.
        Realised realised = Measure(description, IsDrawable(description.FaceName()));
        const std::lock_guard lock(m_mutex);
        if (m_table.size() >= kBound)
            m_table.clear();
        m_table.emplace(bytes, realised);
        return realised;
    }

    // A font of the family in the description's style, without its size.
    static QFont Styled(const LogFont& description, const QString& family) {
        // Measure and Realise share this styling, so the size is measured on the same style that
        // is drawn.
        QFont font(family);
        if (CScoreFont::IsGlyphFace(description.FaceName()))
            font.setStyleStrategy(QFont::NoFontMerging);
        if (description.weight > 0)
            font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
        font.setItalic(description.italic != 0);
        font.setUnderline(description.underline != 0);
        font.setStrikeOut(description.strikeOut != 0);
        return font;
    }

private:
    static constexpr std::size_t kBound = 512;

    bool IsDrawable(const QString& face) {
        if (face.size() > LogFont::kFaceUnits - 1)
            return false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_drawableFaces.contains(face))
                return true;
        }
        // Asked outside the lock, so a slow answer does not hold up other threads.
        if (!gdi::IsFaceAvailable(face))
            return false;
        const std::lock_guard lock(m_mutex);
        m_drawableFaces.insert(face);
        return true;
    }

    static Realised Measure(const LogFont& description, bool drawable) {
        const QString face = description.FaceName();
        Realised realised;
        realised.family = drawable ? face : kFallbackFace;
        QFont font = Styled(description, realised.family);
        // As in GDI, a negative height is the em size and a positive one the cell height; 0 keeps
        // kDefaultPixelSize.
        if (description.height < 0)
            realised.pixelSize = -description.height;
        else if (description.height > 0)
            realised.pixelSize = EmForCellHeight(font, description.height);
        font.setPixelSize(realised.pixelSize);
        if (description.width > 0) {
            // The stretch is a percentage of the natural width: a width of 6 against 8 gives 75.
            const int natural = QFontMetrics(font).averageCharWidth();
            if (natural > 0)
                realised.stretch = std::clamp(100 * description.width / natural, 1, 4000);
        }
        return realised;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Realised> m_table;
    std::unordered_set<QString> m_drawableFaces;
};

} // namespace

QFont CScoreFont::Realise(const LogFont& description) {
    const RealisedFontTable::Realised realised = RealisedFontTable::Instance().Find(description);
    QFont font = RealisedFontTable::Styled(description, realised.family);
    font.setPixelSize(realised.pixelSize);
    // 0 means no width was asked for or none could be measured, so the face keeps its own.
    if (realised.stretch > 0)
        font.setStretch(realised.stretch);
    return font;
}

void CScoreFont::Recreate() const { m_font = std::make_unique<QFont>(Realise(m_logFont)); }

// Returns the held font, including one from RecreatePointFont; when there is none it builds from
// m_logFont.
const QFont& CScoreFont::Font() const {
    if (m_font == nullptr)
        m_font = std::make_unique<QFont>(Realise(m_logFont));
    return *m_font;
}

// Rebuilds even when a font exists, unlike Font().
const QFont& CScoreFont::CreateFont() const {
    Recreate();
    return *m_font;
}

// Leaves m_logFont alone, so once this font is dropped or the object copied, RecreatePointFont is
// needed to get it back.
int CScoreFont::SetPointFont(const GlyphFontSpec& entry) {
    m_pointFont = entry;
    RecreatePointFont();
    return 1;
}

const QFont& CScoreFont::RecreatePointFont() const {
    // CreatePointFont takes tenths of a point, so 12 points are passed as 120.
    m_font = std::make_unique<QFont>(
        CreatePointFont(m_pointFont.pointSize * 10, m_pointFont.faceName, m_pointFont.bold != 0, m_pointFont.italic != 0));
    return *m_font;
}

// Fields not set here, such as width and underline, keep their earlier values.
const QFont& CScoreFont::SetFromSymbolEntry(int height, int bold, int italic, const QString& face) {
    m_logFont.height = height;
    m_logFont.charset = LogFont::kDefaultCharset;
    m_logFont.weight = bold != 0 ? LogFont::kBoldWeight : LogFont::kNormalWeight;
    m_logFont.italic = static_cast<std::uint8_t>(italic);
    m_logFont.SetFaceName(face);
    m_params.baseHeight = height;
    return CreateFont();
}

// Leaves the object without a font, so references from Font() are invalid afterwards.
bool CScoreFont::GetLogFont(LogFont& font) {
    CreateFont();
    font = m_logFont;
    DeleteFont();
    return true;
}

int CScoreFont::MeasureAverageWidth(LogFont font) {
    // A width of 0 avoids stretching, so the natural width is measured.
    font.width = 0;
    return QFontMetrics(Realise(font)).averageCharWidth();
}

int CScoreFont::CreateScaled(LogFont& font, float scale) {
    m_params.scale = scale;
    m_params.baseHeight = font.height;
    // Measured before the height is scaled, so the width belongs to the unscaled size. With height
    // -20 and scale 1.5 the font becomes -30 high but keeps the average width of -20. The caller's
    // font is changed too.
    font.width = MeasureAverageWidth(font);
    font.height = static_cast<std::int32_t>(static_cast<float>(font.height) * scale);
    m_logFont = font;
    Recreate();
    return LogFont::kRecordSize;
}

// Takes over the description and builds a font from it; the source keeps its description but loses
// its font.
void CScoreFont::CopyFrom(CScoreFont& source) {
    m_params = source.m_params;
    m_logFont = source.m_logFont;
    m_pointFont = source.m_pointFont;
    Recreate();
    source.DeleteFont();
}

// Matches parts of names, so "GulimChe" counts through "Gulim".
bool CScoreFont::HasKoreanFaceName() const {
    static const QString kFaces[] = {QStringLiteral("한"),     QStringLiteral("환"),    QStringLiteral("Batang"),
                                     QStringLiteral("Dotum"), QStringLiteral("Gulim"), QStringLiteral("Gungsuh"),
                                     QStringLiteral("Malgun Gothic")};
    const QString face = m_logFont.FaceName();
    return std::any_of(std::begin(kFaces), std::end(kFaces), [&face](const QString& name) { return face.contains(name); });
}

// Vertical text counts as Korean in any version. Versions 980 and 990 then go by the
// pitch-and-family byte, other versions below 1000 say no, and from 1000 on the face name decides.
bool CScoreFont::IsKoreanFont(int version) const {
    if (m_params.vertical != 0)
        return true;
    if (version == 980 || version == 990) {
        const std::uint8_t family = m_logFont.pitchAndFamily;
        return family == 18 || family == 49 || family == 34;
    }
    if (version < kFaceDecidesVersion)
        return false;
    static const QString kChineseFaces[] = {QStringLiteral("黑体"), QStringLiteral("宋体"), QStringLiteral("楷体"),
                                            QStringLiteral("新宋体"), QStringLiteral("微软雅黑")};
    const QString face = m_logFont.FaceName();
    if (std::find(std::begin(kChineseFaces), std::end(kChineseFaces), face) != std::end(kChineseFaces))
        return false;
    return HasKoreanFaceName();
}

void CScoreFont::Write(std::ostream& os, const midi::FileContext& context) const {
    const int version = context.version;
    WriteFloat(os, m_params.scale);
    WriteFloat(os, m_params.dotScale);
    WriteInt32(os, m_params.baseHeight);
    // The record's length depends on the version, so Read has to apply the same tests in the same
    // order.
    if (version >= kVerticalVersion) {
        WriteInt32(os, m_params.vertical);
        WriteFloat(os, m_params.vertTextOffset);
    }
    if (version >= kColourVersion)
        WriteLittleEndian32(os, m_params.textColor);
    std::uint8_t record[LogFont::kRecordSize];
    m_logFont.Store(record);
    WriteBytes(os, record, sizeof record);
}

void CScoreFont::Read(std::istream& is, const midi::FileContext& context) {
    const int version = context.version;
    ReadFloat(is, m_params.scale);
    ReadFloat(is, m_params.dotScale);
    ReadInt32(is, m_params.baseHeight);
    // An older record leaves these two as they were, whereas the colour below is reset to 0.
    if (version >= kVerticalVersion) {
        ReadInt32(is, m_params.vertical);
        ReadFloat(is, m_params.vertTextOffset);
    }
    m_params.textColor = version >= kColourVersion ? ReadLittleEndian32(is) : 0;
    std::uint8_t record[LogFont::kRecordSize];
    ReadBytes(is, record, sizeof record);
    m_logFont.Load(record);
    // Realised on first use, so that files can be read without a display.
    DeleteFont();
}

void CScoreFont::WriteToBuffer(midi::MutableBytes buffer, int& offset) const {
    std::uint8_t record[kBufferSize];
    int at = 0;
    // The buffer form has no version tests, and the colour comes before the vertical offset, the
    // reverse of the stream form.
    for (std::uint32_t word : {FloatBits(m_params.scale), FloatBits(m_params.dotScale), static_cast<std::uint32_t>(m_params.baseHeight),
                               static_cast<std::uint32_t>(m_params.vertical), m_params.textColor, FloatBits(m_params.vertTextOffset)}) {
        midi::record::StoreLE32(record + at, word);
        at += 4;
    }
    m_logFont.Store(record + at);
    midi::CFileOperater::WriteToBuffer(buffer, offset, record, kBufferSize);
}

void CScoreFont::ReadFromBuffer(midi::ConstBytes buffer, int& offset) {
    std::uint8_t record[kBufferSize];
    midi::CFileOperater::ReadFromBuffer(buffer, offset, record, kBufferSize);
    const auto word = [&record](int index) { return midi::record::LoadLE32(record + 4 * index); };
    m_params.scale = BitsFloat(word(0));
    m_params.dotScale = BitsFloat(word(1));
    m_params.baseHeight = static_cast<std::int32_t>(word(2));
    m_params.vertical = static_cast<std::int32_t>(word(3));
    m_params.textColor = word(4);
    m_params.vertTextOffset = BitsFloat(word(5));
    // Six 4-byte words come first, so the description starts at byte 24.
    m_logFont.Load(record + 24);
    DeleteFont();
}
