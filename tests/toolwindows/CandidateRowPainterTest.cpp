// The candidate rows of the note edit control read back from their recorded
// drawing: key labels, where each figure starts, colours, the separator, the
// choice hint and the variant row.
#include "app/toolwindows/CandidateRowPainter.h"

#include "fileio/UserDict.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/NoteCodeParser.h"
#include "shell/ShellServices.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gdi::DrawCommand;

// At this width the test with 27 candidates expects a figure for every one of them.
constexpr int kAreaWidth = 100000;

// Typing fills the candidate engine owned by the parser, a painter then draws from that parser
// into m_dc, and the tests filter the recorded commands by font. Candidate rectangles are read
// from the engine, so expected positions are relative to them.
class CandidateRowPainting : public ::testing::Test {
protected:
    CandidateRowPainting() { m_font.setPixelSize(18); }

    // The candidates of the typed code with the labels of the setting.
    void Type(const QString& code, bool afterSpace) {
        // The setting comes before BuildKeyLabels so that the labels are built for it. Dictionary
        // matches are added after Generate and so stand behind the generated candidates.
        Engine().SetSelectAfterSpace(afterSpace);
        Engine().BuildKeyLabels();
        QStringList hints = {"", "", "", ""};
        Engine().Generate(code, hints);
        Engine().AddDictionaryMatches(code);
    }
    // Returns the parser's own engine, so a selection made through it is what the next painter
    // shows.
    CRhythmCandidateEngine& Engine() { return m_parser.Candidates(); }
    CCandidateRowPainter Painter() {
        return CCandidateRowPainter({nvtest::SharedPainter(), m_parser, m_font}, m_dc, kAreaWidth);
    }

    // The texts drawn in the label font, in order.
    std::vector<DrawCommand> Labels() const {
        std::vector<DrawCommand> found;
        for (const DrawCommand& command : m_dc.Commands())
            if (command.kind == DrawCommand::Kind::Text && command.face == m_font.family())
                found.push_back(command);
        return found;
    }
    // The digits the figures drew of the typed note.
    std::vector<DrawCommand> Digits(const QString& digit) const {
        // The font test keeps label texts out, leaving the note digits of the figures in drawing
        // order.
        std::vector<DrawCommand> found;
        for (const DrawCommand& command : m_dc.Commands())
            if (command.kind == DrawCommand::Kind::Text && command.text == digit && command.face != m_font.family())
                found.push_back(command);
        return found;
    }

    // Has to be declared before m_parser, which is a reference into its services.
    nvtest::CServicesOverSong m_song;
    CNoteCodeParser& m_parser = m_song.services.NoteCodeParser();
    QFont m_font{QStringLiteral("Notavera Num3")};
    gdi::CDcState m_dc;
};

TEST_F(CandidateRowPainting, KeyLabelsAndFigureOffsetsFollowTheSetting) {
    const struct {
        bool afterSpace;
        bool spacePending;
        // The label of each candidate, empty when none is drawn, and its figure's offset.
        std::vector<std::pair<const char*, int>> expected;
    } cases[] = {
        {false, false, {{"F1:", 30}, {"F2:", 30}, {"F9:", 30}, {"F10:", 40}, {"F11:", 40}}},
        {true, false, {{"", 24}, {"", 24}, {"", 24}, {"", 24}, {"", 32}}},
        {true, true, {{"0:", 24}, {"1:", 24}, {"8:", 24}, {"9:", 24}, {"F1:", 32}}},
    };
    // Candidates 0, 1, 8, 9 and 10 of the eleven of "1".
    const std::vector<std::size_t> picked = {0, 1, 8, 9, 10};
    for (const auto& c : cases) {
        // The recorded commands pile up in m_dc, so each round clears them before counting.
        m_dc.ClearCommands();
        Type("1", c.afterSpace);
        Engine().SetSpacePending(c.spacePending);
        Painter().DrawCandidates();
        const std::vector<RhythmCandidate>& row = Engine().Candidates();
        ASSERT_EQ(row.size(), 11U);
        const std::vector<DrawCommand> digits = Digits("1");
        ASSERT_EQ(digits.size(), row.size()) << "one figure each";
        const std::vector<DrawCommand> labels = Labels();
        // An empty first label stands for a case in which no labels are drawn at all.
        EXPECT_EQ(labels.size(), c.expected[0].first[0] == '\0' ? 0U : row.size());
        for (std::size_t k = 0; k < picked.size(); ++k) {
            const std::size_t i = picked[k];
            // The offset grows with the label: 30 behind "F9:" but 40 behind "F10:". When
            // selecting after a space, the figures start at 24 and 32 whether or not the labels
            // are showing yet, so they don't shift once the space is typed.
            EXPECT_EQ(digits[i].pos.x(), row[i].rect.left + c.expected[k].second) << i;
            if (c.expected[k].first[0] != '\0') {
                // The count above is only an EXPECT and lets the test go on, so this stops it
                // before an index past the end.
                ASSERT_LT(i, labels.size());
                EXPECT_EQ(labels[i].text.toStdString(), c.expected[k].first);
                EXPECT_EQ(labels[i].pos, QPoint(row[i].rect.left + 2, row[i].rect.top + 10));
            }
        }
    }
}

TEST_F(CandidateRowPainting, SelectedDictionaryAndGeneratedCandidatesHaveTheirColours) {
    // The entry has to be in the dictionary before Type looks for matches. It becomes candidate
    // 11, behind the eleven generated ones.
    m_song.services.UserDict().InsertUserDictEntry("1", "1T1T");
    Type("1", false);
    ASSERT_EQ(Engine().Candidates().size(), 12U);
    ASSERT_EQ(Engine().Candidates()[11].fromDictionary, 1);
    // Candidate 2 is a generated one, so this also shows that the selected colour takes the place
    // of the generated colour.
    Engine().SetSelectedCandidate(2);
    Painter().DrawCandidates();
    const std::vector<DrawCommand> labels = Labels();
    ASSERT_EQ(labels.size(), 12U);
    EXPECT_EQ(labels[0].colour, CCandidateRowPainter::kGeneratedColour);
    EXPECT_EQ(labels[2].colour, CCandidateRowPainter::kSelectedColour);
    EXPECT_EQ(labels[11].colour, CCandidateRowPainter::kDictionaryColour);
    EXPECT_EQ(labels[11].text, "F12:");
    const std::vector<DrawCommand> digits = Digits("1");
    // Eleven generated figures with one digit each plus two from "1T1T" make 13. Digits 0 to 10
    // therefore match their candidate's index, while 11 and 12 both belong to candidate 11.
    ASSERT_EQ(digits.size(), 13U) << "the dictionary's script has two notes";
    EXPECT_EQ(digits[2].colour, CCandidateRowPainter::kSelectedColour);
    EXPECT_EQ(digits[12].colour, CCandidateRowPainter::kDictionaryColour);
}

TEST_F(CandidateRowPainting, CandidatesPastTheLabelsAreDrawnUnlabelled) {
    // Adds "12", "122" and so on up to sixteen 2s. Each holds a single "1", so the digits found
    // below line up one to one with the candidates: 11 generated + 16 = 27.
    for (int i = 0; i < 16; ++i)
        m_song.services.UserDict().InsertUserDictEntry("1", "1" + QString(u'2').repeated(i + 1));
    Type("1", false);
    ASSERT_EQ(Engine().Candidates().size(), 27U);
    Painter().DrawCandidates();
    const std::vector<DrawCommand> labels = Labels();
    // Labels run out after 24, with letters following the twelve function keys, so candidates 24
    // to 26 have none.
    ASSERT_EQ(labels.size(), 24U);
    EXPECT_EQ(labels[12].text, "H:");
    EXPECT_EQ(labels[23].text, "Y:");
    const std::vector<RhythmCandidate>& row = Engine().Candidates();
    EXPECT_EQ(labels[12].pos.x(), row[12].rect.left + 2);
    const std::vector<DrawCommand> digits = Digits("1");
    ASSERT_EQ(digits.size(), 27U);
    EXPECT_EQ(digits[12].pos.x(), row[12].rect.left + 22);
    // Candidate 26 has no label, yet its figure starts at the same offset as one behind a letter
    // label.
    EXPECT_EQ(digits[26].pos.x(), row[26].rect.left + 22);
    // Looking up a label gives back the index of the candidate it is drawn at.
    EXPECT_EQ(Engine().FindKeyLabel("Y"), 23);
}

TEST_F(CandidateRowPainting, AnEmptyRowDrawsOnlyTheSeparator) {
    // Nothing has been typed, so there are no candidates to draw. The line ends at 1920 and
    // doesn't follow kAreaWidth.
    Painter().DrawCandidates();
    ASSERT_EQ(m_dc.Commands().size(), 1U);
    const DrawCommand& line = m_dc.Commands()[0];
    EXPECT_EQ(line.kind, DrawCommand::Kind::Line);
    EXPECT_EQ(line.pos, QPoint(0, 90));
    EXPECT_EQ(line.end, QPoint(1920, 90));
    EXPECT_EQ(line.colour, MakeColorRef(232, 232, 236));
}

TEST_F(CandidateRowPainting, TheChoiceHintFollowsTheSettingAndTheChoiceMode) {
    const struct {
        bool afterSpace;
        int choiceMode;
        const char* text;
    } cases[] = {
        {true, 0, "输入音符数字，按空格后选择组合：1,按数字键选择；2,鼠标单击选择。"},
        {true, 1, "输入音符数字，按空格后选择组合：1,按数字键选择；2,鼠标单击选择。"},
        {false, 1, "双击输入：1,F1-F12或英文字母选定，回车输入；2,鼠标单击选定，双击输入。"},
        {false, 0, "单击输入：1,鼠标左键单击选择并输入；2,F1-F12或英文字母选择输入。"},
    };
    // The choice mode changes the text only while selecting after a space is off; with it on, both
    // modes give the same hint.
    for (const auto& c : cases) {
        m_dc.ClearCommands();
        Engine().SetSelectAfterSpace(c.afterSpace);
        Painter().DrawChoiceHint(18, 77, c.choiceMode);
        const std::vector<DrawCommand> labels = Labels();
        ASSERT_EQ(labels.size(), 1U);
        EXPECT_EQ(labels[0].text, QString::fromUtf8(c.text));
        // The x passed in is used as it is, while the text lands 41 below the y passed in: 77
        // becomes 118.
        EXPECT_EQ(labels[0].pos, QPoint(18, 118));
        EXPECT_EQ(labels[0].colour, CCandidateRowPainter::kHintColour);
    }
}

TEST_F(CandidateRowPainting, TheVariantRowOfTheSelectedCandidateIsLabelledByKeyOrNumber) {
    Type("3", false);
    Engine().SetSelectedCandidate(0);
    // Picks the second of the five variants, the one whose colour differs in the loop below.
    Engine().SetSelectedVariant(1);
    for (bool numbered : {false, true}) {
        m_dc.ClearCommands();
        CCandidateRowPainter painter = Painter();
        // Both ways of drawing share positions and colours and differ only in the label text.
        numbered ? painter.DrawVariantsNumbered() : painter.DrawVariants();
        const std::vector<RhythmCandidate>& row = Engine().Variants();
        ASSERT_EQ(row.size(), 5U);
        const std::vector<DrawCommand> labels = Labels();
        const std::vector<DrawCommand> digits = Digits("3");
        ASSERT_EQ(labels.size(), 5U);
        ASSERT_EQ(digits.size(), 5U);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Numbers count from 1, so index 0 is labelled "1: ".
            const QString label = numbered ? QStringLiteral("%1: ").arg(i + 1) : Engine().KeyLabelAt(static_cast<int>(i));
            EXPECT_EQ(labels[i].text, label);
            // Variant labels start right at the rectangle's left edge, without the inset of 2 that
            // candidate labels have.
            EXPECT_EQ(labels[i].pos, QPoint(row[i].rect.left, row[i].rect.top + 10));
            EXPECT_EQ(digits[i].pos.x(), row[i].rect.left + 16);
            const std::uint32_t colour = i == 1 ? CCandidateRowPainter::kSelectedColour : CCandidateRowPainter::kVariantColour;
            EXPECT_EQ(labels[i].colour, colour) << i;
            EXPECT_EQ(digits[i].colour, colour) << i;
        }
    }
    // A candidate of no movable notes leaves the row empty.
    m_dc.ClearCommands();
    Engine().SetSingleCandidate("3'");
    Painter().DrawVariants();
    EXPECT_TRUE(Engine().Variants().empty());
    // No separator is drawn either, unlike DrawCandidates on an empty row.
    EXPECT_TRUE(m_dc.Commands().empty());
}

} // namespace
