#include "tests/render/RowPainterHost.h"
#include "tests/support/SongTicks.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nvtest {
namespace {

// A chord (or a single note) at the bar's start, its keys from the lowest, in
// C major.
struct DotCase {
    std::string name;
    std::vector<int> keys;
    friend void PrintTo(const DotCase& c, std::ostream* os) { *os << c.name; }
};

// A digit with its octave dots as the numbered row writes it: "'" for each
// dot above, "," for each dot below.
std::string Written(int key) {
    static const char kDigits[] = {'1', '#', '2', '#', '3', '4', '#', '5', '#', '6', '#', '7'};
    const int octave = key / 12 - 5;
    std::string written(1, kDigits[key % 12]);
    written.append(static_cast<std::size_t>(std::abs(octave)), octave > 0 ? '\'' : ',');
    return written;
}

double Distance(const QRectF& a, const QRectF& b) {
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// The case's chord repeated through a bar of 4/4, each a quarter, an eighth or
// a sixteenth long (no, one or two duration lines), and the drawing read
// back: the ink of every digit, octave dot and duration line.
class OctaveDots : public RowPainterTest, public ::testing::WithParamInterface<std::tuple<DotCase, int>> {
protected:
    void SetUp() override {
        RowPainterTest::SetUp();
        const auto& [c, lines] = GetParam();
        const int length = kQuarter >> lines;
        for (int tick = 0; tick < 4 * kQuarter; tick += length)
            for (const int key : c.keys)
                Note(tick, length - 1, key);
        Analyze();
        DrawRow(0, 1);
        const QFont digitFont = m_track->GetNotation().noteFont.Font();
        const QFont dotFont = Painter().Font(CNotationPainter::kOctaveDotFont).Font();
        for (const gdi::DrawCommand& command : m_dc.Commands()) {
            if (command.kind == Kind::StrokePath) {
                const double half = command.penWidth / 2;
                m_lines.push_back(command.path.boundingRect().adjusted(-half, -half, half, half));
            } else if (command.kind == Kind::Text && command.text == QStringLiteral(".")) {
                m_dots.push_back(Ink(command, dotFont));
            } else if (command.kind == Kind::Text && command.text.size() == 1 && command.text[0].isDigit()) {
                m_digits.push_back({command.pos.x(), Ink(command, digitFont), command.text.toStdString()});
            }
        }
        // Chord by chord, each from its lowest digit up.
        std::sort(m_digits.begin(), m_digits.end(), [](const Digit& a, const Digit& b) {
            return a.x != b.x ? a.x < b.x : a.ink.bottom() > b.ink.bottom();
        });
        m_chords = 4 << lines;
    }

    // A text's ink where the device context draws it: its baseline the
    // font's ascent under the given top.
    static QRectF Ink(const gdi::DrawCommand& text, const QFont& font) {
        EXPECT_EQ(text.face, font.family());
        QPainterPath outline;
        outline.addText(text.pos.x(), text.pos.y() + QFontMetrics(font).ascent(), font, text.text);
        return outline.boundingRect();
    }

    struct Digit {
        int x = 0;
        QRectF ink;
        std::string written;
    };
    std::vector<Digit> m_digits;
    std::vector<QRectF> m_dots;
    std::vector<QRectF> m_lines;
    int m_chords = 0;
};

// Each dot is given to the digit it stands nearest, above or below it: read
// so, each chord's digits from the lowest are its notes with their octaves.
TEST_P(OctaveDots, EachDotReadsAsItsOwnDigitsOctave) {
    const auto& [c, lines] = GetParam();
    for (const QRectF& dot : m_dots) {
        double nearest = std::numeric_limits<double>::max();
        double second = nearest;
        Digit* owner = nullptr;
        for (Digit& digit : m_digits) {
            const double distance = Distance(dot, digit.ink);
            if (distance < nearest) {
                second = nearest;
                nearest = distance;
                owner = &digit;
            } else {
                second = std::min(second, distance);
            }
        }
        ASSERT_NE(owner, nullptr);
        EXPECT_LT(nearest, second) << "a dot as near another digit as its own";
        EXPECT_GT(dot.center().x(), owner->ink.left()) << "over its digit";
        EXPECT_LT(dot.center().x(), owner->ink.right()) << "over its digit";
        if (dot.bottom() < owner->ink.top())
            owner->written += '\'';
        else if (dot.top() > owner->ink.bottom())
            owner->written += ',';
        else
            ADD_FAILURE() << "a dot beside its digit";
    }
    std::string read;
    for (const Digit& digit : m_digits)
        read += (read.empty() ? "" : " ") + digit.written;
    std::string expected;
    for (int chord = 0; chord < m_chords; ++chord)
        for (const int key : c.keys)
            expected.append(expected.empty() ? "" : " ").append(Written(key));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(m_lines.empty(), lines == 0);
}

TEST_P(OctaveDots, DotsTouchNoDigitAndNoDurationLine) {
    for (const QRectF& dot : m_dots) {
        const QRectF clear = dot.adjusted(-1.0, -1.0, 1.0, 1.0);
        for (const Digit& digit : m_digits)
            EXPECT_FALSE(clear.intersects(digit.ink)) << "a dot on digit " << digit.written;
        for (const QRectF& line : m_lines)
            EXPECT_FALSE(clear.intersects(line)) << "a dot on a duration line";
    }
}

// The low dots of the chords' lowest notes stand under their duration lines.
TEST_P(OctaveDots, LowDotsStandUnderTheDurationLines) {
    ASSERT_FALSE(m_digits.empty());
    const double lowest = m_digits.front().ink.bottom();
    for (const QRectF& dot : m_dots) {
        if (dot.top() > lowest) {
            for (const QRectF& line : m_lines)
                EXPECT_GT(dot.top(), line.bottom());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chords, OctaveDots,
    ::testing::Combine(::testing::Values(DotCase{"LowOne", {48}}, DotCase{"LowerOne", {36}},
                                         DotCase{"HighOne", {72}}, DotCase{"HigherOne", {84}},
                                         DotCase{"LowOneThreeFive", {48, 52, 55}},
                                         DotCase{"LowerOneThreeFive", {36, 40, 43}},
                                         DotCase{"HighOneThreeFive", {72, 76, 79}},
                                         DotCase{"HigherOneThreeFive", {84, 88, 91}},
                                         DotCase{"LowFiveThreeHighOne", {55, 64, 72}},
                                         DotCase{"LowerOneOneHigherOne", {36, 60, 84}},
                                         DotCase{"LowFiveLowerOne", {43, 55}},
                                         DotCase{"LowOneHigherOne", {48, 84}}),
                       ::testing::Values(0, 1, 2)),
    [](const ::testing::TestParamInfo<std::tuple<DotCase, int>>& param) {
        return std::get<0>(param.param).name + "With" + std::to_string(std::get<1>(param.param)) + "Lines";
    });

} // namespace
} // namespace nvtest
