// A sung song of sixteenths printed on A4 at four bars a line: the lines take
// fewer bars, so that the printed heads keep apart and every line ends inside
// the margins; a song of quarters keeps four bars a line.
// Read back from the pages the print path records.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "layout/PagesManager.h"
#include "print/PageMapping.h"
#include "print/PrintCtrl.h"
#include "shell/Global.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/print/PrintUnits.h"
#include "tests/render/StaffReadBack.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kind = gdi::DrawCommand::Kind;

constexpr int kSungBars = 8;
constexpr int kDpi = 75;
using nvtest::kMetresPerInch;

// A bar of notes of the type, `perBar` of them, on a scale up from C4, each
// every `sungEvery`th sung to a word or to "la".
std::string SungBar(int number, int perBar, const char* type, int sungEvery, bool longWords) {
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    static const char* const kWords[] = {"what", "you", "world", "so"};
    std::string bar = "<measure number=\"" + std::to_string(number) + "\">";
    if (number == 1) {
        bar += "<attributes><divisions>4</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    }
    for (int n = 0; n < perBar; ++n) {
        const std::string word = longWords ? kWords[(n + number) % 4] : "la";
        bar += std::string("<note><pitch><step>") + kSteps[n % 7] + "</step><octave>" + (n % 14 < 7 ? "4" : "5") +
               "</octave></pitch><duration>" + std::to_string(16 / perBar) + "</duration><type>" + type + "</type>";
        if (n % sungEvery == 0)
            bar += "<lyric number=\"1\"><syllabic>single</syllabic><text>" + word + "</text></lyric>";
        bar += "</note>";
    }
    return bar + "</measure>";
}

// The box a recorded text takes: its advance in the font of its cell height.
QRectF TextBox(const gdi::DrawCommand& command) {
    QFont font(command.face);
    for (int size = 1; size < 400; ++size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).height() >= command.cellHeight)
            break;
    }
    const bool glyph = command.text.isEmpty() && command.code >= 0 && command.code <= 0xffff;
    const QString text = glyph ? QString(QChar(static_cast<char16_t>(command.code))) : command.text;
    return {QPointF(command.pos), QSizeF(QFontMetricsF(font).horizontalAdvance(text), command.cellHeight)};
}

class LineFitPrint : public nvtest::CScrollRowsTest {
protected:
    void ImportSong(int perBar, const char* type, int sungEvery, bool longWords) {
        std::string measures;
        for (int bar = 1; bar <= kSungBars; ++bar)
            measures += SungBar(bar, perBar, type, sungEvery, longWords);
        ImportMusicXml(measures);
        ShowOpenedSong(2);
        Frame().OnCommand(commands::kWindowPageView);
    }

    static CPagesManager& Layout() { return Global::Instance().Pages().GetPagesManager(); }

    // Page `page` as the printer gets it on A4, and the right edge of its
    // music area.
    std::vector<gdi::DrawCommand> PrintedPage(int page, int& musicRight) {
        const double dotsPerMetre = kDpi / kMetresPerInch;
        QImage image(static_cast<int>(210 / 25.4 * kDpi), static_cast<int>(297 / 25.4 * kDpi),
                     QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(dotsPerMetre + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dotsPerMetre + 0.5));
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::CDcState dc(&painter, gdi::CDcState::Recording::On);
        const print::DeviceMetrics device = print::DeviceMetrics::Of(image);
        EXPECT_TRUE(Frame().Printing().PrintCtrl().PrintPage(page, dc, device));
        const print::PageMapping mapping = print::SetupPageMapping(device, Frame().Document().Paper().GetMargins());
        musicRight = mapping.pageRect.right - mapping.pageMargins.right;
        return dc.Commands();
    }
};

TEST_F(LineFitPrint, SungSixteenthsTakeFewerBarsALineWithHeadsApartInsideTheMargins) {
    ImportSong(16, "16th", 2, true);
    const int lines = Layout().GetLineCount();
    ASSERT_GT(lines, 0);
    EXPECT_LT(Layout().GetLineBarCount(0), 4) << "four bars of sung sixteenths do not fit a line";
    int heads = 0;
    int sung = 0;
    for (int page = 0; page < Layout().GetPageCount(); ++page) {
        SCOPED_TRACE(page);
        int musicRight = 0;
        const std::vector<gdi::DrawCommand> commands = PrintedPage(page, musicRight);
        std::vector<QRectF> headBoxes;
        for (const gdi::DrawCommand& command : commands) {
            if (command.kind == Kind::Line) {
                EXPECT_LE(std::max(command.pos.x(), command.end.x()), musicRight + 1) << "a line past the margin";
            }
            if (command.kind != Kind::Text)
                continue;
            const QRectF box = TextBox(command);
            if (nvtest::IsHeadGlyph(command.code)) {
                headBoxes.push_back(box);
            } else if (command.text == QStringLiteral("what") || command.text == QStringLiteral("you") ||
                       command.text == QStringLiteral("world") || command.text == QStringLiteral("so")) {
                ++sung;
            }
            EXPECT_LE(box.left(), musicRight) << command.text.toStdString() << " past the margin";
        }
        heads += static_cast<int>(headBoxes.size());
        std::sort(headBoxes.begin(), headBoxes.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
        for (std::size_t a = 0; a < headBoxes.size(); ++a) {
            for (std::size_t b = a + 1; b < headBoxes.size() && headBoxes[b].x() < headBoxes[a].right(); ++b) {
                // Heads of one line stand within a few staff spaces of each other.
                const bool sameLine = std::abs(headBoxes[b].y() - headBoxes[a].y()) < 4 * headBoxes[a].width();
                EXPECT_FALSE(sameLine) << "heads at " << headBoxes[a].x() << " and " << headBoxes[b].x() << " overlap";
            }
        }
    }
    EXPECT_EQ(heads, kSungBars * 16) << "every note printed once";
    EXPECT_EQ(sung, kSungBars * 8) << "every syllable printed once";
}

TEST_F(LineFitPrint, SungQuartersKeepFourBarsALine) {
    ImportSong(4, "quarter", 1, false);
    ASSERT_GT(Layout().GetLineCount(), 1);
    for (int line = 0; line + 1 < Layout().GetLineCount(); ++line)
        EXPECT_EQ(Layout().GetLineBarCount(line), 4) << line;
}

} // namespace
