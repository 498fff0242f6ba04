#pragma once

#include "app/toolwindows/ToolWindow.h"
#include "views/ChordLane.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class CDrawContext;
class CShellServices;
class CStyleSettingExDlg;
class CToolWindows;
class CTreeCtrl;
class QAbstractButton;
class QCheckBox;
class QTreeWidget;
namespace midi {
class CChordManager;
}

// What the section-edit toolbar asks of the frame's score views.
struct StyleEditToolbarActions {
    // The score refreshed: the current track only (1) or every track (0).
    std::function<void(int currentOnly)> refreshScore;
    // The scroll view scrolled to the bar (beat 0, step 0) and refreshed.
    std::function<void(int bar)> scrollToBar;
};

// The section-edit toolbar (tool window 429, "伴奏段落编辑"): the accompaniment
// edited bar by bar, under a click in the chord strip. In section mode the
// bar's section takes another kind or variation of the style (the tree); in
// chord mode the bar takes another chord (the degree list, Maj/min and the
// "锁定" box). Every change goes through the engine, each one undo step. The
// mode, the minor choice and the chord kind carry over between openings.
// Its controls fit the 195 pixels the scroll view gives it, and its layout
// keeps it at least as large as they need (wider where a language needs it).
// User-interface thread only; previews play on the engine's style player.
class CStyleEditToolbarDlg final : public CToolWindow, public CStyleToolbarWindow {
public:
    enum : int {
        kDegreeList = 3113, kTree = 3447, kMajor = 3449, kMinor = 3450, kSectionMode = 3452, kChordMode = 3453,
        kLock = 2254, kModify = 3451, kApply = 3448, kPlay = 3454, kStop = 3455, kClose = 1
    };
    enum Mode : int { kModeSection = 0, kModeChord = 1 };
    static constexpr int kDegreeTitleRow = 1544;
    static constexpr int kSectionRow = 1545;
    static constexpr int kLockRow = 1546;
    static constexpr int kBarCaptionRow = 1547;
    static constexpr int kChordRow = 431;
    static constexpr int kModifyRow = 459;
    static constexpr int kPlayRow = 887;
    static constexpr int kStopRow = 882;
    static constexpr int kDegreeWidth = 81;
    static constexpr int kMinorMode = 3;
    // The degree list's rows: semitones of the root above the key's tonic.
    static constexpr std::array<const char*, 12> kDegreeRows = {
        "C(I,iii)", "bD", "Dm(II,iv)", "bE", "Em(III,v)", "F(IV,vi)",
        "#F",       "G(V,vii)", "bA", "Am(VI,i)", "bB", "B(VII,ii)"};

    // The tool windows are where the configuration window is found.
    CStyleEditToolbarDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                         midi::CChordManager& engine, CDrawContext& context, CToolWindows& windows,
                         StyleEditToolbarActions actions);
    ~CStyleEditToolbarDlg() override;

    using CToolWindow::Show;
    // 1 fills the window for the bar under x (the scroll view's client x) and
    // shows it where the scroll view placed it (also the first time, when the
    // first show would centre it); anything else hides it.
    void Show(int show, int x, int y);
    // The bar under x with its section, chord and the style's tree.
    void FillForBar(int x);
    // Section mode: the tree on, the degree list, the box and Maj/min off;
    // chord mode the other way.
    void EnableByMode();

    // The buttons.
    void OnModify();
    void OnApply();
    void OnPlay();
    void OnStop();
    void OnModeClicked();
    void OnMinorClicked() { ReadControls(); }

    // CStyleToolbarWindow.
    QWidget& ToolbarWidget() override { return *this; }
    void ShowForBar(int show, int x, int y) override { Show(show, x, y); }

    int Bar() const { return m_bar; }
    int Mode() const { return m_mode; }
    int MinorChoice() const { return m_minor; }
    int ChordKind() const { return m_chordKind; }
    QTreeWidget& DegreeList() { return *m_degrees; }
    CTreeCtrl& Tree() { return *m_tree; }

    void reject() override { Show(0, 0, 0); }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1336;
    static constexpr std::array<int, 1> kDegreeWidths = {kDegreeWidth};
    static constexpr std::array<int, 1> kDegreeTitles = {kDegreeTitleRow};
    static const ControlText kControlTexts[];

    void BuildControls();
    // The box, the Maj/min pair and the mode pair into the fields.
    void ReadControls();
    void WriteControls();
    // The chord of the list's row at the bar, one undo step.
    void ChangeChord();
    // The tree's kind and variation; false when either is -1.
    bool ReadTree(int& kind, int& variation) const;
    // "修改" and "应用": the controls read back; in chord mode the chord
    // changed (false); in section mode the tree's choice, false without one.
    bool TakeSectionEdit(int& kind, int& variation);
    // The configuration window; null before it is made.
    CStyleSettingExDlg* Settings() const;

    CShellServices& m_services;
    midi::CChordManager& m_engine;
    CDrawContext& m_context;
    CToolWindows& m_windows;
    StyleEditToolbarActions m_actions;

    int m_minor = 0;
    int m_mode = kModeSection;
    int m_bar = -1;
    int m_chordKind = 0;
    // The box as the last opening loaded it: a bar whose kind the box cannot
    // show keeps its kind until the user changes the box.
    bool m_lockLoaded = false;
    QString m_treeRoot;
    // Where the scroll view put the window before the last Show with 1.
    std::optional<QRect> m_place;

    QTreeWidget* m_degrees = nullptr;
    CTreeCtrl* m_tree = nullptr;
    QCheckBox* m_lock = nullptr;
    std::array<QAbstractButton*, 2> m_minorChoices{};
    std::array<QAbstractButton*, 2> m_modes{};
};

// Has the toolbar made as the frame's tool window 429.
void InstallStyleEditToolbar(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                             CDrawContext& context, StyleEditToolbarActions actions);
