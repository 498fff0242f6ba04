/*
 * Edits one symbol entry on a working copy while a preview shows where the symbol would land
 * beside a note digit. OnInitDialog copies the target into m_working and fills the controls, and
 * the handlers then write what the user changes into m_working. The preview holds m_working by
 * reference, so a repaint is all it needs to show a change. ReadControls and WriteControls carry
 * the button id, shortcut, description and placement between controls and copy, while size, style
 * and offsets are stored by their own handlers. accept reads the controls a last time and copies
 * m_working over the target.
 */
#include "dialogs/SymbolsSingleParameterDlg.h"

#include "dialogs/ComboText.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/SmartAdding.h"
#include "shell/SongAccess.h"
#include "symbols/dialogs/FontDialogEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

const CDialogImpl::ControlText CSymbolsSingleParameterDlg::kControlTexts[] = {
    {kTypeLabel, 1134},      {kShortcutLabel, 1136}, {kSizeLabel, 1125},  {kStyleLabel, 1126},
    {kPlacementGroup, 1137}, {kAbove, 1127},         {kAbove + 1, 1128},  {kAbove + 2, 1129},
    {kAbove + 3, 1130},      {kOffsetGroup, 1133},   {kXLabel, 1131},     {kYLabel, 1132},
    {kTextLabel, 1135}};

namespace {

constexpr std::uint32_t kPreviewBackground = MakeColorRef(250, 250, 250);
constexpr std::uint32_t kFrameBlue = MakeColorRef(0, 0, 255);
constexpr int kBoldWeight = 700;

// A typed size outside these bounds stands for the smallest listed one.
constexpr int kLowestSize = 3;
constexpr int kHighestSize = 300;
constexpr int kFallbackSize = 6;
// The offset spins run over positions 0 to 200 with a position offset of 100, both derived from
// this value.
constexpr int kOffsetLimit = 100;

// The sizes the size list offers.
constexpr const char* kSymbolSizes[] = {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24"};
// The type combo's texts, the same in every language.
constexpr const char16_t* kTypeNames[] = {u"普通符号", u"小节线",       u"图形符号", u"绘制线段", u"N连音线",
                                           u"添加文字", u"自由音符组合", u"装饰音",   u"图片控件", u"页面拍号",
                                           u"多声部小节线", u"文字或表情", u"符号按钮"};

// The right and bottom of a platform rectangle lie just outside it, while this QRect constructor
// takes the last point inside, hence the minus one. Left 10 and right 22 become columns 10 to 21,
// still 12 wide.
QRect ToQRect(const platform::Rect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// A one-pixel frame just inside the rectangle.
void FrameRect(gdi::CDcState& dc, const QRect& rect, std::uint32_t colour) {
    // The pen in use before is kept and selected again at the end, so a caller's later lines are
    // not drawn in the frame colour.
    const QPen previous = dc.SelectPen(QPen(ColorFromColorRef(colour), 1));
    dc.DrawLine(rect.left(), rect.top(), rect.right(), rect.top());
    dc.DrawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    dc.DrawLine(rect.right(), rect.bottom(), rect.left(), rect.bottom());
    dc.DrawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
    dc.SelectPen(previous);
}

// Editable combos own a line edit, which the size combo's typing handler is connected to. NoInsert
// stops the Enter key from adding typed text to the list.
QComboBox* Combo(QWidget* parent, int id) {
    auto* combo = CDialogImpl::Named(new QComboBox(parent), id);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QLabel* Label(QWidget* parent, int id, const QString& text = QString()) {
    return CDialogImpl::Named(new QLabel(text, parent), id);
}

} // namespace

CScoreFont PreviewNoteFont(const CMusicScore* song) {
    if (song == nullptr) {
        CScoreFont font(1.0f);
        font.Describe(CScoreFont::PlainDescription(CScoreFont::DefaultNumberedFace(), 18));
        return font;
    }
    if (const midi::CMidiTrack* track = song->GetTrack(song->GetCurrentTrack()))
        return track->GetNotation().noteFont;
    return song->GetDefaultNotation().noteFont;
}

// ---- the preview ----

CSymbolParaViewCtrl::CSymbolParaViewCtrl(const SymbolEntry& entry, const CScoreFont& noteFont,
                                         CNotationPainter& painter, QWidget* parent)
    : QWidget(parent), m_entry(entry), m_noteFont(noteFont), m_painter(painter) {}

// The digit is measured first because PlaceAtNote needs its rectangle to place the symbol.
// Painting then goes from back to front: background, axes, digit, symbol, with a frame around each
// of the last two.
void CSymbolParaViewCtrl::DrawPreview(gdi::CDcState& dc) {
    const int width = this->width();
    const int height = this->height();
    // The axes cross 6 pixels left of and below the centre, so the digit, which extends up and
    // right from there, sits near the middle. At 160 by 120 the crossing is at (74, 66).
    const int x0 = width / 2 - 6;
    const int y0 = height / 2 + 6;
    CNotationPainter& painter = m_painter;
    const QString digit = QStringLiteral("6");
    QSize digitSize;
    painter.GetTextExtent(digitSize, &dc, m_noteFont.Font(), digit);
    // The box rises from the baseline: a digit 12 wide and 20 high at (74, 66) gives left 74, top
    // 46, right 86, bottom 66.
    const platform::Rect reference{x0, y0 - digitSize.height(), x0 + digitSize.width(), y0};
    platform::Rect placed = PlaceAtNote(reference, m_entry);

    const auto previous = dc.SelectFont(m_noteFont.Font());
    dc.FillRect(QRect(0, 0, width, height), kPreviewBackground);
    dc.SetBkMode(gdi::kTransparent);
    dc.SelectPen(QPen(Qt::black));
    dc.DrawLine(0, y0, width, y0);
    dc.DrawLine(x0, 0, x0, height);
    dc.SetTextColor(m_noteFont.GetTextColor());
    dc.TextOut(reference.left, reference.top, digit);
    FrameRect(dc, ToQRect(reference), kFrameBlue);

    dc.SetTextColor(0);
    // A text entry keeps only the top-left corner that PlaceAtNote chose. Its width and height
    // come from the measured text, so the frame follows the description's length. Other entries
    // draw one glyph by its code and keep the whole placed box.
    if (m_entry.type == kEntryText) {
        CScoreFont label(1.0f);
        const QFont& font = label.SetFromSymbolEntry(m_entry.size, m_entry.bold, m_entry.italic, m_entry.face);
        QSize textSize;
        painter.GetTextExtent(textSize, &dc, font, m_entry.text);
        placed.right = placed.left + textSize.width();
        placed.bottom = placed.top + textSize.height();
        dc.SelectFont(font);
        dc.TextOut(placed.left + 2, placed.top, m_entry.text);
    } else {
        // The size is passed multiplied by ten, so an entry of size 12 asks for 120.
        dc.SelectFont(CreatePointFont(m_entry.size * 10, m_entry.face, m_entry.bold != 0, m_entry.italic != 0));
        painter.DrawGlyph(&dc, placed.left, placed.top, m_entry.code);
    }
    FrameRect(dc, ToQRect(placed), kFrameBlue);
    dc.SelectFont(previous);
    dc.Flush();
}

void CSymbolParaViewCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gdi::CDcState dc(&painter);
    DrawPreview(dc);
}

// ---- the dialog ----

int CSymbolsSingleParameterDlg::TypeIndex(int type) {
    // The result is an index into kTypeNames, so both must change together. Multi-bar and symbol
    // entries share index 10, types from kEntryGlyph up to just before kEntryMultiBar are their
    // own index, and an unknown type falls back to 0.
    switch (type) {
    case kEntryMultiBar:
    case kEntrySymbol:
        return 10;
    case kEntryText:
        return 11;
    case kEntryCommand:
        return 12;
    default:
        return type >= kEntryGlyph && type < kEntryMultiBar ? type : 0;
    }
}

// m_working is declared ahead of m_preview, so the preview is bound to an entry that already
// exists. The entry gets its real content only in OnInitDialog.
CSymbolsSingleParameterDlg::CSymbolsSingleParameterDlg(SymbolEntry& target, const CScoreFont& noteFont,
                                                       CNotationPainter& painter, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_target(target),
      m_preview(Named(new CSymbolParaViewCtrl(m_working, noteFont, painter, this), kPreview)),
      m_sizes(Combo(this, kSizeCombo)), m_types(Combo(this, kTypeCombo)), m_styles(Combo(this, kStyleCombo)),
      m_shortcut(Named(new QLineEdit(this), kShortcut)), m_text(Named(new QLineEdit(this), kText)),
      m_buttonId(Named(new QLineEdit(this), kButtonId)), m_xOffset(*this, kXOffset, kXSpin, CSpinEdit::kClamped),
      m_yOffset(*this, kYOffset, kYSpin, CSpinEdit::kClamped) {
    m_types->setEnabled(false);
    m_buttonId->setEnabled(false);
    m_preview->setMinimumSize(160, 120);
    auto* buttonIdLabel = Label(this, kButtonIdLabel, QStringLiteral("按钮ID号:"));
    buttonIdLabel->setEnabled(false);
    auto* font = Named(new QPushButton(QStringLiteral("字体"), this), kFontButton);
    auto* ok = Named(new QPushButton(this), 1);
    auto* cancel = Named(new QPushButton(this), 2);
    ok->setDefault(true);

    auto* placement = Named(new QGroupBox(this), kPlacementGroup);
    auto* placementColumn = new QVBoxLayout(placement);
    for (int i = 0; i < 4; ++i) {
        // The ids run on from kAbove, 3263 to 3266, and a button's place in m_placements is the
        // number DDX_Radio exchanges with the entry's placement.
        m_placements[static_cast<std::size_t>(i)] = Named(new QRadioButton(placement), kAbove + i);
        placementColumn->addWidget(m_placements[static_cast<std::size_t>(i)]);
        // The clicked signal comes only from the user, not from setting a button in code, so
        // WriteControls does not trigger a read back through this handler.
        connect(m_placements[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this, [this] {
            ReadControls();
            m_preview->update();
        });
    }
    auto* offsets = Named(new QGroupBox(this), kOffsetGroup);
    auto* offsetGrid = new QGridLayout(offsets);
    int row = 0;
    for (auto [labelId, spin] : {std::pair{kXLabel, &m_xOffset}, std::pair{kYLabel, &m_yOffset}}) {
        spin->SetRange(0, 2 * kOffsetLimit);
        spin->SetPositionOffset(kOffsetLimit);
        offsetGrid->addWidget(Label(offsets, labelId), row, 0);
        // The edit and spin were created with the dialog as host. They are moved into the group
        // box so that its grid can lay them out.
        spin->Edit().setParent(offsets);
        spin->Spin().setParent(offsets);
        offsetGrid->addWidget(&spin->Edit(), row, 1);
        offsetGrid->addWidget(&spin->Spin(), row, 2);
        ++row;
    }
    // The offsets go straight into m_working here, which is why ReadControls has no need to read
    // them.
    m_xOffset.onChanged = [this](int value) {
        m_working.xOffset = value;
        m_preview->update();
    };
    m_yOffset.onChanged = [this](int value) {
        m_working.yOffset = value;
        m_preview->update();
    };
    m_xOffset.onSpun = m_yOffset.onSpun = [this](int) { WriteControls(); };

    auto* fields = new QGridLayout;
    const auto addRow = [&](int labelId, QWidget* field, int at) {
        fields->addWidget(Label(this, labelId), at, 0);
        fields->addWidget(field, at, 1);
    };
    addRow(kTypeLabel, m_types, 0);
    addRow(kShortcutLabel, m_shortcut, 1);
    addRow(kSizeLabel, m_sizes, 2);
    addRow(kStyleLabel, m_styles, 3);
    fields->addWidget(font, 4, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(placement);
    auto* right = new QVBoxLayout;
    right->addWidget(m_preview, 1);
    right->addWidget(offsets);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* bottom = new QGridLayout;
    bottom->addWidget(Label(this, kTextLabel), 0, 0);
    bottom->addWidget(m_text, 0, 1, 1, 3);
    bottom->addWidget(buttonIdLabel, 1, 0);
    bottom->addWidget(m_buttonId, 1, 1);
    bottom->addWidget(ok, 1, 2);
    bottom->addWidget(cancel, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(m_shortcut, &QLineEdit::textChanged, this, [this] { OnShortcutChange(); });
    // Choosing and typing have separate handlers because only typed sizes need a range check.
    // Neither signal fires when code sets the combo, so OnInitDialog can fill it freely.
    connect(m_sizes, &QComboBox::textActivated, this, [this](const QString& text) { OnSizeChosen(text); });
    connect(m_sizes->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { OnSizeTyped(text); });
    // The style index packs two flags: 0 is plain, 1 italic, 2 bold, 3 both. Index 3 gives 3 / 2 =
    // 1 for bold and 3 % 2 = 1 for italic. The order of the styles in the list must match this.
    connect(m_styles, &QComboBox::activated, this, [this](int index) {
        m_working.bold = index / 2;
        m_working.italic = index % 2;
    });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSymbolsSingleParameterDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
}

void CSymbolsSingleParameterDlg::OnInitDialog() {
    m_working = m_target;
    {
        // Clearing and refilling moves the combo's current item. The blocker keeps those passing
        // states from being signalled.
        const QSignalBlocker sizes(m_sizes);
        m_sizes->clear();
        for (const char* size : kSymbolSizes)
            m_sizes->addItem(QString::fromLatin1(size));
        SelectComboString(*m_sizes, QString::number(m_working.size));
        m_types->clear();
        for (const char16_t* name : kTypeNames)
            m_types->addItem(QString::fromUtf16(name));
        m_types->setCurrentIndex(TypeIndex(m_working.type));
    }
    FillFontStyles(*m_styles, m_working.bold, m_working.italic);
    m_xOffset.Write(m_working.xOffset);
    m_yOffset.Write(m_working.yOffset);
    // A text entry takes size and style from the font chooser, and other entries take them from
    // the two combos, so just one of the two ways is enabled.
    const bool text = m_working.type == kEntryText;
    Control<QWidget>(kFontButton)->setEnabled(text);
    for (int id : {kSizeCombo, kSizeLabel, kStyleCombo, kStyleLabel})
        Control<QWidget>(id)->setEnabled(!text);
    // A key of 0 means no shortcut and shows as an empty field; key 65 shows as "A". This must be
    // set before WriteControls, which puts m_shortcutText into the field.
    m_shortcutText = m_working.shortcutKey != 0 ? QString(QChar(m_working.shortcutKey)) : QString();
    WriteControls();
}

void CSymbolsSingleParameterDlg::WriteControls() {
    int id = m_working.commandId;
    DDX_Int(*m_buttonId, id, false);
    // Written even when unchanged, so that the shortcut is taken as if typed.
    m_shortcut->setText(m_shortcutText);
    // setText signals only a text that differs, so this direct call covers the case where it is
    // the same. It also clears the modifier, so the working copy has none as soon as the dialog
    // has opened.
    OnShortcutChange();
    DDX_Text(*m_text, m_working.text, false);
    int placement = m_working.placement;
    DDX_Radio(m_placements, placement, false);
}

bool CSymbolsSingleParameterDlg::ReadControls() {
    if (!DDX_Int(*m_buttonId, m_working.commandId, true))
        return false;
    // The key itself is not read here, because OnShortcutChange has stored it at each change of
    // the field.
    m_shortcutText = m_shortcut->text();
    DDX_Text(*m_text, m_working.text, true);
    DDX_Radio(m_placements, m_working.placement, true);
    return true;
}

void CSymbolsSingleParameterDlg::OnSizeChosen(const QString& text) {
    // Reading first lets the repaint also show a description typed since the last read. The result
    // is not tested: the new size is taken even when the button id cannot be read.
    ReadControls();
    m_working.size = text.toInt();
    m_preview->update();
}

void CSymbolsSingleParameterDlg::OnSizeTyped(const QString& text) {
    ReadControls();
    const int size = text.trimmed().toInt();
    // Text that is no number converts to 0 and so is out of range too. Typing "2", "301" or
    // nothing gives 6, while "3" and "300" are taken as they are. The field keeps what was typed.
    m_working.size = size < kLowestSize || size > kHighestSize ? kFallbackSize : size;
    m_preview->update();
}

void CSymbolsSingleParameterDlg::OnShortcutChange() {
    const QString upper = m_shortcut->text().toUpper();
    // Typing "ab" gives "AB" and the key 65, the code of "A"; an empty field gives 0. The field
    // keeps its lower case until WriteControls puts the upper-cased text back, and that second
    // pass changes nothing more.
    m_working.shortcutKey = upper.isEmpty() ? 0 : upper.at(0).unicode();
    m_working.modifier = 0;
    m_shortcutText = upper;
    m_preview->update();
}

void CSymbolsSingleParameterDlg::OnFont() {
    CScoreFont font(1.0f);
    font.SetFromSymbolEntry(m_working.size, m_working.bold, m_working.italic, m_working.face);
    CFontDialogEx chooser(font, this);
    // The chooser works on the local font, so leaving it without OK returns before m_working has
    // been touched.
    if (chooser.DoModal(this) != CFontDialogEx::kIdOk)
        return;
    LogFont chosen;
    font.GetLogFont(chosen);
    m_working.face = chosen.FaceName();
    m_working.size = chosen.height;
    // The weight is reduced to a flag: 700 and above count as bold, so 600 gives 0.
    m_working.bold = chosen.weight >= kBoldWeight ? 1 : 0;
    m_working.italic = chosen.italic != 0 ? 1 : 0;
}

void CSymbolsSingleParameterDlg::accept() {
    if (!ReadControls())
        return;
    // The target is written only here, before the base class ends the dialog, so the caller of
    // exec finds the entry complete.
    m_target = m_working;
    CDialogImpl::accept();
}

bool CSymbolEntryEditor::EditEntry(QWidget* parent, SymbolEntry& entry) {
    // The song may be null, which PreviewNoteFont allows for. The font it returns is a temporary,
    // but the preview keeps its own copy, so it need not outlive the constructor call.
    CSymbolsSingleParameterDlg dialog(entry, PreviewNoteFont(m_songs.OpenSong()), m_painter, parent);
    return dialog.exec() == QDialog::Accepted;
}
