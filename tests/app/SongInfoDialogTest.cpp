// The song information window of the main frame, opened through its command
// and the title block's items, and the dialog run on its own for a key
// marking outside the title block; the title block, track 0's title events and
// the undo history checked afterwards.
#include "app/FrameSongInfo.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/MusicScoreInfoDlg.h"
#include "layout/SongPages.h"
#include "layout/Title.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "shell/SongDocument.h"
#include "symbols/KeyCtrl.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "ui/FontNameCtrl.h"

#include "tests/app/FrameTestBench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Pane = CMusicScoreInfoDlg;

class SongInfoDialog : public nvtest::CFrameTest {
protected:
    void SetUp() override { ASSERT_NE(Info(), nullptr); }

    Pane* Info() { return Frame().ToolWindows().Get(ToolWindowId::kMusicScoreInfo)->findChild<Pane*>(); }
    CTitle& Title() { return SongPages(Frame().Document().Song()).GetTitle(); }
    const CSymbolScene& Scene() { return Frame().DrawContext().Scene(); }
    static QLineEdit* Edit(const QWidget& dialog, int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
    static QAbstractButton* Button(const QWidget& dialog, int id) {
        return dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    // Track 0's text, notice and name events as (type, text), in order.
    std::vector<std::pair<int, QString>> TitleEvents() {
        std::vector<std::pair<int, QString>> events;
        for (const midi::CMidiEvent& event : Frame().Document().Song().GetTrack(0)->GetEvents()) {
            if (event.IsText())
                events.emplace_back(1, event.AsMetaMessage()->GetText());
            else if (event.IsNoticeText())
                events.emplace_back(2, event.AsMetaMessage()->GetNoticeText());
            else if (event.IsTrackName())
                events.emplace_back(3, event.AsMetaMessage()->GetTrackNameText());
        }
        return events;
    }
    int Steps() { return Frame().Document().Undo().GetLast(); }
};

// The edit a title item focuses, its whole text selected; the key marking
// focuses none.
TEST_F(SongInfoDialog, ATitleItemOpensTheWindowOnItsField) {
    CSongBuilder(Frame().Document().Song()).Title().SetText(CTitleTexts::kLyricist, QStringLiteral("Lee 作词"));
    struct Case {
        const char* item;
        CSymbolBase* symbol;
        int focused;
    };
    for (const Case& c : {Case{"lyricist", &Title().GetLabel(CTitleTexts::kLyricist), Pane::kLyricistEdit},
                          Case{"composer", &Title().GetLabel(CTitleTexts::kComposer), Pane::kComposerEdit},
                          Case{"key", &Title().GetKeyMark(), 0}}) {
        SCOPED_TRACE(c.item);
        Frame().ToolWindows().ShowWindow(ToolWindowId::kMusicScoreInfo, false);
        for (QLineEdit* edit : Info()->findChildren<QLineEdit*>())
            edit->deselect();
        EXPECT_FALSE(Info()->IsShown());
        c.symbol->EditProperties(Scene(), &Frame(), 1);
        EXPECT_TRUE(Info()->IsShown());
        EXPECT_EQ(Edit(*Info(), Pane::kLyricistEdit)->text(), QStringLiteral("Lee 作词"));
        if (c.focused == 0) {
            for (QLineEdit* edit : Info()->findChildren<QLineEdit*>())
                EXPECT_FALSE(edit->hasSelectedText()) << edit->objectName().toStdString();
            continue;
        }
        QLineEdit* edit = Edit(*Info(), c.focused);
        EXPECT_EQ(Info()->window()->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_FALSE(edit->text().isEmpty());
    }
}

// "应用" takes the new composer into the title block and track 0 as one undo
// step, and every item goes back to its default place; Undo brings track 0's
// old events and the old composer back.
TEST_F(SongInfoDialog, ApplyReplacesTheComposerEventAndPlacesTheItems) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_EQ(Info()->window()->focusWidget(), Edit(*Info(), Pane::kTitleEdit));
    const std::vector<std::pair<int, QString>> before = TitleEvents();
    const QString composerBefore = Frame().Document().Song().GetTitle().GetText(CTitleTexts::kComposer);
    ASSERT_NE(composerBefore, QStringLiteral("Ann 作曲"));
    const int steps = Steps();
    CLabelCtrl& composer = Title().GetLabel(CTitleTexts::kComposer);
    composer.SetBounds(Scene(), 3000, 3000, 3100, 3020, nullptr);

    Edit(*Info(), Pane::kComposerEdit)->setText(QStringLiteral("Ann 作曲"));
    Button(*Info(), Pane::kApplyId)->click();

    EXPECT_TRUE(Info()->IsShown()) << "apply leaves the window up";
    EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kComposer), QStringLiteral("Ann 作曲"));
    EXPECT_EQ(composer.GetLabelText(), QStringLiteral("Ann 作曲"));
    std::vector<std::pair<int, QString>> texts;
    for (const auto& event : TitleEvents()) {
        if (event.first == 1)
            texts.push_back(event);
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::pair<int, QString>(1, QStringLiteral("Ann 作曲"))), 1);
    EXPECT_EQ(TitleEvents().size(), before.size()) << "the old texts were replaced, not added to";
    for (const auto& event : TitleEvents())
        EXPECT_NE(event.second, QStringLiteral("XXX 作曲"));
    EXPECT_EQ(Steps(), steps + 1);

    const platform::Rect placed = composer.GetBounds(Scene(), nullptr);
    EXPECT_LT(placed.right, 3000) << "back on the page";
    Title().ResetLayout(Scene(), Frame().ApplyPaper());
    const platform::Rect reset = composer.GetBounds(Scene(), nullptr);
    EXPECT_EQ(std::make_pair(placed.left, placed.top), std::make_pair(reset.left, reset.top))
        << "the default place";

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(TitleEvents(), before);
    EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kComposer), composerBefore);
}

// OK with a new title is one undo step: Undo takes the title back, in the
// texts, the title block's item and track 0, and Redo brings it again.
TEST_F(SongInfoDialog, OkWithANewTitleIsOneStepThatUndoAndRedoFollow) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    const QString old = Frame().Document().Song().GetTitle().GetText(CTitleTexts::kTitle);
    ASSERT_NE(old, QStringLiteral("New title"));
    const std::vector<std::pair<int, QString>> before = TitleEvents();
    const int steps = Steps();
    Edit(*Info(), Pane::kTitleEdit)->setText(QStringLiteral("New title"));
    Button(*Info(), 1)->click();
    ASSERT_EQ(Steps(), steps + 1);
    const std::vector<std::pair<int, QString>> after = TitleEvents();
    struct Case {
        int command;
        QString title;
        const std::vector<std::pair<int, QString>>& events;
    };
    for (const Case& c : {Case{commands::kEditUndo, old, before},
                          Case{commands::kEditRedo, QStringLiteral("New title"), after}}) {
        SCOPED_TRACE(c.command);
        Frame().OnCommand(c.command);
        EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kTitle), c.title);
        EXPECT_EQ(Title().GetLabel(CTitleTexts::kTitle).GetLabelText(), c.title);
        EXPECT_EQ(TitleEvents(), c.events);
    }
}

// OK with nothing changed records no step and leaves the song unmodified.
TEST_F(SongInfoDialog, OkWithNothingChangedRecordsNoStep) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    Frame().Document().SetModified(false);
    const std::vector<std::pair<int, QString>> before = TitleEvents();
    const int steps = Steps();
    Button(*Info(), 1)->click();
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(TitleEvents(), before);
    EXPECT_FALSE(Frame().Document().IsModified());
}

// "设为默认位置" puts the items back at their default places as one undo step
// and takes nothing of what the dialog holds; Undo puts the item back where the
// user had it, and a second click with nothing to move records nothing.
TEST_F(SongInfoDialog, TheDefaultLayoutMovesTheItemsOnlyAsOneStep) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    CLabelCtrl& composer = Title().GetLabel(CTitleTexts::kComposer);
    Title().ResetLayout(Scene(), Frame().ApplyPaper());
    const platform::Rect home = composer.GetBounds(Scene(), nullptr);
    {
        // The user's drag of the item, an edit of its own.
        CSongEdit drag = Frame().Document().Edit();
        SongPages(drag.Song()).GetTitle().GetLabel(CTitleTexts::kComposer)
            .SetBounds(Scene(), home.left - 200, home.top + 300, home.right - 200, home.bottom + 300, nullptr);
        drag.Commit();
    }
    const platform::Rect moved = composer.GetBounds(Scene(), nullptr);
    const QString text = Frame().Document().Song().GetTitle().GetText(CTitleTexts::kComposer);
    const std::vector<std::pair<int, QString>> before = TitleEvents();
    const int steps = Steps();
    Edit(*Info(), Pane::kComposerEdit)->setText(QStringLiteral("Not taken"));
    Button(*Info(), Pane::kResetLayoutId)->click();
    auto Corner = [this](const CSymbolBase& item) {
        const platform::Rect bounds = item.GetBounds(Scene(), nullptr);
        return std::make_pair(bounds.left, bounds.top);
    };
    EXPECT_EQ(Corner(composer), std::make_pair(home.left, home.top));
    EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kComposer), text);
    EXPECT_EQ(TitleEvents(), before);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Info()->IsShown());

    Button(*Info(), Pane::kResetLayoutId)->click();
    EXPECT_EQ(Steps(), steps + 1) << "nothing moved";

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Corner(Title().GetLabel(CTitleTexts::kComposer)), std::make_pair(moved.left, moved.top));
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Corner(Title().GetLabel(CTitleTexts::kComposer)), std::make_pair(home.left, home.top));
}

// The show flags and fonts the dialog stores are part of the undo step: Undo
// shows the tempo mark again in its old font, Redo hides it again.
TEST_F(SongInfoDialog, UndoTakesBackTheShowFlagsAndFonts) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    const QString face = Title().GetLabel(CTitleTexts::kTitle).GetFont().GetDescription().FaceName();
    ASSERT_NE(face, QStringLiteral("DejaVu Serif"));
    QTimer::singleShot(0, [] {
        auto* chooser = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->FontChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 16));
        chooser->accept();
    });
    Button(*Info(), Pane::kFontButtonIds[Pane::kTitleFont])->click();
    Info()->findChild<QCheckBox*>(QString::number(Pane::kShowTempoId))->click();
    Button(*Info(), 1)->click();
    ASSERT_EQ(Title().GetShowTempo(), 0);
    struct Case {
        int command;
        int showTempo;
        QString face;
    };
    for (const Case& c : {Case{commands::kEditUndo, 1, face}, Case{commands::kEditRedo, 0, QStringLiteral("DejaVu Serif")}}) {
        SCOPED_TRACE(c.command);
        Frame().OnCommand(c.command);
        EXPECT_EQ(Title().GetShowTempo(), c.showTempo);
        EXPECT_EQ(Title().GetLabel(CTitleTexts::kTitle).GetFont().GetDescription().FaceName(), c.face);
    }
}

// A font chosen and then Cancel: the title keeps its font, track 0 and the
// history are untouched, and the window shows the old face when it opens again.
TEST_F(SongInfoDialog, CancelAfterAFontChangesNothing) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    const QString face = Title().GetLabel(CTitleTexts::kTitle).GetFont().GetDescription().FaceName();
    ASSERT_NE(face, QStringLiteral("DejaVu Serif"));
    const std::vector<std::pair<int, QString>> before = TitleEvents();
    const int steps = Steps();
    QTimer::singleShot(0, [] {
        auto* chooser = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->FontChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 16));
        chooser->accept();
    });
    Button(*Info(), Pane::kFontButtonIds[Pane::kTitleFont])->click();
    ASSERT_NE(Info()->FontSample(Pane::kTitleFont), nullptr);
    EXPECT_EQ(Info()->FontSample(Pane::kTitleFont)->Text(), QStringLiteral("DejaVu Serif"));
    Edit(*Info(), Pane::kTitleEdit)->setText(QStringLiteral("Not taken"));

    Button(*Info(), 2)->click();

    EXPECT_FALSE(Info()->IsShown());
    EXPECT_FALSE(Info()->window()->isVisible());
    EXPECT_EQ(Title().GetLabel(CTitleTexts::kTitle).GetFont().GetDescription().FaceName(), face);
    EXPECT_NE(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("Not taken"));
    EXPECT_EQ(TitleEvents(), before);
    EXPECT_EQ(Steps(), steps);
    Frame().OnCommand(commands::kScoreTitleInfo);
    EXPECT_EQ(Info()->FontSample(Pane::kTitleFont)->Text(), face);
    EXPECT_NE(Edit(*Info(), Pane::kTitleEdit)->text(), QStringLiteral("Not taken"));
}

// Unchecking the tempo box and OK: the tempo mark no longer shows on the page,
// the window is hidden and OK made one undo step.
TEST_F(SongInfoDialog, OkWithTheTempoUncheckedHidesTheTempoMark) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    auto IsListed = [this] {
        const std::vector<CSymbolBase*> shown = Title().VisibleItems();
        return std::find(shown.begin(), shown.end(), &Title().GetTempo()) != shown.end();
    };
    ASSERT_TRUE(IsListed());
    const int steps = Steps();
    auto* tempo = Info()->findChild<QCheckBox*>(QString::number(Pane::kShowTempoId));
    ASSERT_TRUE(tempo->isChecked());
    tempo->click();
    Button(*Info(), 1)->click();
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_EQ(Title().GetShowTempo(), 0);
    EXPECT_EQ(Title().GetShowKey(), 1);
    EXPECT_FALSE(IsListed());
    EXPECT_EQ(Steps(), steps + 1);
}

// A song without tracks takes the texts as one step; there are no events to
// write.
TEST_F(SongInfoDialog, ASongWithoutTracksKeepsTheTexts) {
    Frame().OnCommand(commands::kScoreTitleInfo);
    CMusicScore& song = Frame().Document().Song();
    CSongBuilder(song).ClearTracks();
    const int steps = Steps();
    Edit(*Info(), Pane::kTitleEdit)->setText(QStringLiteral("Empty song"));
    Edit(*Info(), Pane::kRemarkEdit)->setText(QStringLiteral("No tracks"));
    Button(*Info(), 1)->click();
    EXPECT_EQ(song.GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("Empty song"));
    EXPECT_EQ(song.GetTitle().GetText(CTitleTexts::kRemark), QStringLiteral("No tracks"));
    EXPECT_EQ(song.GetTrackCount(), 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A key marking outside the title block runs a dialog of its own: OK applies
// what it holds, Cancel nothing; the window stays hidden.
TEST_F(SongInfoDialog, AKeyMarkingOffTheTitleBlockRunsADialogOfItsOwn) {
    CKeyCtrl key;
    key.SetPageRole(kOnPage);
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        const int steps = Steps();
        Pane* ran = nullptr;
        QTimer::singleShot(0, [&] {
            ran = dynamic_cast<Pane*>(QApplication::activeModalWidget());
            ASSERT_NE(ran, nullptr);
            Edit(*ran, Pane::kSecondTitleEdit)->setText(QStringLiteral("Second"));
            Button(*ran, button)->click();
        });
        EXPECT_EQ(key.EditProperties(Scene(), &Frame(), 1), 1);
        EXPECT_NE(ran, nullptr);
        EXPECT_NE(ran, Info());
        EXPECT_FALSE(Info()->IsShown());
        EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kSecondTitle) == QStringLiteral("Second"),
                  button == 1);
        EXPECT_EQ(Steps(), steps + (button == 1 ? 1 : 0));
    }
}

} // namespace
