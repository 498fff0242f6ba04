/*
 * Checks who answers CMessageBox::Show: the presenter installed last, or the first button of the
 * set when there is none. CScriptedMessageBoxes installs itself while it lives, records the boxes
 * and answers from a queue. The installed presenter is shared state, so these objects must end in
 * the reverse order of their making.
 */
#include "platform/MessageBox.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

using platform::CMessageBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

TEST(MessageBox, ScriptedAnswersComeInOrderThenTheFirstButton) {
    nvtest::CScriptedMessageBoxes boxes;
    boxes.QueueAnswer(MsgResult::No);
    boxes.QueueAnswer(MsgResult::Cancel);

    EXPECT_EQ(CMessageBox::Show(QStringLiteral("将改动保存到a.jp吗?"), QStringLiteral("Notavera"),
                                MsgButtons::YesNoCancel, MsgIcon::Question),
              MsgResult::No);
    EXPECT_EQ(CMessageBox::Show(QStringLiteral("second"), QStringLiteral("提示"), MsgButtons::OkCancel),
              MsgResult::Cancel);
    // The queue is empty by now, so the answer is Yes, the first button of YesNo.
    EXPECT_EQ(CMessageBox::Show(QStringLiteral("third"), QStringLiteral("错误"), MsgButtons::YesNo),
              MsgResult::Yes);

    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("将改动保存到a.jp吗?"));
    EXPECT_EQ(boxes.Shown()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.Shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(boxes.Shown()[2].caption, QStringLiteral("错误"));
}

TEST(MessageBox, RemovingAPresenterRestoresTheOneBefore) {
    nvtest::CScriptedMessageBoxes outer;
    {
        // The block ends inner's life, which puts outer back before the next box is shown.
        nvtest::CScriptedMessageBoxes inner;
        CMessageBox::Show(QStringLiteral("inner"), QStringLiteral("提示"));
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    CMessageBox::Show(QStringLiteral("outer"), QStringLiteral("提示"));
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, QStringLiteral("outer"));
}

TEST(MessageBox, WithoutAPresenterTheFirstButtonAnswers) {
    // Install returns the presenter it replaces; null shows that no earlier test left one behind,
    // and nothing has to be put back.
    ASSERT_EQ(CMessageBox::Install(nullptr), nullptr);
    const std::pair<MsgButtons, MsgResult> cases[] = {
        {MsgButtons::Ok, MsgResult::Ok},           {MsgButtons::OkCancel, MsgResult::Ok},
        {MsgButtons::YesNo, MsgResult::Yes},       {MsgButtons::YesNoCancel, MsgResult::Yes},
        {MsgButtons::RetryCancel, MsgResult::Retry}, {MsgButtons::AbortRetryIgnore, MsgResult::Abort}};
    for (const auto& [buttons, answer] : cases)
        EXPECT_EQ(CMessageBox::Show(QStringLiteral("text"), QStringLiteral("caption"), buttons), answer);
}

} // namespace
