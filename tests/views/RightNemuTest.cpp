// The score views' context menus on a song opened through the main frame:
// which menu a point calls for, the menus' texts and grey states, where a menu
// opens, and what a choice runs.
#include "tests/views/PageViewMouseFixture.h"
#include "model/SongBuilder.h"
#include "render/HitTests.h"
#include "tests/support/SongEdits.h"

#include "views/RightNemu.h"

#include "commands/CommandIds.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/TempoSettingDlg.h"
#include "dialogs/TrknameDisplayDlg.h"
#include "layout/SongPages.h"
#include "model/SymbolBase.h"
#include "symbols/GraphCtrls.h"
#include "texts/LangTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nvtest::kQuarter;

// An item as the menu shows it: its text and command id, "-" and 0 for a separator.
struct MenuItem {
    QString text;
    int id;
    bool operator==(const MenuItem&) const = default;
};

std::vector<MenuItem> Items(const QMenu& menu) {
    std::vector<MenuItem> items;
    for (const QAction* action : menu.actions())
        items.push_back(action->isSeparator() ? MenuItem{QStringLiteral("-"), 0}
                                              : MenuItem{action->text(), action->data().toInt()});
    return items;
}

// Runs the function on the pop-up menu or the modal dialog once it shows, from
// the event loop that shows it.
class CWhenShown {
public:
    using Find = std::function<QWidget*()>;
    CWhenShown(Find find, std::function<void(QWidget&)> act) : m_find(std::move(find)), m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* shown = m_find()) {
                m_timer.stop();
                m_done = true;
                m_act(*shown);
            }
        });
        m_timer.start(5);
    }
    bool Done() const { return m_done; }

private:
    Find m_find;
    std::function<void(QWidget&)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

QWidget* ActivePopup() { return QApplication::activePopupWidget(); }
QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

class ContextMenus : public nvtest::PageViewMouse {
protected:
    void TearDown() override {
        Frame().OnCommand(commands::kPlayStop);
        if (midi::CMidiTrack* track = nvtest::CurrentTrackToSetUp())
            track->Accompaniment().SetKind(-1);
        QApplication::clipboard()->clear();
        Selection().SetSelected(0);
        PageViewMouse::TearDown();
    }

    // The frame's, which its views open.
    CRightNemu& Menus() { return Frame().ScorePeers().ContextMenus(); }
    std::vector<MenuItem> MenuOf(int kind) {
        QMenu menu;
        Menus().FillMenu(menu, kind);
        return Items(menu);
    }
    bool IsEnabled(int kind, int id) {
        QMenu menu;
        Menus().FillMenu(menu, kind);
        for (const QAction* action : menu.actions())
            if (action->data().toInt() == id)
                return action->isEnabled();
        throw std::logic_error("no such item");
    }
    // A point of the page on which neither a note nor a symbol lies.
    QPoint EmptyPaper() {
        const platform::Rect& page = Global::Instance().Pages().PageRect();
        const QPoint point(page.left + 30, page.bottom - 30);
        EXPECT_TRUE(Empty(point));
        return point;
    }
    static void SetCurrentPart(int part) { nvtest::CurrentTrackToSetUp()->Accompaniment().SetKind(part); }

    // A point of a view, with the current track's accompaniment part number,
    // and the kind of menu it calls for.
    struct KindCase {
        const char* name;
        QPoint point;
        int part;
        int kind;
    };
    void ExpectKinds(std::span<const KindCase> cases, int (CRightNemu::*kindOf)(const CDrawContext&, int, int) const) {
        for (const KindCase& c : cases) {
            SetCurrentPart(c.part);
            EXPECT_EQ((Menus().*kindOf)(Context(), c.point.x(), c.point.y()), c.kind) << c.name;
        }
    }
};

TEST_F(ContextMenus, TheMenusShowTheirItemsInEachLanguage) {
    const MenuItem separator{QStringLiteral("-"), 0};
    struct Case {
        CLangTexts::UiLanguage language;
        int kind;
        std::vector<MenuItem> items;
    };
    const auto item = [](const char* text, int id) { return MenuItem{QString::fromUtf8(text), id}; };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese,
         kScoreSettingsMenu,
         {item("页面布局(&L)", 32974), item("调号/拍号(&M)", 32999), item("页码(&P)", 32996),
          item("音轨名显示(&N)", 32998), item("设置行小节数(&C)", 32976), separator, item("小节属性(&M)", 32984),
          item("乐谱行属性(&W)", 32990), item("多声部组属性(&U)", 32986), separator, item("刷新(&H)", 33023)}},
        {CLangTexts::kEnglish,
         kScoreSettingsMenu,
         {item("Score &Layout", 32974), item("&Meter/Key", 32999), item("&Page Number", 32996),
          item("Track &Name", 32998), item("Measure &Count Per Row", 32976), separator,
          item("&Measure &Property", 32984), item("Ro&w Property", 32990), item("M&ulti Row Property", 32986),
          separator, item("Refres&h", 33023)}},
        {CLangTexts::kTraditionalChinese,
         kScoreSettingsMenu,
         {item("頁面佈局(&L)", 32974), item("調號/拍號(&M)", 32999), item("頁碼(&P)", 32996),
          item("音軌名顯示(&N)", 32998), item("設置行小節數(&C)", 32976), separator, item("小節屬性(&M)", 32984),
          item("樂譜行屬性(&W)", 32990), item("多聲部組屬性(&U)", 32986), separator, item("刷新(&H)", 33023)}},
        {CLangTexts::kSimplifiedChinese,
         kScoreEditMenu,
         {item("选择(&S)", 32942), item("剪切(&T)", 57635), item("删除(&D)", 32850), item("复制(&C)", 57634),
          item("粘贴(&P)", 57637), separator, item("插入小节(&E)", 32856), item("小节属性(&M)", 32984),
          item("调号/拍号(&M)", 32999), item("音轨乐器(&I)", 32888), item("力度设置(&V)", 32988),
          item("反复设置(&R)", 32883), separator, item("刷新(&H)", 33023)}},
        {CLangTexts::kEnglish,
         kScoreEditMenu,
         {item("&Select", 32942), item("Cu&t", 57635), item("&Delete", 32850), item("&Copy", 57634),
          item("&Paste", 57637), separator, item("Insert M&easure", 32856), item("&Measure &Property", 32984),
          item("&Meter/Key", 32999), item("Track's &Instrument", 32888), item("&Velocity", 32988),
          item("&Repeat Play Setting", 32883), separator, item("Refres&h", 33023)}},
        {CLangTexts::kTraditionalChinese,
         kScoreEditMenu,
         {item("選擇(&S)", 32942), item("剪下(&T)", 57635), item("刪除(&D)", 32850), item("複製(&C)", 57634),
          item("貼上(&P)", 57637), separator, item("插入小節(&I)", 32856), item("小節屬性(&M)", 32984),
          item("調號/拍號(&M)", 32999), item("音軌樂器(&I)", 32888), item("力度設置(&V)", 32988),
          item("重複設置(&R)", 32883), separator, item("刷新(&H)", 33023)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", kind " << c.kind);
        g_LangTexts().SetLanguage(c.language);
        EXPECT_EQ(MenuOf(c.kind), c.items);
    }
    for (const int kind : {0, 3, -2})
        EXPECT_TRUE(MenuOf(kind).empty()) << kind;
}

// Cut, Delete and Copy need a marked range, Paste a block on the clipboard;
// all four wait while the song plays or is paused. The other items stay enabled.
TEST_F(ContextMenus, TheClipboardItemsAreGreyWithoutTheirSourceOrWhilePlaying) {
    enum class Transport { kStopped, kPlaying, kPaused };
    struct Case {
        const char* name;
        Transport transport;
        bool range;
        bool clipboard;
        bool cut;
        bool paste;
    };
    const Case cases[] = {
        {"stopped, nothing selected or copied", Transport::kStopped, false, false, false, false},
        {"stopped, a range and a copy", Transport::kStopped, true, true, true, true},
        {"stopped, a copy and no range", Transport::kStopped, false, true, false, true},
        {"playing with a range and a copy", Transport::kPlaying, true, true, false, false},
        {"paused with a range and a copy", Transport::kPaused, true, true, false, false},
        {"playing without a range", Transport::kPlaying, false, false, false, false},
    };
    midi::CPlaybackEngine& engine = Frame().Engine();
    // Slow enough that the song is still playing when the menu is made.
    engine.SetSpeedFactor(0.25f);
    const int track = Row().GetTrackIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->clear();
        Selection().SetRange(track, 0, 2 * kQuarter);
        if (c.clipboard) {
            Selection().SetSelected(1);
            ASSERT_FALSE(Selection().CopyToClipboard(Song()).has_value());
        }
        Selection().SetSelected(c.range ? 1 : 0);
        if (c.transport != Transport::kStopped) {
            Frame().OnCommand(commands::kPlayPlay);
            ASSERT_TRUE(engine.IsPlaying());
        }
        if (c.transport == Transport::kPaused) {
            Frame().OnCommand(commands::kPlayPause);
            ASSERT_TRUE(engine.IsPaused());
        }
        for (const int id : {commands::kEditCut, commands::kEditDelete, commands::kEditCopy})
            EXPECT_EQ(IsEnabled(kScoreEditMenu, id), c.cut) << id;
        EXPECT_EQ(IsEnabled(kScoreEditMenu, commands::kEditPaste), c.paste);
        for (const int id : {commands::kEditSelect, commands::kEditInsertDurations, commands::kSettingVelocity,
                             commands::kWindowRefresh})
            EXPECT_TRUE(IsEnabled(kScoreEditMenu, id)) << id;
        for (const int id : {commands::kScoreLayout, commands::kScoreTrackNames, commands::kScoreSystemProperties})
            EXPECT_TRUE(IsEnabled(kScoreSettingsMenu, id)) << id;
        Frame().OnCommand(commands::kPlayStop);
    }
}

// Where a menu opens for a point of a window: the point on the screen, but
// (10, 10) for a point whose coordinates are both below 1.
TEST_F(ContextMenus, TheMenuPointIsThePointOnTheScreen) {
    struct Case {
        const char* name;
        QPoint window;
        QPoint point;
        QPoint opensAt;
    };
    const Case cases[] = {
        {"client (0, 0) of a window at the origin", {0, 0}, {0, 0}, {10, 10}},
        {"a point left of and above the window", {0, 0}, {-5, -3}, {10, 10}},
        {"a window to the right of the origin", {30, 0}, {0, 0}, {30, 0}},
        {"a point below the origin", {0, 0}, {0, 40}, {0, 40}},
        {"a window inside the screen", {100, 50}, {5, 5}, {105, 55}},
    };
    // Without a frame, the window's client area starts where it is placed.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.show();
    for (const Case& c : cases) {
        window.setGeometry(QRect(c.window, QSize(200, 200)));
        ASSERT_EQ(window.mapToGlobal(QPoint(0, 0)), c.window) << c.name;
        EXPECT_EQ(CRightNemu::MenuPoint(window, c.point), c.opensAt) << c.name;
    }
}

// The menu really opens there (away from the screen's edges, where the menu
// keeps inside the screen); Escape closes it and runs nothing.
TEST_F(ContextMenus, AMenuOpensAtItsPointAndDismissedRunsNothing) {
    std::vector<int> ran;
    CRightNemu menus(Global::Instance().Song(), Frame().Editing().Selection(), Frame().Engine(),
                     {[&ran](int id) { ran.push_back(id); }, {}});
    struct Case {
        QPoint window;
        QPoint point;
        int kind;
        QPoint opensAt;
        int items;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, kScoreSettingsMenu, {10, 10}, 11},
        {{100, 50}, {5, 5}, kScoreEditMenu, {105, 55}, 14},
    };
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        window.setGeometry(QRect(c.window, QSize(200, 200)));
        QPoint openedAt(-100, -100);
        int items = 0;
        CWhenShown escape(ActivePopup, [&](QWidget& popup) {
            openedAt = popup.pos();
            items = static_cast<int>(popup.actions().size());
            QTest::keyClick(&popup, Qt::Key_Escape);
        });
        menus.ShowMenu(window, c.point, c.kind);
        EXPECT_TRUE(escape.Done());
        EXPECT_EQ(openedAt, c.opensAt);
        EXPECT_EQ(items, c.items);
    }
    EXPECT_TRUE(ran.empty()) << "the first run was " << ran.front();
}

// Kind 0 opens nothing; another kind opens the accompaniment panel only on an
// accompaniment part track.
TEST_F(ContextMenus, OtherKindsOpenNoMenu) {
    int panels = 0;
    CRightNemu menus(Global::Instance().Song(), Frame().Editing().Selection(), Frame().Engine(),
                     {[](int id) { ADD_FAILURE() << id << " ran"; }, [&panels] { ++panels; }});
    CWhenShown unexpected(ActivePopup, [](QWidget& popup) {
        ADD_FAILURE() << "a menu opened";
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    menus.ShowMenu(*m_view, {10, 10}, kNoScoreMenu);
    menus.ShowMenu(*m_view, {10, 10}, kAccompanimentPanel);
    EXPECT_EQ(panels, 0) << "an ordinary track has no panel";
    SetCurrentPart(2);
    menus.ShowMenu(*m_view, {10, 10}, kNoScoreMenu);
    EXPECT_EQ(panels, 0);
    menus.ShowMenu(*m_view, {10, 10}, kAccompanimentPanel);
    EXPECT_EQ(panels, 1);
    QApplication::processEvents();
}

// Through the frame, a right click on a chord part opens its chord selection
// panel, on a drum part the drum panel, and hides the other.
TEST_F(ContextMenus, TheAccompanimentKindShowsThePartsSelectionPanel) {
    const CToolWindows& tools = Frame().ToolWindows();
    struct Case {
        int part;
        ToolWindowId shown;
        ToolWindowId hidden;
    };
    for (const Case& c : {Case{2, ToolWindowId::kChordSelect, ToolWindowId::kDrumSelect},
                          Case{0, ToolWindowId::kDrumSelect, ToolWindowId::kChordSelect}}) {
        SetCurrentPart(c.part);
        const QPoint paper = EmptyPaper();
        Menus().ShowMenu(*m_view, paper, Menus().GetPageMenuKind(Context(), paper.x(), paper.y()));
        ASSERT_NE(tools.Get(c.shown), nullptr);
        EXPECT_TRUE(tools.Get(c.shown)->isVisible()) << c.part;
        EXPECT_FALSE(tools.Get(c.hidden)->isVisible()) << c.part;
    }
}

// An item chosen on empty paper reaches the frame's command as its menu does:
// the track-name item opens its dialog over the page view, whose OK changes the song.
TEST_F(ContextMenus, AChosenItemRunsTheFramesCommand) {
    const QPoint paper = EmptyPaper();
    ASSERT_EQ(Menus().GetPageMenuKind(Context(), paper.x(), paper.y()), kScoreSettingsMenu);
    Frame().OnCommand(commands::kWindowScrollView);
    CWhenShown choose(ActivePopup, [](QWidget& popup) {
        auto& menu = dynamic_cast<QMenu&>(popup);
        for (QAction* action : menu.actions())
            if (action->data().toInt() == commands::kScoreTrackNames)
                menu.setActiveAction(action);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    int viewInDialog = Global::kNoView;
    CWhenShown answer(ActiveModal, [&viewInDialog](QWidget& shown) {
        auto* dialog = dynamic_cast<CTrknameDisplayDlg*>(&shown);
        ASSERT_NE(dialog, nullptr);
        viewInDialog = Global::Instance().Work().GetEditingView();
        dialog->findChild<QLineEdit*>(QStringLiteral("2263"))->setText(QStringLiteral("-9"));
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    Menus().ShowMenu(*m_view, paper, kScoreSettingsMenu);
    EXPECT_TRUE(choose.Done());
    EXPECT_TRUE(answer.Done());
    EXPECT_EQ(viewInDialog, Global::kPageView);
    EXPECT_EQ(SongPages(Song()).GetTrackName().GetNameOffsetX(), -9);
}

// Only the commands of the menus' list run: another frame command with a
// handler does nothing, one of the list that no menu shows runs.
TEST_F(ContextMenus, RunCommandRunsOnlyTheMenusCommands) {
    Menus().RunCommand(0);
    Menus().RunCommand(commands::kPlayPlay);
    EXPECT_FALSE(Frame().Engine().IsPlaying());
    CWhenShown close(ActiveModal, [](QWidget& shown) {
        auto* dialog = dynamic_cast<CTempoSettingDlg*>(&shown);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QString::number(CTempoSettingDlg::kExit))->click();
    });
    Menus().RunCommand(commands::kSettingTempo);
    EXPECT_TRUE(close.Done());
}

TEST_F(ContextMenus, ThePageMenuKindOfAPoint) {
    const std::optional<QPoint> note = NotePoint();
    ASSERT_TRUE(note.has_value());
    const QPoint paper = EmptyPaper();
    AddRowShape();
    const platform::Rect row = Row().GetBounds();
    const QPoint shape(row.left + 230, row.top + 19);
    int track = -1;
    int index = -1;
    ASSERT_NE(CScoreHitTests(Context()).HitTestPageSymbol(shape.x(), shape.y(), track, index), nullptr);
    const KindCase cases[] = {
        {"a note", *note, -1, kNoScoreMenu},
        {"a symbol", shape, -1, kNoScoreMenu},
        {"empty paper", paper, -1, kScoreSettingsMenu},
        {"empty paper of a drum part", paper, 0, kAccompanimentPanel},
        {"a note of a chord part", *note, 2, kAccompanimentPanel},
        {"a part number below -1", paper, -2, -2},
    };
    ExpectKinds(cases, &CRightNemu::GetPageMenuKind);
}

TEST_F(ContextMenus, TheScrollMenuKindOfAPoint) {
    // The painter finds a track's row in the scroll view by its numbered-notation
    // extent, which the scroll view's row layout gives it as it paints.
    PaintTrackRows();
    const int track = Song().GetCurrentTrack();
    midi::CMidiTrack& current = *CSongBuilder(Song()).Track(track);
    const platform::Rect row = current.Settings().GetRowRect({0, 0, m_rows->width(), m_rows->height()}, kNumberedRows);
    // A shape near the row's right end, past the notes.
    auto shape = std::make_unique<CGraphCtrls>();
    shape->SetTrackIndex(track);
    shape->SetBounds(Context().Scene(), row.right - 200, row.top + 4, row.right - 140, row.bottom - 4, nullptr);
    nvtest::EditTrack(track, [&](midi::CMidiTrack& edited) { edited.InsertSymbol(std::move(shape)); });
    const QPoint symbol(row.right - 170, (row.top + row.bottom) / 2);
    int found = -1;
    int index = -1;
    ASSERT_NE(CScoreHitTests(Context()).HitTestTrackSymbol(symbol.x(), symbol.y(), found, index), nullptr);
    std::optional<QPoint> note;
    std::optional<QPoint> empty;
    for (int y = row.top; y < row.bottom; y += 2)
        for (int x = CTimeRulerCtrl::kTimeAxisOffset; x < row.right && !(note && empty); x += 2) {
            const bool onNote = CScoreHitTests(Context()).HitTestScrollNote(x, y, found, index);
            const bool onSymbol = CScoreHitTests(Context()).HitTestTrackSymbol(x, y, found, index) != nullptr;
            if (onNote && !note)
                note = QPoint(x, y);
            if (!onNote && !onSymbol && !empty)
                empty = QPoint(x, y);
        }
    ASSERT_TRUE(note.has_value());
    ASSERT_TRUE(empty.has_value());
    const KindCase cases[] = {
        {"a note", *note, -1, kNoScoreMenu},
        {"a symbol", symbol, -1, kNoScoreMenu},
        {"an empty stretch of score", *empty, -1, kScoreEditMenu},
        {"a note of a drum part", *note, 0, kAccompanimentPanel},
        {"an empty stretch of a chord part", *empty, 1, kAccompanimentPanel},
        {"a part number below -1", *empty, -3, -3},
    };
    ExpectKinds(cases, &CRightNemu::GetScrollMenuKind);
}

} // namespace
