#include "layout/PagesUndo.h"

#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

// Page symbols of a song just read: one reaching past the page's left and bottom
// edges, one on the page, on two pages.
class KeepOnPage : public ::testing::Test {
protected:
    void SetUp() override {
        m_pages.EnsurePageCount(2);
        AddSymbol(0, {-50, 20, 100, 2000});
        AddSymbol(1, {10, 10, 50, 50});
    }
    void AddSymbol(int page, const platform::Rect& rect) {
        auto symbol = nvtest::Symbol(page, 0);
        symbol->SetPageRect(rect);
        m_pages.GetPages()[static_cast<std::size_t>(page)].symbols.push_back(std::move(symbol));
    }
    platform::Rect RectOf(int page) const {
        return m_pages.GetPages()[static_cast<std::size_t>(page)].symbols.front()->GetPageRect();
    }

    CPagesUndo m_pages;
};

TEST_F(KeepOnPage, CornersOutsideThePageComeBackInside) {
    m_pages.KeepSymbolsOnPage({0, 0, 800, 1100});
    EXPECT_EQ(RectOf(0), (platform::Rect{1, 20, 100, 1099}));
    EXPECT_EQ(RectOf(1), (platform::Rect{10, 10, 50, 50}));
}

TEST_F(KeepOnPage, WithoutAPageNothingMoves) {
    m_pages.KeepSymbolsOnPage({});
    EXPECT_EQ(RectOf(0), (platform::Rect{-50, 20, 100, 2000}));
}

} // namespace
