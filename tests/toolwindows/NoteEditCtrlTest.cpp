// The note edit control over a real parser: its height, the candidates it
// generates for its code, and the presses and double clicks that choose them.
#include "app/toolwindows/NoteEditCtrl.h"

#include "app/toolwindows/CandidateRowPainter.h"
#include "fileio/UserDict.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/NoteCodeParser.h"
#include "shell/ShellServices.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/SharedPainter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using gdi::DrawCommand;

class NoteEditControl : public ::testing::Test {
protected:
    NoteEditControl() {
        // Only the width is chosen here; the height comes from the control, 149 with the hints on.
        // Points used by the tests, such as (590, 140), have to lie within this area.
        m_control.resize(600, m_control.GetHeight());
        m_font.setPixelSize(18);
    }
    CRhythmCandidateEngine& Engine() { return m_parser.Candidates(); }
    // The rows as the last paint laid them out.
    void PaintOnce() {
        // Painting goes into a recording context whose commands replace those of the paint before.
        // Drew looks only at this record, so a test must paint again after each change it wants to
        // see.
        gdi::CDcState dc;
        m_control.Paint(dc);
        m_drawn = dc.Commands();
    }
    // Matches a whole text command, not a part of one.
    bool Drew(const QString& text) const {
        for (const DrawCommand& command : m_drawn)
            if (command.kind == DrawCommand::Kind::Text && command.text == text)
                return true;
        return false;
    }

    // The order of these members matters. The parser reference comes from m_song, and m_control
    // takes the parser, the font and callbacks into the members above it, so they must be built
    // before it and destroyed after it.
    nvtest::CServicesOverSong m_song;
    CNoteCodeParser& m_parser = m_song.services.NoteCodeParser();
    QFont m_font{QStringLiteral("Notavera Num3")};
    int m_choiceMode = 0;
    std::vector<QPoint> m_presses;
    std::vector<QString> m_commits;
    // The callbacks read or fill the fixture when they are called. A test can therefore change
    // m_choiceMode or the input duration after the control is made, and find presses and committed
    // codes in the two vectors.
    CNoteEditCtrl m_control{{nvtest::SharedPainter(), m_parser, m_font, [this] { return m_choiceMode; },
                             [this](QPoint at) { m_presses.push_back(at); },
                             [this](const QString& code) { m_commits.push_back(code); },
                             [this] { return m_song.services.NoteInput().InputDuration(); }}};
    std::vector<DrawCommand> m_drawn;
};

TEST_F(NoteEditControl, IsTallerWithHints) {
    EXPECT_EQ(m_control.GetShowHints(), 1);
    EXPECT_EQ(m_control.GetHeight(), 149);
    EXPECT_EQ(m_control.height(), 149);
    // Switching the hints resizes the control at once: height() drops by 49, from 149 to 100,
    // without a resize by the caller.
    m_control.SetShowHints(0);
    EXPECT_EQ(m_control.GetHeight(), 100);
    EXPECT_EQ(m_control.height(), 100);
    m_control.SetShowHints(1);
    EXPECT_EQ(m_control.height(), 149);
}

TEST_F(NoteEditControl, CandidatesAreGeneratedWhenTheCodeOrTheDictionaryChanges) {
    m_control.SetCode("12");
    ASSERT_EQ(Engine().Candidates().size(), 10U);
    // The dictionary changes behind the control's back. The same code set again keeps the 10
    // candidates, and only RefreshCandidates brings in the new entry.
    m_song.services.UserDict().InsertUserDictEntry("12", "1T2T");
    m_control.SetCode("12");
    PaintOnce();
    EXPECT_EQ(Engine().Candidates().size(), 10U) << "neither the same code nor a paint reads the dictionary";
    m_control.RefreshCandidates();
    // Fatal on purpose, as the next line reads index 10. The dictionary's entry stands last, after
    // the 10 from before.
    ASSERT_EQ(Engine().Candidates().size(), 11U);
    EXPECT_EQ(Engine().Candidates()[10].code, "1T2T");
}

TEST_F(NoteEditControl, HintsShowTheChoiceHintElseTheVariantRow) {
    Engine().SetSelectAfterSpace(false);
    // The control asks for the choice mode through its callback, so this is set before the code
    // and the paint that depend on it.
    m_choiceMode = 1;
    m_control.SetCode("3");
    PaintOnce();
    EXPECT_TRUE(Drew(Engine().ChoiceHintText(1)));
    EXPECT_TRUE(Engine().Variants().empty());
    // With the hints off, the next paint drops the choice hint and the variants appear; while the
    // hint was shown there were none.
    m_control.SetShowHints(0);
    PaintOnce();
    EXPECT_FALSE(Drew(Engine().ChoiceHintText(1)));
    EXPECT_EQ(Engine().Variants().size(), 5U) << "the variants of the selected \"3\"";
}

TEST_F(NoteEditControl, APressSelectsAndADoubleClickCommits) {
    m_control.SetCode("12");
    // The candidates get their rectangles when painted, so a paint has to come before any
    // rectangle is read.
    PaintOnce();
    const platform::Rect second = Engine().Candidates()[1].rect;
    const QPoint inside(second.left + 1, second.top + 1);
    QTest::mousePress(&m_control, Qt::LeftButton, {}, inside);
    EXPECT_EQ(Engine().SelectedCandidate(), 1);
    ASSERT_EQ(m_presses.size(), 1U);
    // The press is reported in the control's own coordinates, unchanged, and a single press
    // commits nothing.
    EXPECT_EQ(m_presses[0], inside);
    EXPECT_TRUE(m_commits.empty());

    // A press on no candidate is still told, and changes nothing.
    QTest::mousePress(&m_control, Qt::LeftButton, {}, QPoint(590, 140));
    EXPECT_EQ(Engine().SelectedCandidate(), 1);
    EXPECT_EQ(m_presses.size(), 2U);

    const platform::Rect third = Engine().Candidates()[2].rect;
    // The exact top left corner is pressed, so this also checks that a rectangle's left and top
    // edges belong to it.
    QTest::mouseDClick(&m_control, Qt::LeftButton, {}, QPoint(third.left, third.top));
    EXPECT_EQ(Engine().SelectedCandidate(), 2);
    ASSERT_FALSE(m_commits.empty());
    // A commit is the candidate's code followed by a carriage return and line feed. Only the last
    // commit is compared; how many there were is left open.
    EXPECT_EQ(m_commits.back(), Engine().Candidates()[2].code + "\r\n");
}

TEST_F(NoteEditControl, WithoutCombinationItShowsTheTypingHintsAndTheInputMode) {
    m_parser.SetCombination(false);
    const struct {
        const char* code;
        const char* mode;
    } cases[] = {{"1", "正常输入"}, {"[1", "和弦输入"}, {"[13]", "正常输入"}, {"[13][5", "和弦输入"}};
    for (const auto& c : cases) {
        m_control.SetCode(QString::fromUtf8(c.code));
        gdi::CDcState dc;
        m_control.Paint(dc);
        // With the hints on this is 149 - 72 = 77, so the four hint lines stand at 77, 96, 113 and
        // 128 and the mode at (316, 130).
        const int top = m_control.height() - 72;
        // Above the hints stands the duration box.
        std::vector<DrawCommand> texts;
        for (const DrawCommand& command : dc.Commands())
            if (command.kind == DrawCommand::Kind::Text && command.pos.y() >= top)
                texts.push_back(command);
        // Four hint lines and the mode. The check is fatal because the lines below index all five.
        ASSERT_EQ(texts.size(), 5U) << c.code;
        const int offsets[] = {0, 19, 36, 51};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texts[i].text, m_control.HintLines()[i]) << c.code;
            EXPECT_EQ(texts[i].pos, QPoint(8, top + offsets[i])) << c.code;
        }
        // Without this, empty hint lines would match empty drawn texts and the loop above would
        // pass.
        EXPECT_FALSE(m_control.HintLines()[0].isEmpty());
        EXPECT_EQ(texts[4].text, QString::fromUtf8(c.mode)) << c.code;
        EXPECT_EQ(texts[4].pos, QPoint(8 + 308, top + 53));
    }
    EXPECT_TRUE(Engine().Candidates().empty()) << "no candidates are generated";

    m_control.SetShowHints(0);
    // A fresh context, so none of the texts recorded with the hints on can be found here.
    gdi::CDcState hidden;
    m_control.Paint(hidden);
    for (const DrawCommand& command : hidden.Commands()) {
        if (command.kind != DrawCommand::Kind::Text)
            continue;
        EXPECT_FALSE(m_control.HintLines().contains(command.text)) << command.text.toStdString();
        EXPECT_NE(command.text, QStringLiteral("和弦输入"));
        EXPECT_NE(command.text, QStringLiteral("正常输入"));
    }
}

// Without the combination a box shows the input duration as its glyph and note
// value, and the preview of the code in it.
TEST_F(NoteEditControl, WithoutCombinationTheDurationBoxShowsTheInputDurationAndThePreview) {
    m_parser.SetCombination(false);
    const QRect box = CNoteEditCtrl::kDurationBox;
    const struct {
        int duration;
        const char* value;
    } cases[] = {{0, "32"}, {3, "4"}, {4, "2"}, {5, "2"}, {6, "1"}};
    // The value does not follow the duration one to one: 4 and 5 both show "2" and differ only in
    // their glyphs, 37 and 38.
    for (const auto& c : cases) {
        m_song.services.NoteInput().SetInputDuration(c.duration);
        // The code is made from the duration so that each case previews a different figure, for
        // example "4" for duration 3.
        m_control.SetCode(QString::number(c.duration + 1));
        PaintOnce();
        bool field = false;
        // Looks for the box's background by its colour alone, wherever it was filled.
        for (const DrawCommand& command : m_drawn)
            field = field || (command.kind == DrawCommand::Kind::FillRect && command.colour == MakeColorRef(212, 212, 225));
        EXPECT_TRUE(field) << c.duration;
        std::vector<DrawCommand> inBox;
        for (const DrawCommand& command : m_drawn)
            if (command.kind == DrawCommand::Kind::Text && box.contains(command.pos))
                inBox.push_back(command);
        // At least the glyph, the value and one text of the preview. Fatal, since the first two
        // are indexed next.
        ASSERT_GE(inBox.size(), 3U) << c.duration;
        EXPECT_EQ(inBox[0].text, GlyphCodeToString(33 + c.duration));
        EXPECT_EQ(inBox[1].text, QString::fromLatin1(c.value));
        // The preview's figure lies right of the glyph and the number.
        const QString digit = QString::number(c.duration + 1);
        bool previewed = false;
        // Starts after the glyph and the value, and checks the place as well. For duration 3 the
        // value is "4" and so is the figure, so a search for the text alone could take one for the
        // other.
        for (std::size_t i = 2; i < inBox.size(); ++i)
            previewed = previewed || (inBox[i].text == digit && inBox[i].pos.x() >= box.left() + CNoteEditCtrl::kPreviewAt.x());
        EXPECT_TRUE(previewed) << c.duration;
    }
    m_parser.SetCombination(true);
    m_control.SetCode("12");
    PaintOnce();
    // The last case left the input duration at 6, so this is the very glyph the box would draw if
    // it were still shown.
    EXPECT_FALSE(Drew(GlyphCodeToString(33 + 6))) << "the box shows only without the combination";
}

} // namespace
