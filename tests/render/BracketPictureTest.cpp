// Staff brackets and pictures: where they are placed, what they draw through the
// glyph painter or from their image files (recorded on the drawing surface), how
// picture files are read and decoded once, and their dialogs.
#include "platform/emf/EmfDevice.h"
#include "platform/gdi/DcState.h"
#include "platform/gui/FileChooser.h"
#include "platform/picture/PictureCache.h"
#include "platform/picture/PictureDecoder.h"
#include "render/NvImage.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/PictureCtrl.h"
#include "symbols/dialogs/MultBarPropertyDlg.h"
#include "symbols/dialogs/PicturePropertyDlg.h"
#include "symbols/dialogs/SymbolPropertyDialogs.h"
#include "tests/render/PainterHost.h"
#include "tests/render/TestRow.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::RunDialog;

// The matches keep the order they were recorded in and are copied out, so a test may index the
// result by drawing order after the command list it came from is gone.
std::vector<DrawCommand> OfKind(const std::vector<DrawCommand>& commands, DrawCommand::Kind kind) {
    std::vector<DrawCommand> found;
    for (const DrawCommand& c : commands)
        if (c.kind == kind)
            found.push_back(c);
    return found;
}

// The upright line a stroked path draws: its x and its y range.
struct Upright {
    int x, top, bottom;
    // Comparing by value lets a test check a whole vector of lines with one EXPECT_EQ.
    friend bool operator==(const Upright&, const Upright&) = default;
};

// Takes the stroked paths and drops those that have a width, so the outline of a picture's
// placeholder box does not count as a line. Coordinates are cut to whole numbers, which loses
// nothing for the whole-numbered rectangles used here.
std::vector<Upright> Uprights(const std::vector<DrawCommand>& commands) {
    std::vector<Upright> lines;
    for (const DrawCommand& c : OfKind(commands, DrawCommand::Kind::StrokePath)) {
        const QRectF box = c.path.boundingRect();
        // Both ends of an upright line share one x, so its bounding box is exactly 0 wide and
        // needs no tolerance.
        if (box.width() == 0)
            lines.push_back(
                {static_cast<int>(box.left()), static_cast<int>(box.top()), static_cast<int>(box.bottom())});
    }
    return lines;
}

// Placeholder commands count as well as text, so a glyph is listed by its code whichever of the
// two it was recorded as, in drawing order.
std::vector<int> TextCodes(const std::vector<DrawCommand>& commands) {
    std::vector<int> codes;
    for (const DrawCommand& c : commands)
        if (c.kind == DrawCommand::Kind::Text || c.kind == DrawCommand::Kind::Placeholder)
            codes.push_back(c.code);
    return codes;
}

// An enhanced metafile of our own writer: a filled square and a line on a page.
QByteArray MakeEmf(QSize page) {
    emf::CEmfDevice device(page);
    QPainter painter(&device);
    // For a 150 x 90 page the square starts at (10, 10) and is 75 x 45 large; the JPEG test below
    // samples a point inside it.
    painter.fillRect(QRect(10, 10, page.width() / 2, page.height() / 2), Qt::red);
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(0, page.height() - 5, page.width(), page.height() - 5);
    // The painter is still in scope when the bytes are fetched, so painting has to be ended by
    // hand first; its destructor would come too late.
    painter.end();
    return device.Bytes();
}

// A Windows metafile made here, placeable at 96 units to the inch: a red
// rectangle filling the left half of its 100 x 50 frame.
QByteArray MakeWmf() {
    QByteArray bytes;
    // Low byte first, the byte order of the whole format; dword builds on it and puts the low word
    // first.
    const auto word = [&bytes](int value) {
        bytes.append(static_cast<char>(value & 0xFF));
        bytes.append(static_cast<char>((value >> 8) & 0xFF));
    };
    const auto dword = [&word](std::uint32_t value) {
        word(static_cast<int>(value & 0xFFFF));
        word(static_cast<int>(value >> 16));
    };
    // The placeable header: key, handle, frame, units per inch, reserved, and
    // the XOR of its ten words before the checksum.
    const int header[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 96, 0, 0};
    int checksum = 0;
    // Each word is written and folded into the checksum in one pass, so the two cannot drift apart
    // when the frame or the units change. With these values the checksum comes to 0x5727.
    for (const int w : header) {
        word(w);
        checksum ^= w;
    }
    word(checksum);
    // The metafile header; its size in words is filled in at the end.
    const qsizetype start = bytes.size();
    word(1);
    word(9);
    word(0x0300);
    // Holds the place of the size, 6 bytes after the start because three words come before it. The
    // loop at the end writes to that offset, so nothing may be inserted in between.
    dword(0);
    word(1);
    // The longest record below, in words. A longer record added there needs a larger number here.
    dword(7);
    word(0);
    // A solid red brush, selected, then the rectangle (bottom, right, top, left) and the end.
    dword(7);
    word(0x02FC);
    word(0);
    // Red is the lowest byte of the colour, so 0xFF is pure red.
    dword(0x000000FF);
    word(0);
    // A record's length counts its own two length words: two for the length, one for the function
    // and one for the object's index make 4.
    dword(4);
    word(0x012D);
    word(0);
    dword(7);
    word(0x041B);
    word(50);
    word(50);
    word(0);
    word(0);
    dword(3);
    word(0);
    // Counted in 16-bit words, hence the halving: 9 for the header and 7, 4, 7 and 3 for the
    // records make 30.
    const std::uint32_t words = static_cast<std::uint32_t>((bytes.size() - start) / 2);
    // Overwrites the four zero bytes in place, lowest byte first, so the buffer keeps its length.
    for (int i = 0; i < 4; ++i)
        bytes[start + 6 + i] = static_cast<char>((words >> (8 * i)) & 0xFF);
    return bytes;
}

// Adds to the three-row scene a temporary folder that lives as long as one test, so picture files
// of the same name in two tests never meet.
class BracketPicture : public nvtest::ThreeRowsTest {
protected:
    void SetUp() override {
        // The override replaces the base's SetUp, so the scene and its rows are there only if it
        // is called here, before the test body uses them.
        nvtest::ThreeRowsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // into a folder that was not made.
        ASSERT_TRUE(m_dir.isValid());
    }

    // Draws into a given rectangle without a row or stored bounds. The recording starts empty at
    // each call, so the commands returned come from this one draw.
    std::vector<DrawCommand> DrawnIn(CSymbolBase& symbol, const platform::Rect& rect) {
        gdi::CDcState dc;
        symbol.DrawInRect(m_scene, dc, rect);
        return dc.Commands();
    }
    // Only joins the names and makes no file, so it also serves for paths that are meant not to
    // exist.
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    // Writing a name a second time replaces the file, which the shared decode test relies on. A
    // failed write is reported, but the path is still returned and the test goes on.
    QString WriteImage(const QString& name, const char* format, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::green);
        const QString path = PathOf(name);
        EXPECT_TRUE(QImageWriter(path, format).write(image)) << name.toStdString();
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when the file object closes on return, before the
        // caller can use the path.
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// --- staff brackets -------------------------------------------------------

TEST_F(BracketPicture, ABracketDrawnBackwardsHasItsCornersInOrderAndOnATickItsMinimumSize) {
    CMultBarCtrl bracket(kOnTick, kNumberedRows);
    // Both corners are swapped, the right one first and the lower y first, so the height of 80 is
    // 180 - 100 and shows that the two axes are put in order independently of the caller.
    bracket.SetBounds(m_scene, X(1, 2, 0), 180, X(0, 1, 0), 100, &m_rows[0]);
    EXPECT_EQ(bracket.GetWidth(), X(1, 2, 0) - X(0, 1, 0));
    EXPECT_EQ(bracket.GetHeight(), 80);
    const platform::Rect bounds = bracket.GetBounds(m_scene, &m_rows[0]);
    EXPECT_EQ(bounds.left, X(0, 1, 0));
    EXPECT_EQ(bounds.right, X(1, 2, 0));
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.bottom, 180);

    // Hung on a tick it grows to 5 x 10, the right edge moving out; on the page it does not.
    bracket.SetBounds(m_scene, X(0, 1, 0), 100, X(0, 1, 0) + 2, 103, &m_rows[0]);
    // The 2 x 3 asked for is below the minimum in both directions, so width and height are each
    // raised.
    EXPECT_EQ(bracket.GetWidth(), 5);
    EXPECT_EQ(bracket.GetHeight(), 10);
    EXPECT_EQ(bracket.GetBounds(m_scene, &m_rows[0]).right, X(0, 1, 0) + 5);
    // The same 2 x 3 as above, but on the page and with no row, keeps its size.
    CMultBarCtrl onPage(kOnPage, kNoRow);
    onPage.SetBounds(m_scene, 40, 50, 42, 53, nullptr);
    EXPECT_EQ(onPage.GetWidth(), 2);
    EXPECT_EQ(onPage.GetHeight(), 3);
}

TEST_F(BracketPicture, ALeftBraceWithItsBarLineDrawsTheLineAtTheRightEdgeAndTheGlyphThreeRightOfTheLeft) {
    CMultBarCtrl brace(kOnPage, kNoRow);
    brace.SetBracketKind(kLeftCurlyBrace);
    brace.SetBarLineSpacing(7);
    const std::vector<DrawCommand> drawn = DrawnIn(brace, {100, 50, 120, 250});
    // The spacing of 7 has no effect on a brace's line: it stands at 120, the right edge itself,
    // not 7 in from an edge as with the square brackets.
    EXPECT_EQ(Uprights(drawn), (std::vector<Upright>{{120, 50, 250}}));
    const std::vector<DrawCommand> texts = OfKind(drawn, DrawCommand::Kind::Text);
    ASSERT_EQ(TextCodes(drawn), std::vector<int>{57});
    // Three to the right of the rectangle's left edge at 100, and level with its top.
    EXPECT_EQ(texts[0].pos, QPoint(103, 50));
    EXPECT_EQ(texts[0].colour, 0u);
}

TEST_F(BracketPicture, BracketKindsDrawTheirOwnParts) {
    struct Case {
        const char* name;
        std::int32_t kind;
        // The left and the right bracket run with the flag off and on and still expect the same
        // top of 38, so the flag makes no difference there. The bar line alone runs with it off
        // and stays at the rectangle's top of 50.
        int withLead;
        // Worked from the rectangle: the left bracket's line is at 100 + 7, the right one's at 120
        // - 7. Their top of 38 is 50 + 8 - 20 and their bottom of 242 is 250 - 8. The right brace
        // reaches up by the full lead length, 50 - 20 = 30, and down to 250.
        std::vector<Upright> lines;
        // In drawing order: two hooks for a square bracket, one glyph for a brace, none for the
        // bar line alone.
        std::vector<int> glyphs;
        int bars; // filled bars
    };
    // Rectangle (100, 50)-(120, 250), spacing 7, lead length 20.
    const Case cases[] = {
        {"left bracket: the bar line raised by the lead length", kLeftSquareBracket, 0, {{107, 38, 242}}, {'n', 'o'},
         1},
        {"right bracket", kRightSquareBracket, 1, {{113, 38, 242}}, {'p', 'q'}, 1},
        {"right brace: the line at the left edge, lead line on", kRightCurlyBrace, 1, {{100, 30, 250}}, {58}, 0},
        {"bar line alone at the left edge", kNoStaffBracket, 0, {{100, 50, 250}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultBarCtrl bracket(kOnPage, kNoRow);
        bracket.SetBracketKind(c.kind);
        bracket.SetWithLeadLine(c.withLead);
        // The spacing is left alone, so the expected 107 and 113 rest on the 7 a new bracket
        // starts with.
        bracket.SetLeadLineLength(20);
        const std::vector<DrawCommand> drawn = DrawnIn(bracket, {100, 50, 120, 250});
        EXPECT_EQ(Uprights(drawn), c.lines);
        EXPECT_EQ(TextCodes(drawn), c.glyphs);
        EXPECT_EQ(OfKind(drawn, DrawCommand::Kind::FillPath).size(), static_cast<std::size_t>(c.bars));
    }
}

TEST_F(BracketPicture, ALeftBracketsBarAndHooksStandAtTheirPlaces) {
    // No kind is set, because a new bracket is already a left square bracket.
    CMultBarCtrl bracket(kOnPage, kNoRow);
    const std::vector<DrawCommand> drawn = DrawnIn(bracket, {100, 50, 120, 250});
    const std::vector<DrawCommand> bars = OfKind(drawn, DrawCommand::Kind::FillPath);
    ASSERT_EQ(bars.size(), 1u);
    // The bar is 3 wide and stops 6 short of either end of the rectangle: from 56 to 244 within 50
    // to 250.
    EXPECT_EQ(bars[0].path.boundingRect(), QRectF(100, 56, 3, 188));
    const std::vector<DrawCommand> hooks = OfKind(drawn, DrawCommand::Kind::Text);
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0].pos, QPoint(100, 50));
    // The lower hook is placed by its top, 15 above the rectangle's bottom: 250 - 15 = 235.
    EXPECT_EQ(hooks[1].pos, QPoint(100, 235));
}

TEST_F(BracketPicture, ABracketWithTopAtItsBottomDrawsNothing) {
    for (const std::int32_t kind : {kLeftSquareBracket, kRightSquareBracket, kLeftCurlyBrace, kNoStaffBracket}) {
        CMultBarCtrl bracket(kOnPage, kNoRow);
        bracket.SetBracketKind(kind);
        // The rectangle still has a width of 20; having no height is enough to suppress line, bar
        // and glyphs alike.
        EXPECT_TRUE(DrawnIn(bracket, {100, 50, 120, 50}).empty()) << "kind " << kind;
    }
}

TEST_F(BracketPicture, ARowDrawsBracketsAndBracesOfTheBracketCodeOnly) {
    // Builds a bracket hung on a tick with a given symbol code and draws it through its row, where
    // that code matters. The bounds are set after the kind and belong to the first row.
    const auto placed = [&](std::int32_t code, std::int32_t kind) {
        CMultBarCtrl bracket(kOnTick, kNumberedRows, NewSymbolStyle{code, 0});
        bracket.SetBracketKind(kind);
        bracket.SetBounds(m_scene, X(0, 1, 0), 100, X(0, 1, 0) + 20, 300, &m_rows[0]);
        return Drawn(bracket, &m_rows[0]);
    };
    EXPECT_EQ(TextCodes(placed(CMultBarCtrl::kRowGlyphCode, kLeftSquareBracket)), (std::vector<int>{'n', 'o'}));
    EXPECT_EQ(TextCodes(placed(CMultBarCtrl::kRowGlyphCode, kLeftCurlyBrace)), std::vector<int>{57});
    // The same kind that gave two hooks under the row glyph code gives nothing under code 0, so it
    // is the code that decides and not the kind.
    EXPECT_TRUE(placed(0, kLeftSquareBracket).empty());
}

TEST_F(BracketPicture, TheBracketDialogGivesTheBracketItsValuesOnOkAndEnablesByKind) {
    CMultBarCtrl bracket(kOnPage, kNoRow);
    {
        // The inner block destroys the dialog before the getters below are read, so the values
        // they return are held by the bracket itself.
        CMultBarPropertyDlg dialog(bracket);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("谱表符号"));
        EXPECT_TRUE(dialog.KindButton(0)->isChecked());
        EXPECT_EQ(dialog.SpacingEdit()->text(), QStringLiteral("7"));
        // The length can be edited only once the lead line is ticked, which happens further down.
        EXPECT_FALSE(dialog.LeadLengthEdit()->isEnabled());
        const int result = RunDialog(dialog, [&] {
            // This click toggles the box. Whatever it leaves there, choosing the bar line alone
            // has to end with the box checked.
            dialog.WithBarLineBox()->click();
            dialog.KindButton(kNoStaffBracket)->click();
            // The bar line alone keeps its bar line; the spacing means nothing then.
            EXPECT_TRUE(dialog.WithBarLineBox()->isChecked());
            EXPECT_FALSE(dialog.SpacingEdit()->isEnabled());
            EXPECT_FALSE(dialog.WithLeadLineBox()->isEnabled());
            // Has to come before the click on the lead line box: the kind chosen before left that
            // box disabled, and Qt ignores a click on a disabled button.
            dialog.KindButton(kRightCurlyBrace)->click();
            dialog.WithLeadLineBox()->click();
            EXPECT_TRUE(dialog.LeadLengthEdit()->isEnabled());
            dialog.LeadLengthEdit()->setText(QStringLiteral("25"));
            // A negative spacing is a valid whole number and must arrive in the bracket unchanged.
            dialog.SpacingEdit()->setText(QStringLiteral("-3"));
            dialog.accept();
        });
        EXPECT_EQ(result, CMultBarPropertyDlg::kIdOk);
    }
    EXPECT_EQ(bracket.GetBracketKind(), kRightCurlyBrace);
    EXPECT_EQ(bracket.GetWithBarLine(), 1);
    EXPECT_EQ(bracket.GetWithLeadLine(), 1);
    EXPECT_EQ(bracket.GetLeadLineLength(), 25);
    EXPECT_EQ(bracket.GetBarLineSpacing(), -3);
}

TEST_F(BracketPicture, TheBracketDialogRefusesAnEditThatIsNoWholeNumberAndCancelKeepsTheBracket) {
    // Set up before the dialog runs, so that the message raised by the refused accept is recorded
    // for the checks at the end.
    nvtest::CScriptedMessageBoxes boxes;
    CMultBarCtrl bracket(kOnPage, kNoRow);
    CMultBarPropertyDlg dialog(bracket);
    const int result = RunDialog(dialog, [&] {
        dialog.KindButton(kRightSquareBracket)->click();
        // A fraction is the smallest step away from a valid entry: it reads as a number but not as
        // a whole one.
        dialog.SpacingEdit()->setText(QStringLiteral("7.5"));
        dialog.accept();
        // A refused OK leaves the dialog open, so the run needs the reject that follows to come to
        // its end.
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(result, CMultBarPropertyDlg::kIdCancel);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text,
              QStringLiteral("DDX error during exchange with control: %1").arg(CMultBarPropertyDlg::kIdSpacing));
    EXPECT_EQ(boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
    // The kind had been changed by a valid click before the spacing was refused, and it is still
    // the old one: nothing is handed over piece by piece.
    EXPECT_EQ(bracket.GetBracketKind(), kLeftSquareBracket);
    EXPECT_EQ(bracket.GetBarLineSpacing(), 7);
}

// --- pictures -------------------------------------------------------------

TEST_F(BracketPicture, PicturesMadeInEveryFormatDecodeAtTheirSize) {
    struct Case {
        QString path;
        QSize size;
    };
    // The files are written while this array is being built, so they exist before the first pass
    // of the loop. The metafile of 100 x 50 units at 96 to the inch is expected as 100 x 50
    // pixels.
    const Case cases[] = {
        {WriteImage(QStringLiteral("a.png"), "png", {40, 30}), {40, 30}},
        {WriteImage(QStringLiteral("a.jpg"), "jpeg", {64, 48}), {64, 48}},
        {WriteImage(QStringLiteral("a.bmp"), "bmp", {33, 21}), {33, 21}},
        {WriteBytes(QStringLiteral("a.emf"), MakeEmf({120, 80})), {120, 80}},
        {WriteBytes(QStringLiteral("a.wmf"), MakeWmf()), {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const picture::PictureLoad load = m_scene.pictures.Load(c.path);
        EXPECT_EQ(load.fault, picture::PictureFault::kNone);
        // Stops here on a null image, since the size checks dereference it.
        ASSERT_NE(load.image, nullptr);
        EXPECT_NEAR(load.image->width(), c.size.width(), 1);
        EXPECT_NEAR(load.image->height(), c.size.height(), 1);
    }
}

TEST_F(BracketPicture, APictureIsDrawnStretchedIntoItsRectangle) {
    CPictureCtrl picture(kOnPage, WriteImage(QStringLiteral("p.png"), "png", {40, 30}));
    // The picture is 40 x 30 and the rectangle 200 x 100, so the expected corners hold only if the
    // proportions are not kept.
    picture.SetBounds(m_scene, 10, 20, 210, 120, nullptr);
    const std::vector<DrawCommand> images = OfKind(DrawnIn(picture, {10, 20, 210, 120}), DrawCommand::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].pos, QPoint(10, 20));
    EXPECT_EQ(images[0].end, QPoint(210, 120));
    // A picture shown whole carries no clip; the one broken across two rows further down does.
    EXPECT_FALSE(images[0].pathClip.has_value());
}

TEST_F(BracketPicture, AFileThatGivesNoImageShowsAPlaceholderAndIsNeverOpenedWhenItIsNoFile) {
    // Opening a pipe that nobody writes to would block, so the test would hang here if the loader
    // opened it before looking at what kind of file it is.
    ASSERT_EQ(mkfifo(PathOf(QStringLiteral("pipe.jpg")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg")));
    QFile large(PathOf(QStringLiteral("large.jpg")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit, made by setting the length instead of writing that much data.
    ASSERT_TRUE(large.resize(static_cast<qint64>(picture::kMaxPictureFileBytes) + 1));
    large.close();
    struct Case {
        QString path;
        picture::PictureFault fault;
    };
    const Case cases[] = {
        {PathOf(QStringLiteral("gone.jpg")), picture::PictureFault::kMissing},
        {PathOf(QStringLiteral("pipe.jpg")), picture::PictureFault::kNotAFile},
        {PathOf(QStringLiteral("folder.jpg")), picture::PictureFault::kNotAFile},
        {PathOf(QStringLiteral("large.jpg")), picture::PictureFault::kTooLarge},
        {WriteBytes(QStringLiteral("text.jpg"), "no picture here"), picture::PictureFault::kUndecodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The direct load comes first and the drawing asks for the same path again, so every file
        // here is looked up twice.
        EXPECT_EQ(m_scene.pictures.Load(c.path).fault, c.fault);
        CPictureCtrl picture(kOnPage, c.path);
        const std::vector<DrawCommand> drawn = DrawnIn(picture, {10, 20, 110, 70});
        EXPECT_TRUE(OfKind(drawn, DrawCommand::Kind::Image).empty());
        const std::vector<DrawCommand> boxes = OfKind(drawn, DrawCommand::Kind::StrokePath);
        ASSERT_EQ(boxes.size(), 1u);
        // The placeholder is one outline along the whole rectangle: from (10, 20) to (110, 70) is
        // 100 x 50.
        EXPECT_EQ(boxes[0].path.boundingRect(), QRectF(10, 20, 100, 50));
        // A picture that cannot be shown still keeps its path.
        EXPECT_EQ(picture.GetImagePath(), c.path);
    }
    // Only the file that could be read was read, once.
    EXPECT_EQ(m_scene.pictures.DecodeCount(), 1);
}

TEST_F(BracketPicture, TwoPicturesOfOneFileShareOneDecodeUntilTheFileChanges) {
    const QString path = WriteImage(QStringLiteral("shared.png"), "png", {20, 20});
    CPictureCtrl first(kOnPage, path);
    CPictureCtrl second(kOnPage, path);
    std::vector<qint64> keys;
    // Three paints of two pictures give the six keys expected below, provided that each draw
    // records exactly one image.
    for (int paint = 0; paint < 3; ++paint) {
        for (CPictureCtrl* picture : {&first, &second}) {
            for (const DrawCommand& c : OfKind(DrawnIn(*picture, {0, 0, 50, 50}), DrawCommand::Kind::Image))
                keys.push_back(c.imageKey);
        }
    }
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), keys[0]), 6);
    EXPECT_EQ(m_scene.pictures.DecodeCount(), 1);

    // Rewritten under the same path but with other dimensions, so the size tells the new content
    // from the remembered one.
    WriteImage(QStringLiteral("shared.png"), "png", {60, 10});
    const picture::PictureLoad changed = m_scene.pictures.Load(path);
    ASSERT_NE(changed.image, nullptr);
    EXPECT_EQ(changed.image->size(), QSize(60, 10));
    // The count runs on over the change: one decode for each state of the file.
    EXPECT_EQ(m_scene.pictures.DecodeCount(), 2);
}

TEST_F(BracketPicture, APictureAcrossALineBreakShowsEachRowItsOwnShare) {
    CPictureCtrl picture(kOnTick, WriteImage(QStringLiteral("wide.png"), "png", {80, 20}));
    // From the middle of the first row's second bar to the middle of the next row's first bar.
    const int left = X(1, 2, 0);
    // This x lies in the second row although the bounds are given from the first; that is what
    // makes the picture cross the break.
    const int right = X(2, 2, 0);
    picture.SetBounds(m_scene, left, 100, right, 160, &m_rows[0]);
    const auto imageIn = [&](int row) {
        const std::vector<DrawCommand> images = OfKind(Drawn(picture, &m_rows[row]), DrawCommand::Kind::Image);
        return images;
    };
    const std::vector<DrawCommand> first = imageIn(0);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].pathClip.has_value());
    EXPECT_EQ(first[0].pathClip->left(), left);
    // The first row's share ends at the row's right edge, while the image itself still begins at
    // its true left.
    EXPECT_EQ(first[0].pathClip->right(), RowRight(0));
    EXPECT_EQ(first[0].pos.x(), left);

    const std::vector<DrawCommand> second = imageIn(1);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_TRUE(second[0].pathClip.has_value());
    const int width = picture.GetBounds(m_scene, &m_rows[1]).right - picture.GetBounds(m_scene, &m_rows[1]).left;
    EXPECT_EQ(second[0].pathClip->left(), RowLeft(1));
    // The image keeps its full width in the second row and only the clip cuts it. Its start
    // therefore falls left of the row, and the visible part continues where the first row stopped
    // instead of being squeezed in.
    EXPECT_EQ(second[0].end.x() - second[0].pos.x(), width);
    EXPECT_LT(second[0].pos.x(), RowLeft(1)) << "the picture starts in the row before";

    // The picture ends in the second row, so the third draws nothing.
    EXPECT_TRUE(imageIn(2).empty());
}

TEST_F(BracketPicture, ThePictureDialogTakesAChosenFileAndRefusesAPathTheCodePageCannotHold) {
    nvtest::CScriptedMessageBoxes boxes;
    nvtest::CScriptedFileChooser chooser;
    // The answer has to be queued before the button is clicked inside the dialog.
    chooser.Queue(PathOf(QStringLiteral("chosen.jpg")));
    // Code page 936 has no place for the two umlauts typed below, which is why the first accept is
    // refused.
    CPicturePropertyDlg dialog(QStringLiteral("/old.bmp"), chooser, 936);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择图片文件"));
    EXPECT_EQ(dialog.PathEdit()->text(), QStringLiteral("/old.bmp"));
    const int result = RunDialog(dialog, [&] {
        dialog.PathEdit()->setText(QStringLiteral("/pictures/bild-\u00e4\u00f6.jpg"));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        dialog.OpenButton()->click();
        // Choosing a file replaces the refused text in the edit; the path is taken over only by
        // the accept after it.
        EXPECT_EQ(dialog.PathEdit()->text(), PathOf(QStringLiteral("chosen.jpg")));
        dialog.accept();
    });
    EXPECT_EQ(result, CPicturePropertyDlg::kIdOk);
    // No file of that name was ever written, so the dialog takes a path without asking for the
    // file to exist.
    EXPECT_EQ(dialog.Path(), PathOf(QStringLiteral("chosen.jpg")));
    // One box for two accepts: the second one passed without a message.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, g_LangTexts().Row(1491));
    EXPECT_EQ(chooser.Asked(), 1);
    EXPECT_EQ(chooser.LastFilter(), CPicturePropertyDlg::FileFilter());
    EXPECT_TRUE(
        chooser.LastFilter().startsWith(QStringLiteral("Picture Files (*.bmp;*.dib;*.emf;*.gif;*.jpg;*.wmf;*.ico)")));
}

TEST_F(BracketPicture, CancelInThePictureDialogMakesNoPictureAndChangesNone) {
    nvtest::CScriptedFileChooser chooser;
    // The file is chosen in the cancelled dialog and again in the accepted one.
    chooser.Queue(PathOf(QStringLiteral("chosen.jpg")));
    chooser.Queue(PathOf(QStringLiteral("chosen.jpg")));
    CPictureFileDialogs dialogs(chooser);
    // The call below blocks in the modal dialog, so the answer has to be scheduled beforehand. It
    // fires once the dialog's own event loop is running and the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_FALSE(dialogs.ChoosePictureFile().has_value());

    CPictureCtrl picture(kOnPage, QStringLiteral("/kept.png"));
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<CPicturePropertyDlg*>(QApplication::activeModalWidget())) {
            dialog->OpenButton()->click();
            dialog->reject();
        }
    });
    // A file was chosen before the cancel, yet the result is 0 and the path stays: choosing alone
    // changes only the dialog.
    EXPECT_EQ(dialogs.EditPicture(picture, nullptr), 0);
    EXPECT_EQ(picture.GetImagePath(), QStringLiteral("/kept.png"));

    // A single shot fires once, so each dialog needs a timer of its own.
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<CPicturePropertyDlg*>(QApplication::activeModalWidget())) {
            dialog->OpenButton()->click();
            dialog->accept();
        }
    });
    EXPECT_EQ(dialogs.EditPicture(picture, nullptr), 1);
    EXPECT_EQ(picture.GetImagePath(), PathOf(QStringLiteral("chosen.jpg")));
}

// --- metafile to JPEG -----------------------------------------------------

TEST_F(BracketPicture, AnEnhancedMetafileBecomesAJpegTwiceItsSizeAndATextFileAFailure) {
    const QString emf = WriteBytes(QStringLiteral("page.emf"), MakeEmf({150, 90}));
    const QString jpeg = PathOf(QStringLiteral("page.jpg"));
    ASSERT_EQ(CNvImage::ConvertEmfToJpeg(emf, jpeg), CNvImage::Result::kSaved);
    QImageReader reader(jpeg);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    // Twice the page of 150 x 90; the slack covers rounding in the metafile's size.
    EXPECT_NEAR(image.width(), 300, 2);
    EXPECT_NEAR(image.height(), 180, 2);
    // White where nothing was drawn, the red square's colour where it was.
    EXPECT_GT(qGray(image.pixel(image.width() - 4, 4)), 240);
    // At double size this pixel is (20, 20) on the page, inside the square that begins at (10,
    // 10). The loose limits allow for JPEG losses.
    EXPECT_GT(qRed(image.pixel(40, 40)), 200);
    EXPECT_LT(qGreen(image.pixel(40, 40)), 80);

    const QString text = WriteBytes(QStringLiteral("notes.emf"), "not a metafile at all, only words");
    EXPECT_EQ(CNvImage::ConvertEmfToJpeg(text, PathOf(QStringLiteral("notes.jpg"))),
              CNvImage::Result::kUndecodable);
    // A failed conversion leaves no target file behind.
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("notes.jpg"))));
    // A source that is not there is told apart from one that was read but could not be decoded.
    EXPECT_EQ(CNvImage::ConvertEmfToJpeg(PathOf(QStringLiteral("none.emf")), jpeg), CNvImage::Result::kUnreadable);
}

} // namespace
