// The play-line page on its own: what it writes into the settings and the
// play-line pens of the drawing resources it is handed.
#include "dialogs/GlobalParaSheet2Dlg.h"

#include "platform/gdi/ColorRef.h"
#include "render/NvRes.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Page = CGlobalParaSheet2Dlg;

QLineEdit& Field(const Page& page, int id) { return *page.findChild<QLineEdit*>(QString::number(id)); }

TEST(PlayLinePage, ApplyMakesThePensFromTheNewLines) {
    UserSettings settings;
    settings.pagePlayLine = {0x000000FF, 3, 120};
    settings.scrollPlayLine = {0x0000FF00, 4, 120};
    CNvRes resources;
    Page page(settings, nullptr);
    Field(page, Page::kPageWidth).setText(QStringLiteral("6"));
    Field(page, Page::kScrollWidth).setText(QStringLiteral("2"));
    Field(page, Page::kRefresh).setText(QStringLiteral("40"));
    ASSERT_TRUE(page.ReadControls());
    page.Apply(settings, resources);
    EXPECT_EQ(resources.PagePlayLinePen().width(), 6);
    EXPECT_EQ(resources.PagePlayLinePen().color(), ColorFromColorRef(0x000000FF));
    EXPECT_EQ(resources.ScrollPlayLinePen().width(), 2);
    EXPECT_EQ(resources.ScrollPlayLinePen().color(), ColorFromColorRef(0x0000FF00));
    EXPECT_EQ(settings.playLineRefresh, CNvRes::kMaxRefresh);
}

// A refused field leaves the working copy as it was, the fields read before it included.
TEST(PlayLinePage, ARefusedFieldKeepsTheWorkingCopy) {
    nvtest::CScriptedMessageBoxes boxes;
    const UserSettings settings;
    Page page(settings, nullptr);
    const Page::Values before = page.Working();
    Field(page, Page::kScrollWidth).setText(QStringLiteral("9"));
    Field(page, Page::kRefresh).setText(QStringLiteral("x"));
    EXPECT_FALSE(page.ReadControls());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0], nvtest::ExchangeErrorBox(Page::kRefresh));
    EXPECT_EQ(page.Working(), before);
}

} // namespace
