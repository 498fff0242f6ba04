/*
 * Shows the fixed note-entry rules in a read-only text box with an OK button. ShowText fills in
 * the text and caption each time it is called, and the stored caption then decides what a later
 * LoadTexts does to the title.
 */
#include "app/toolwindows/HelpDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The smallest the window can be made; ShowText never asks for less.
constexpr QSize kTemplateSize(300, 200);

} // namespace

// The edit takes all spare height, and the stretch before OK keeps the button at the right.
CHelpDlg::CHelpDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame) : CToolWindow(windowTemplate, frame) {
    auto* layout = new QVBoxLayout(this);
    m_textEdit = Named(new QPlainTextEdit(this), kTextId);
    m_textEdit->setReadOnly(true);
    layout->addWidget(m_textEdit, 1);
    auto* ok = Named(new QPushButton(this), 1);
    SetCommonText(*ok, kOkButton);
    connect(ok, &QPushButton::clicked, this, &CHelpDlg::accept);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(ok);
    layout->addLayout(okRow);
    resize(kTemplateSize);
}

// The text is fixed in the code, not taken from the text table, so it stays the same whatever
// texts are loaded.
QString CHelpDlg::RulesText() {
    return QStringLiteral(" 数字键: 0,1,2,3,4,5,6,7.   柱式和弦开始:[     柱式和弦结束: ]\r\n"
                          " 八度键: 逗号,为低八度;单引号'为高八度;其个数为八度点的数目.\r\n"
                          " 时值键: T:1/8; F:1/16; E:1/32; - 字符的个数为增时线个数.\r\n"
                          " ( 三连音: 时值+[S]  附点: 时值+[.]  双附点: 时值+[..] )\r\n\r\n"
                          " 输入法: 数字+八度+时值+[S][.][..]   每个音符,最多3个字符.\r\n"
                          "\t相同时值的音,可以只在最后一个音符后面加入时值.\r\n"
                          "\t敲击回车,可将音符插入音轨.");
}

// The caption is stored as well as shown, so that LoadTexts can set it again. m_text keeps its
// "\r\n" breaks, as the replacement works on a copy.
void CHelpDlg::ShowText(const QString& caption, int width, int height) {
    m_text = RulesText();
    m_caption = caption;
    setWindowTitle(m_caption);
    // The edit breaks lines at "\n" alone.
    m_textEdit->setPlainText(QString(m_text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Shown first: the first showing takes the remembered size, which this size replaces.
    Show(true);
    resize(width, height);
}

// Once a caption has been given it wins over the base class's texts; with an empty one the base
// class loads its own.
void CHelpDlg::LoadTexts() {
    if (m_caption.isEmpty())
        CToolWindow::LoadTexts();
    else
        setWindowTitle(m_caption);
}
