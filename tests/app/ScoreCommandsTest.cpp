// The Score commands of the main frame with logic of their own, on a song
// opened from a file made here.
#include "app/MainFrame.h"
#include "app/SymbolSceneHost.h"
#include "commands/CommandIds.h"
#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "symbols/LabelCtrl.h"

#include "tests/app/ScrollRowsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ScoreCommands : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}, {768, 96, 64}};
        OpenMidiFile({notes, notes});
        Frame().OnCommand(commands::kWindowPageView);
        ASSERT_GT(Global::Instance().GetPagesManager().GetPageCount(), 0);
    }
    std::vector<std::unique_ptr<CSymbolBase>>& PageSymbols() {
        return SongPages(Frame().GetSong()).GetPagesUndo().GetPages().at(0).symbols;
    }
    CSymbolBase& AddLabel(const platform::Rect& rect) {
        auto label = std::make_unique<CLabelCtrl>(kOnPage);
        label->SetLabelText(QStringLiteral("Allegro"));
        Global::Instance().AddPageSymbol(std::move(label));
        CSymbolBase& added = *PageSymbols().back();
        added.SetPageRect(rect);
        return added;
    }

    // The pages are laid out for the song the scene shows.
    const CSymbolSceneHost m_scene;
};

TEST_F(ScoreCommands, RefreshWidensCollapsedPageSymbolsAndMarksThePlayListsDirty) {
    struct Case {
        platform::Rect before;
        platform::Rect after;
    };
    const std::vector<Case> cases = {
        {{300, 1000, 300, 1030}, {300, 1000, 320, 1030}},  // no width
        {{300, 1100, 400, 1100}, {300, 1100, 400, 1120}},  // no height
        {{500, 1200, 500, 1200}, {500, 1200, 520, 1220}},  // neither
        {{300, 1300, 400, 1330}, {300, 1300, 400, 1330}},  // whole: kept
    };
    std::vector<CSymbolBase*> symbols;
    for (const Case& c : cases)
        symbols.push_back(&AddLabel(c.before));
    Frame().GetSong().ClearPlayListsDirty();

    Frame().OnCommand(commands::kWindowRefresh);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const platform::Rect rect = symbols[i]->GetPageRect();
        SCOPED_TRACE(i);
        EXPECT_EQ(rect.left, cases[i].after.left);
        EXPECT_EQ(rect.top, cases[i].after.top);
        EXPECT_EQ(rect.right, cases[i].after.right);
        EXPECT_EQ(rect.bottom, cases[i].after.bottom);
    }
    EXPECT_TRUE(Frame().GetSong().PlayListsDirty()) << "the next playback rebuilds the play lists";
}

} // namespace
