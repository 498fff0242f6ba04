// The dialog frame as a user meets it: the size a dialog opens at, the colours it
// wears, the order it initialises in, and the box for a value it cannot read.
#include "dialogs/DialogImpl.h"

#include "platform/gdi/ColorRef.h"
#include "shell/UserSettings.h"

#include "tests/support/DialogColorOwner.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// CTestDlg gives itself this size before it is shown, so this is what the tests mean by the
// template's size.
constexpr QSize kTemplateSize(300, 200);
// The settings keys that Key() builds contain this number as text, so the two must change
// together.
constexpr int kId = 448;

// A dialog of the frame with a label, a button and an edit, which records what
// it saw at each step of its initialisation.
class CTestDlg : public CDialogImpl {
public:
    explicit CTestDlg(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr)
        : CDialogImpl(dialogTemplate, owner) {
        m_label = new QLabel(QStringLiteral("label"), this);
        m_button = new QPushButton(QStringLiteral("button"), this);
        m_edit = new QLineEdit(this);
        // The exchange box names a control by its object name; the unreadable-number test expects
        // this one in the message.
        m_edit->setObjectName(QStringLiteral("2816"));
        resize(kTemplateSize);
    }

    struct Step {
        const char* name;
        QSize size;
        std::uint32_t background;
    };
    std::vector<Step> steps;
    QLabel* m_label;
    QPushButton* m_button;
    QLineEdit* m_edit;

protected:
    void LoadTexts() override { steps.push_back({"texts", size(), BkColor()}); }
    void OnInitDialog() override { steps.push_back({"own", size(), BkColor()}); }
};

// Gives "RecentFilesDlg/dialog_448_cx" for "cx"; the group before the slash has to match the key
// text in kKeyed.
QString Key(const char* axis) { return QStringLiteral("RecentFilesDlg/dialog_448_%1").arg(QLatin1String(axis)); }

class DialogFrame : public ::testing::Test {
protected:
    // setPath affects only QSettings objects made after it, so it comes before the clear. The
    // clear empties the store, so no size saved by an earlier test can decide how a dialog opens
    // here.
    DialogFrame() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_home.Folder() / "settings").string()));
        QSettings(QStringLiteral("notavera")).clear();
    }

    // show() is what runs the initialisation, so callers get a dialog that already has its size,
    // texts and colour. The caller owns it; a result that is not kept is destroyed at the end of
    // the full expression.
    static std::unique_ptr<CTestDlg> Open(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr) {
        auto dialog = std::make_unique<CTestDlg>(dialogTemplate, owner);
        dialog->show();
        return dialog;
    }

    // Declared first, so it is built before the constructor body asks it for the settings folder
    // and is destroyed after the members below.
    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
};

// Resizable and with a key, so its size is kept in the settings; {kId, true} has no key and {kId}
// has a fixed size.
const DialogTemplate kKeyed{kId, true, "RecentFilesDlg"};

TEST_F(DialogFrame, TheFirstCloseWritesTheSizeTheNextOpenTakes) {
    QPoint templatePosition;
    {
        // This dialog is gone when the block ends, so its size can reach the second one only
        // through the settings.
        const auto dialog = Open(kKeyed);
        EXPECT_EQ(dialog->size(), kTemplateSize) << "nothing stored: the template's size";
        EXPECT_EQ(dialog->minimumSize(), kTemplateSize) << "never smaller than the template";
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        templatePosition = dialog->pos();
        dialog->resize(600, 400);
        dialog->reject();
        const QSettings settings(QStringLiteral("notavera"));
        EXPECT_EQ(settings.value(Key("cx")).toInt(), 600);
        EXPECT_EQ(settings.value(Key("cy")).toInt(), 400);
    }
    const auto dialog = Open(kKeyed);
    EXPECT_EQ(dialog->size(), QSize(600, 400));
    // The larger size grows from the same top left corner. Centring 600 x 400 instead would put it
    // 150 further left and 100 further up.
    EXPECT_EQ(dialog->pos(), templatePosition) << "placed as centring placed the template's size";
}

TEST_F(DialogFrame, UnusableStoredSizesLeaveTheTemplateSize) {
    struct Case {
        const char* name;
        QVariant width;
        QVariant height;
    };
    const Case cases[] = {
        {"zero width", 0, 400},
        {"zero height", 600, 0},
        {"width only", 600, QVariant()},
        {"height only", QVariant(), 400},
        {"a text", QStringLiteral("wide"), 400},
        {"negative", -600, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings settings(QStringLiteral("notavera"));
            // Without this, "height only" would find the 600 left by "width only" and open at a
            // usable 600 x 400.
            settings.clear();
            if (c.width.isValid())
                settings.setValue(Key("cx"), c.width);
            if (c.height.isValid())
                settings.setValue(Key("cy"), c.height);
        }
        const auto dialog = Open(kKeyed);
        EXPECT_EQ(dialog->size(), kTemplateSize);
    }
}

TEST_F(DialogFrame, TheSizeGripHidesWhileTheDialogIsMaximised) {
    const auto dialog = Open({kId, true});
    const auto* grip = dialog->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    dialog->showMaximized();
    EXPECT_FALSE(grip->isVisible());
    dialog->showNormal();
    EXPECT_TRUE(grip->isVisible());
}

// Without a key the size lives only in the object: the settings stay untouched,
// and the same object opens again at the size it was closed at.
TEST_F(DialogFrame, ADialogWithoutAKeyHoldsItsSizeInTheObjectOnly) {
    const auto dialog = Open({kId, true});
    dialog->resize(500, 350);
    dialog->reject();
    EXPECT_TRUE(QSettings(QStringLiteral("notavera")).allKeys().isEmpty());
    // A second object with the same id does not inherit the 500 x 350, which shows that the size
    // is not shared through the id.
    EXPECT_EQ(Open({kId, true})->size(), kTemplateSize);
    dialog->show();
    EXPECT_EQ(dialog->size(), QSize(500, 350));

    const auto fixed = Open({kId});
    EXPECT_FALSE(fixed->isSizeGripEnabled());
    EXPECT_EQ(fixed->Resize(), nullptr);
}

// Centre and size first, then the texts, then the colour, then the dialog's own
// set-up; each modal run initialises again.
TEST_F(DialogFrame, InitialisesInOrderAtEveryRun) {
    nvtest::CDialogColorOwner<> owner(0x00123456);
    {
        QSettings settings(QStringLiteral("notavera"));
        settings.setValue(Key("cx"), 600);
        settings.setValue(Key("cy"), 400);
    }
    CTestDlg dialog(kKeyed, &owner);
    EXPECT_EQ(dialog.BkColor(), CCtlColored::kConstructedBkColor);
    EXPECT_FALSE(dialog.IsInitialised());
    dialog.show();
    ASSERT_EQ(dialog.steps.size(), 2u);
    EXPECT_STREQ(dialog.steps[0].name, "texts");
    EXPECT_EQ(dialog.steps[0].size, QSize(600, 400));
    // The stored size is in place at this step but the owner's colour is not: LoadTexts still sees
    // the constructed colour, and OnInitDialog is the first of the two to see 0x00123456.
    EXPECT_EQ(dialog.steps[0].background, CCtlColored::kConstructedBkColor);
    EXPECT_STREQ(dialog.steps[1].name, "own");
    EXPECT_EQ(dialog.steps[1].background, 0x00123456u);
    dialog.accept();
    dialog.show();
    EXPECT_EQ(dialog.steps.size(), 4u);
}

// A dialog its layout sizes opens centred over its parent at its laid-out size,
// not at the size an unshown widget has.
TEST_F(DialogFrame, ALaidOutDialogOpensCentredOverItsParent) {
    QWidget parent;
    parent.setGeometry(0, 0, 1000, 800);
    parent.show();
    // A class of its own, because CTestDlg resizes itself in its constructor and would hide what
    // the layout alone decides.
    class CLaidOutDlg : public CDialogImpl {
    public:
        explicit CLaidOutDlg(QWidget* owner) : CDialogImpl({kId}, owner) {
            auto* layout = new QVBoxLayout(this);
            auto* body = new QLabel(QStringLiteral("body"), this);
            body->setMinimumSize(300, 500);
            layout->addWidget(body);
        }
    } dialog(&parent);

    dialog.show();

    EXPECT_GE(dialog.height(), 500);
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    // The small allowance covers the rounding of odd sizes. Centring at another size and then
    // growing to the laid-out one would miss by more: 20 pixels of extra height already move the
    // centre by 10.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

// The background, labels and buttons wear the dialog colour the window they
// are made over holds when the dialog opens; edits keep the system's colours.
TEST_F(DialogFrame, TheDialogColourReachesBackgroundLabelsAndButtonsOnly) {
    const QPalette system = QApplication::palette();
    nvtest::CDialogColorOwner<> owner(0);
    // One light and one dark colour: label and button text is expected in black on both, so it
    // does not follow the background.
    for (const std::uint32_t colour : {0x00CDB9ADu, 0x00204080u}) {
        SCOPED_TRACE(colour);
        owner.colour = colour;
        const auto dialog = Open({kId}, &owner);
        const QColor expected = ColorFromColorRef(colour);
        EXPECT_EQ(dialog->palette().color(QPalette::Window), expected);
        EXPECT_TRUE(dialog->autoFillBackground());
        EXPECT_EQ(dialog->m_label->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(dialog->m_button->palette().color(QPalette::Button), expected);
        EXPECT_EQ(dialog->m_button->palette().color(QPalette::ButtonText), QColor(Qt::black));
        EXPECT_EQ(dialog->m_edit->palette().color(QPalette::Base), system.color(QPalette::Base));
        EXPECT_EQ(dialog->m_edit->palette().color(QPalette::Text), system.color(QPalette::Text));
        EXPECT_EQ(dialog->MessageFlags(), 0xEB);
    }
}

// The colour comes from the nearest window the dialog stands over that holds
// one, looked up when the dialog opens: through a dialog it is a page of, and
// from a window it was given after it was made. Over none, the settings'
// default.
TEST_F(DialogFrame, TheDialogColourComesFromTheWindowItIsMadeOver) {
    nvtest::CDialogColorOwner<> frame(0x00204080);
    nvtest::CDialogColorOwner<> inner(0x00102030);
    // Both live on the stack. inner is declared later and so destroyed first, which takes it out
    // of frame's children before frame deletes those it still has.
    inner.setParent(&frame);
    QWidget plain(&inner);
    // Never shown, so it has not taken a colour of its own; a page over it must look past it to
    // frame.
    CTestDlg outer({kId}, &frame);
    struct Case {
        const char* what;
        QWidget* owner;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"over the frame", &frame, 0x00204080},
        {"a page of a dialog over the frame", &outer, 0x00204080},
        {"over a plain window inside a nearer owner", &plain, 0x00102030},
        {"over no owner", nullptr, UserSettings{}.dialogColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open({kId}, c.owner)->BkColor(), c.colour);
        CTestDlg later({kId});
        // The one-argument setParent would reset the window flags and turn the dialog into a child
        // widget, so its own flags are passed back in.
        later.setParent(c.owner, later.windowFlags());
        later.show();
        EXPECT_EQ(later.BkColor(), c.colour) << "given its window after it was made";
    }
}

TEST_F(DialogFrame, AnUnreadableNumberShowsTheExchangeBoxAndKeepsTheMember) {
    const auto dialog = Open({kId});
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    const Case cases[] = {{"12", true, 12}, {" -7 ", true, -7}, {"abc", false, 99}, {"-", false, 99},
                          {"", false, 99},  {"3x", false, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // None of the texts reads as 99, so finding it afterwards proves that the exchange left
        // the variable alone.
        int value = 99;
        // Moves the focus off the edit, so that finding it there after a failure is the exchange's
        // doing.
        dialog->m_button->setFocus();
        dialog->m_edit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog->DDX_Int(*dialog->m_edit, value, true), c.read);
        EXPECT_EQ(value, c.value);
        if (!c.read) {
            ASSERT_FALSE(m_boxes.Shown().empty());
            EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: 2816"));
            EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
            EXPECT_EQ(m_boxes.Shown().back().icon, platform::MsgIcon::Warning);
            EXPECT_EQ(m_boxes.Shown().back().buttons, platform::MsgButtons::Ok);
            EXPECT_EQ(dialog->focusWidget(), dialog->m_edit);
        }
    }
    // One box for each of "abc", "-", "" and "3x". The checks on back() in the loop could be met
    // by a box from an earlier row; the count shows that each failure raised its own and the
    // readable texts raised none.
    EXPECT_EQ(m_boxes.Shown().size(), 4u);
}

TEST_F(DialogFrame, ChecksAndRadioGroupsLoadAndSave) {
    CTestDlg dialog({kId});
    QCheckBox box(&dialog);
    for (const int value : {0, 1, 2, 3, -1}) {
        int loaded = value;
        CWinDataExchange::DDX_Check(box, loaded, false);
        int saved = -5;
        CWinDataExchange::DDX_Check(box, saved, true);
        // 0, 1 and 2 come back as they went in; 3 and -1 load as 0.
        EXPECT_EQ(saved, value >= 0 && value <= 2 ? value : 0) << value;
    }
    std::array<QRadioButton*, 3> radios{new QRadioButton(&dialog), new QRadioButton(&dialog),
                                        new QRadioButton(&dialog)};
    const std::array<QAbstractButton*, 3> group{radios[0], radios[1], radios[2]};
    int choice = 2;
    CWinDataExchange::DDX_Radio(group, choice, false);
    EXPECT_TRUE(radios[2]->isChecked());
    // Radio buttons with the same parent exclude each other, so this also unchecks radios[2] and
    // leaves one button for the save to find, at position 1.
    radios[1]->setChecked(true);
    CWinDataExchange::DDX_Radio(group, choice, true);
    EXPECT_EQ(choice, 1);
}

} // namespace
