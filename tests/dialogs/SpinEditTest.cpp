// The edit and up-down pair as a user meets it: typing into the edit, stepping
// the arrows, and the program writing values, on a pair that holds its values to
// the range and on one that does not.
#include "dialogs/SpinEdit.h"

#include "dialogs/DialogImpl.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kEditId = 2237;
constexpr int kSpinId = 2240;

class SpinEdit : public ::testing::Test {
protected:
    // A pair with the range 1..50 in a shown dialog; the changes it told of.
    CSpinEdit& Pair(CSpinEdit::Clamping clamping) {
        m_pair = std::make_unique<CSpinEdit>(m_dialog, kEditId, kSpinId, clamping);
        m_changes.clear();
        m_spins.clear();
        m_pair->SetRange(1, 50);
        m_pair->onChanged = [this](int value) { m_changes.push_back(value); };
        m_pair->onSpun = [this](int value) { m_spins.push_back(value); };
        m_dialog.show();
        return *m_pair;
    }
    // Types over the edit's text, as a user who selected it first.
    void Type(const char* text) {
        m_pair->Edit().selectAll();
        m_changes.clear();
        QTest::keyClicks(&m_pair->Edit(), QString::fromUtf8(text));
    }

    nvtest::CScriptedMessageBoxes m_boxes;
    CDialogImpl m_dialog{{448}, nullptr};
    std::unique_ptr<CSpinEdit> m_pair;
    std::vector<int> m_changes;
    std::vector<int> m_spins;
};

TEST_F(SpinEdit, TypedTextIsReadAsANumberOrZero) {
    struct Case {
        const char* typed;
        CSpinEdit::Clamping clamping;
        int value;
        const char* shown;
        int spin;
    };
    const Case cases[] = {
        {"17", CSpinEdit::kFree, 17, "17", 17},
        {"x", CSpinEdit::kFree, 0, "x", 1},
        {"12a", CSpinEdit::kFree, 0, "12a", 1},
        // A free pair keeps what was typed; only the spin stops at its end.
        {"700", CSpinEdit::kFree, 700, "700", 50},
        {"-3", CSpinEdit::kFree, -3, "-3", 1},
        // A clamping pair writes the held value back at once.
        {"700", CSpinEdit::kClamped, 50, "50", 50},
        {"x", CSpinEdit::kClamped, 1, "1", 1},
        {"23", CSpinEdit::kClamped, 23, "23", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.clamping);
        CSpinEdit& pair = Pair(c.clamping);
        Type(c.typed);
        EXPECT_EQ(pair.Value(), c.value);
        EXPECT_EQ(pair.Edit().text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(pair.Spin().value(), c.spin);
        ASSERT_FALSE(m_changes.empty());
        EXPECT_EQ(m_changes.back(), c.value);
        EXPECT_TRUE(m_spins.empty());
    }
}

TEST_F(SpinEdit, WrittenValuesTakeTheSameWay) {
    CSpinEdit& free = Pair(CSpinEdit::kFree);
    free.Write(90);
    EXPECT_EQ(free.Edit().text(), QStringLiteral("90"));
    EXPECT_EQ(free.Value(), 90);
    EXPECT_EQ(free.Clamped(), 50);
    EXPECT_EQ(m_changes, std::vector<int>{90});

    CSpinEdit& clamped = Pair(CSpinEdit::kClamped);
    clamped.Write(90);
    EXPECT_EQ(clamped.Edit().text(), QStringLiteral("50"));
    EXPECT_EQ(clamped.Value(), 50);
    // Told once, with the held value.
    EXPECT_EQ(m_changes, std::vector<int>{50});
}

TEST_F(SpinEdit, AStepOfTheArrowsIsWrittenIntoTheEdit) {
    CSpinEdit& pair = Pair(CSpinEdit::kFree);
    pair.Write(49);
    m_changes.clear();
    QTest::keyClick(&pair.Spin(), Qt::Key_Up);
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("50"));
    EXPECT_EQ(pair.Value(), 50);
    EXPECT_EQ(m_changes, std::vector<int>{50});
    EXPECT_EQ(m_spins, std::vector<int>{50});
    // At the end of the range a step moves nothing and tells nothing.
    QTest::keyClick(&pair.Spin(), Qt::Key_Up);
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("50"));
    EXPECT_EQ(m_spins, std::vector<int>{50});
    QTest::keyClick(&pair.Spin(), Qt::Key_Down);
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("49"));
    EXPECT_EQ(m_spins, (std::vector<int>{50, 49}));
}

TEST_F(SpinEdit, ASpinStepsFromAnOutOfRangeValueIntoTheRange) {
    CSpinEdit& pair = Pair(CSpinEdit::kFree);
    pair.Write(700);
    QTest::keyClick(&pair.Spin(), Qt::Key_Down);
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("49"));
}

TEST_F(SpinEdit, ANewRangeMovesTheSpinButNotTheValue) {
    CSpinEdit& pair = Pair(CSpinEdit::kClamped);
    pair.Write(40);
    pair.SetRange(1, 10);
    EXPECT_EQ(pair.Spin().value(), 10);
    EXPECT_EQ(pair.Value(), 40);
    EXPECT_EQ(pair.Clamped(), 10);
}

// With an offset the control's positions 1..50 stand for the values 1 - 20 ..
// 50 - 20: typed values are held to those, and a step writes its value.
TEST_F(SpinEdit, AnOffsetShiftsThePositionsFromTheValues) {
    CSpinEdit& pair = Pair(CSpinEdit::kClamped);
    pair.SetPositionOffset(20);
    Type("-200");
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("-19"));
    EXPECT_EQ(pair.Spin().value(), 1);
    Type("5");
    EXPECT_EQ(pair.Spin().value(), 25);
    QTest::keyClick(&pair.Spin(), Qt::Key_Up);
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("6"));
    EXPECT_EQ(m_spins, std::vector<int>{6});
    Type("300");
    EXPECT_EQ(pair.Edit().text(), QStringLiteral("30"));
    EXPECT_EQ(pair.Spin().value(), 50);
}

TEST_F(SpinEdit, TheSpinHoldsSixteenBitPositions) {
    CSpinEdit& pair = Pair(CSpinEdit::kFree);
    pair.SetRange(-100000, 100000);
    EXPECT_EQ(pair.Spin().minimum(), -32768);
    EXPECT_EQ(pair.Spin().maximum(), 32767);
}

TEST_F(SpinEdit, ReadingWithTheExchangeReportsTextThatIsNoNumber) {
    CSpinEdit& pair = Pair(CSpinEdit::kFree);
    Type("8");
    EXPECT_TRUE(pair.Read(m_dialog));
    EXPECT_EQ(pair.Value(), 8);
    EXPECT_TRUE(m_boxes.Shown().empty());
    Type("8x");
    EXPECT_FALSE(pair.Read(m_dialog));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("DDX error during exchange with control: 2237"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("DovizezEredo1"));
}

// A value outside the range is refused like text that is no number, with the
// same box.
TEST_F(SpinEdit, ReadingInRangeRefusesValuesPastEitherEnd) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case c : {Case{"1", true}, Case{"50", true}, Case{"51", false}, Case{"0", false}, Case{"-3", false},
                         Case{"x", false}}) {
        SCOPED_TRACE(c.typed);
        CSpinEdit& pair = Pair(CSpinEdit::kFree);
        Type(c.typed);
        const std::size_t before = m_boxes.Shown().size();
        EXPECT_EQ(pair.ReadInRange(m_dialog), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(m_boxes.Shown().size(), before);
            EXPECT_EQ(pair.Value(), std::stoi(c.typed));
            continue;
        }
        ASSERT_EQ(m_boxes.Shown().size(), before + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: 2237"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
    }
}

TEST_F(SpinEdit, TheSpinShowsOnlyItsArrows) {
    CSpinEdit& pair = Pair(CSpinEdit::kFree);
    EXPECT_LT(pair.Spin().sizeHint().width(), pair.Edit().sizeHint().width());
    EXPECT_EQ(pair.Spin().findChild<QLineEdit*>()->isVisible(), false);
}

} // namespace
