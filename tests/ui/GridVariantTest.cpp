/*
 * Checks how grid values convert between types, compare with each other and map to calendar dates.
 * Conversions run from a table: each source is copied and converted once through the member
 * ChangeType and once through the free ChangeVariantType, and both must report and leave the same
 * result. The fixture sets the default locale around each case, because the texts that go into and
 * come out of conversions depend on it. PrintTo from the included header makes failing comparisons
 * readable.
 */
#include "ui/GridVariant.h"

#include "GridVariantPrint.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Number and date texts follow the user's locale; these cases are written for
// one with a point as the decimal separator.
class GridVariantTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Returns to the system locale, not to whatever default was set before the case.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

struct ConversionCase {
    const char* name;
    CGridVariant from;
    GridVarType to;
    std::optional<CGridVariant> expected;   // none: refused
};

TEST_F(GridVariantTest, ConvertsLikeThePlatformOrRefusesUnchanged) {
    // An empty source counts as 0 or as empty text, while null is refused for both. The row 2.5 to
    // 2 tells half-to-even from half-up, which would give 3; 3.5 gives 4 under either rule.
    const ConversionCase cases[] = {
        {"digits to integer", CGridVariant("12"), VtI4, CGridVariant(12)},
        {"spaced digits to integer", CGridVariant(" -12 "), VtI4, CGridVariant(-12)},
        {"letters to integer", CGridVariant("abc"), VtI4, std::nullopt},
        {"spaces to integer", CGridVariant("   "), VtI4, std::nullopt},
        {"empty text to integer", CGridVariant(""), VtI4, std::nullopt},
        {"fraction to integer rounds half to even", CGridVariant("2.5"), VtI4, CGridVariant(2)},
        {"double to integer rounds", CGridVariant(3.5), VtI4, CGridVariant(4)},
        {"too large for an integer", CGridVariant(1e10), VtI4, std::nullopt},
        {"empty to integer", CGridVariant(), VtI4, CGridVariant(0)},
        {"null to integer", CGridVariant::Null(), VtI4, std::nullopt},
        {"null to text", CGridVariant::Null(), VtBstr, std::nullopt},
        {"integer to machine integer", CGridVariant(7), VtInt, CGridVariant::MachineInt(7)},
        {"integer to text", CGridVariant(-7), VtBstr, CGridVariant("-7")},
        {"double to text", CGridVariant(1.5), VtBstr, CGridVariant("1.5")},
        {"large double to text has no grouping", CGridVariant(12345.25), VtBstr, CGridVariant("12345.25")},
        {"text to double", CGridVariant("1.25"), VtR8, CGridVariant(1.25)},
        {"grouped text to double", CGridVariant("1,234.5"), VtR8, CGridVariant(1234.5)},
        {"empty to text", CGridVariant(), VtBstr, CGridVariant("")},
        {"anything to empty", CGridVariant("x"), VtEmpty, CGridVariant()},
        {"ISO text to date", CGridVariant("1900-01-01"), VtDate, CGridVariant::Date(2.0)},
        {"date to double", CGridVariant::Date(2.25), VtR8, CGridVariant(2.25)},
        {"double past the last date", CGridVariant(3e6), VtDate, std::nullopt},
        {"integer to null", CGridVariant(1), VtNull, std::nullopt},
    };
    for (const ConversionCase& c : cases) {
        CGridVariant value = c.from;
        const bool converted = value.ChangeType(c.to);
        EXPECT_EQ(converted, c.expected.has_value()) << c.name;
        // A refused case has no expected value, so value_or falls back to the source: after "abc"
        // fails to become an integer, the value must still be the text "abc".
        EXPECT_EQ(value, c.expected.value_or(c.from)) << c.name;
        // The beeping form converts alike.
        CGridVariant again = c.from;
        EXPECT_EQ(ChangeVariantType(again, c.to), converted) << c.name;
        EXPECT_EQ(again, value) << c.name;
    }
}

// Several pairs hold the same number under different types, so a comparison by number alone would
// fail here. NullIfEmpty must let integer 0 through, since zero is not empty.
TEST_F(GridVariantTest, EqualityNeedsTheSameTypeAndValue) {
    EXPECT_EQ(CGridVariant(7), CGridVariant(7));
    EXPECT_NE(CGridVariant(7), CGridVariant::MachineInt(7));
    EXPECT_NE(CGridVariant(2.0), CGridVariant::Date(2.0));
    EXPECT_NE(CGridVariant("a"), CGridVariant("A"));
    EXPECT_NE(CGridVariant(), CGridVariant::Null());
    EXPECT_EQ(NullIfEmpty(CGridVariant()), CGridVariant::Null());
    EXPECT_EQ(NullIfEmpty(CGridVariant(0)), CGridVariant(0));
}

TEST_F(GridVariantTest, DatesCountDaysFromTheEndOf1899) {
    struct DateCase {
        double days;
        QDateTime expected;
    };
    // Each row is checked in both directions. For -1.5 the whole part goes back one day to 29
    // December and the half day then runs forward to noon; adding -1.5 days directly would give
    // noon on the 28th.
    const DateCase cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {2.25, QDateTime(QDate(1900, 1, 1), QTime(6, 0), Qt::UTC)},
        // Before day zero the fraction still counts forward from midnight.
        {-1.5, QDateTime(QDate(1899, 12, 29), QTime(12, 0), Qt::UTC)},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(DateTimeFromVariantDate(c.days), c.expected) << c.days;
        EXPECT_EQ(VariantDateFromDateTime(c.expected), std::optional<double>(c.days)) << c.days;
    }
    // Out of range days give an invalid QDateTime, and an invalid QDateTime gives no day count.
    EXPECT_FALSE(DateTimeFromVariantDate(3e6).isValid());
    EXPECT_FALSE(VariantDateFromDateTime(QDateTime()).has_value());
}

}  // namespace
