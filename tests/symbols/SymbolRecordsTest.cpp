#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/OrnamentCtrls.h"

#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

QString FaceOf(const CScoreFont& font) { return font.GetDescription().FaceName(); }

// Reads the sample's file record, cut at the given place from the start of its
// class part, into a new symbol: the stream fails, the read stops, and the
// fields it did not reach keep the new symbol's values, neither emptied nor zeroed.
template <class T>
void ExpectUnreachedFieldsKept(std::ptrdiff_t cut, const std::function<void(T&)>& dress,
                               const std::function<QString(const T&)>& unreached) {
    T sample;
    dress(sample);
    const midi::FileContext context;
    const std::string base = nvtest::Written([&](std::ostream& os) { sample.CSymbolBase::WriteToFile(os, context); });
    const std::string record = nvtest::FileRecord(sample);
    const auto size = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(base.size()) + cut);
    ASSERT_LT(size, record.size());

    std::istringstream is = nvtest::Input(record.substr(0, size));
    T target;
    target.ReadRecord(is, context);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(unreached(target).toStdString(), unreached(T()).toStdString());
}

TEST(SymbolRecords, AFailedStreamLeavesTheFieldsTheReadDidNotReach) {
    const auto newText = [](CLabelCtrl& label) {
        label.SetLabelText(QStringLiteral("read"));
        label.SetFont(MakePlainFont(QStringLiteral("黑体"), 20, 1.0f));
    };
    {
        SCOPED_TRACE("label cut in its base part");
        ExpectUnreachedFieldsKept<CLabelCtrl>(-2, newText, [](const CLabelCtrl& label) {
            return label.GetLabelText() + FaceOf(label.GetFont());
        });
    }
    {
        SCOPED_TRACE("label cut in its face name");
        ExpectUnreachedFieldsKept<CLabelCtrl>(CScoreFont::kBufferSize + 2, newText,
                                              [](const CLabelCtrl& label) { return label.GetLabelText(); });
    }
    {
        SCOPED_TRACE("ending mark cut in its border style");
        // Spare words, code, end tick and end x offset come first.
        ExpectUnreachedFieldsKept<CBarLineCtrls>(
            20 + 4 + 12 + 2,
            [](CBarLineCtrls& mark) {
                mark.SetFont(MakePlainFont(QStringLiteral("黑体"), 20, 1.0f));
                mark.SetText(QStringLiteral("2."));
            },
            [](const CBarLineCtrls& mark) { return FaceOf(mark.GetFont()) + mark.GetText(); });
    }
    {
        SCOPED_TRACE("tuplet mark cut in its orientation");
        // Reserved words, code, width, end tick, end x offset and right-end offset come first.
        ExpectUnreachedFieldsKept<CArcNCtrl>(
            20 + 4 + 4 + 4 + 8 + 4 + 2, [](CArcNCtrl& mark) { mark.SetText(QStringLiteral("5")); },
            [](const CArcNCtrl& mark) { return FaceOf(mark.GetFont()) + mark.GetText(); });
    }
    {
        SCOPED_TRACE("ornament cut in its note value");
        // Reserved words, glyph code, the grace notes and the side come first.
        ExpectUnreachedFieldsKept<COrnamentCtrls>(
            20 + 4 + 64 + 4 + 2, [](COrnamentCtrls&) {},
            [](const COrnamentCtrls& ornament) {
                return FaceOf(ornament.GetDigitFont()) + FaceOf(ornament.GetOrnamentFont());
            });
    }
    {
        SCOPED_TRACE("free note cut in its row count");
        // The words and both fonts come first.
        ExpectUnreachedFieldsKept<CFreeNoteCtrl>(
            24 + 2 * CScoreFont::kBufferSize + 2, [](CFreeNoteCtrl& note) { note.InsertRow(1, FreeNoteRow{}); },
            [](const CFreeNoteCtrl& note) { return QString::number(note.GetRows().size()); });
    }
}

} // namespace
