/*
 * Builds a text about a loaded plug-in and shows it in a read-only pane. PluginInfoText mixes the
 * fields of the plug-in's AEffect with answers it asks for through Dispatcher, so each call
 * questions the plug-in again. ShowInfo keeps the index, sets the caption and fills the pane;
 * ApplyUiTexts runs it again after a change of language. An empty pane stands for "no plug-in
 * shown".
 */
#include "app/plugins/VstInfoDlg.h"

#include "audio/SmpVSTHost.h"
#include "texts/LangTexts.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

// The plug-in's count of program categories.
constexpr std::int32_t kGetNumProgramCategories = 33;
constexpr int kTextBytes = 256;

// Rows of the text table.
enum InfoRow : int {
    kIndexRow = 1816,
    kProgramsRow = 1817,
    kParametersRow = 1818,
    kInputsRow = 1819,
    kOutputsRow = 1820,
    kFlagsRow = 1821,
    // The flags take the eleven rows 1822 to 1832, one for each entry of kFlagLines; a flag added
    // there needs a row here.
    kFirstFlagRow = 1822,
    kInitialDelayRow = 1833,
    kUniqueIdRow = 1834,
    kVersionRow = 1835,
    kCategoriesRow = 1836,
    kMainCategoryRow = 1837,
    // The categories take the twelve rows 1838 to 1849, as many as kCategoryCount.
    kFirstCategoryRow = 1838,
    kCanDoRow = 1850,
    kLoadedFileRow = 1851,
    kChainedAfterRow = 1852,
    kChainedBeforeRow = 1853,
};

// The flags told, in the order of their rows from kFirstFlagRow.
constexpr std::int32_t kFlagLines[] = {
    vst2::effFlagsHasEditor,    vst2::effFlagsHasClip,      vst2::effFlagsHasVu,        vst2::effFlagsCanMono,
    vst2::effFlagsCanReplacing, vst2::effFlagsProgramChunks, vst2::effFlagsIsSynth,     vst2::effFlagsNoSoundInStop,
    vst2::effFlagsExtIsAsync,   vst2::effFlagsExtHasBuffer, vst2::effFlagsCanDoubleReplacing,
};

// The plug-in categories with a row of their own, from kFirstCategoryRow.
constexpr int kCategoryCount = 12;

// A line under a heading.
const QString kIndent = QStringLiteral("  ");

// These words belong to the plug-in interface: they are sent as they stand and shown untranslated.
constexpr const char* kCanDos[] = {
    "sendVstEvents",        "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",     "receiveVstMidiEvent",
    "receiveVstTimeInfo",   "offline",          "plugAsChannelInsert", "plugAsSend",       "mixDryWet",
    "noRealTime",           "multipass",        "metapass",        "1in1out",              "1in2out",
    "2in1out",              "2in2out",          "2in4out",         "4in2out",              "4in4out",
    "4in8out",              "8in4out",          "8in8out",         "midiProgramNames",     "conformsToWindowRules",
    "bypass"};

// A text the plug-in writes into a buffer of its own size; empty when it writes none.
QString AskText(CSmpEffect& plugin, std::int32_t opcode) {
    // Filled with zeros, so a plug-in that does not know the opcode and writes nothing gives an
    // empty text.
    std::array<char, kTextBytes> text{};
    plugin.Dispatcher(opcode, 0, 0, text.data());
    // Ends the text even when the plug-in filled the whole buffer without a closing zero.
    text.back() = '\0';
    return QString::fromLocal8Bit(text.data());
}

// The four characters of an id from its highest byte down, a zero byte a blank.
QString IdCharacters(std::int32_t id) {
    QString characters;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Made unsigned before the shift, then cut to the lowest byte. The id 0x41420043 gives "AB
        // C".
        const auto byte = static_cast<unsigned char>(static_cast<std::uint32_t>(id) >> shift);
        characters += byte == 0 ? QLatin1Char(' ') : QChar::fromLatin1(static_cast<char>(byte));
    }
    return characters;
}

// The plug-in's product string, or without one the file name of its library.
QString NameOf(CSmpEffect& plugin) {
    const QString product = AskText(plugin, vst2::effGetProductString);
    if (!product.isEmpty())
        return product;
    const std::string& path = plugin.GetPath();
    // Either separator counts: "/usr/lib/vst/Echo.so" gives "Echo.so", and a path without one is
    // used whole.
    const std::size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

QString PluginInfoText(CSmpVSTHost& host, int loadedIndex) {
    if (loadedIndex < 0 || loadedIndex >= host.GetPluginCount())
        return {};
    CSmpEffect& plugin = *host.GetPlugin(loadedIndex);
    const vst2::AEffect* effect = plugin.GetAEffect();
    if (effect == nullptr)
        return {};
    const CLangTexts& texts = g_LangTexts();
    const auto hex = [](std::int32_t value) {
        // The step through the unsigned 32-bit type keeps a negative value at eight digits where
        // long has 64 bits: -1 gives FFFFFFFF.
        return QString::asprintf("%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    };
    QStringList lines;
    // The path goes in last, so that a "%1" or "%2" inside it is not taken for a place to fill.
    lines << texts.Row(kIndexRow).arg(loadedIndex).arg(QString::fromStdString(plugin.GetPath()));
    const QString product = AskText(plugin, vst2::effGetProductString);
    if (!product.isEmpty())
        lines << product;
    lines << texts.Row(kProgramsRow).arg(effect->numPrograms) << texts.Row(kParametersRow).arg(effect->numParams)
          << texts.Row(kInputsRow).arg(effect->numInputs) << texts.Row(kOutputsRow).arg(effect->numOutputs);
    lines << texts.Row(kFlagsRow).arg(hex(effect->flags));
    // Entry k has row 1822 + k, so effFlagsHasVu, k = 2, reads row 1824. A bit outside the table
    // shows only in the hexadecimal value above.
    for (std::size_t k = 0; k < std::size(kFlagLines); ++k) {
        if ((effect->flags & kFlagLines[k]) != 0)
            lines << kIndent + texts.Row(kFirstFlagRow + static_cast<int>(k));
    }
    if (effect->initialDelay != 0)
        lines << texts.Row(kInitialDelayRow).arg(effect->initialDelay);
    // The form of arg with two texts fills both places in one pass, so a "%" among the id's
    // characters does no harm.
    lines << texts.Row(kUniqueIdRow).arg(IdCharacters(effect->uniqueID), hex(effect->uniqueID));
    lines << texts.Row(kVersionRow).arg(effect->version);
    const auto categories = static_cast<int>(plugin.Dispatcher(kGetNumProgramCategories));
    // A plug-in that answers 0 or less gets no category lines, and its main category is not asked.
    if (categories > 0) {
        lines << texts.Row(kCategoriesRow).arg(categories);
        const auto category = static_cast<int>(plugin.Dispatcher(vst2::effGetPlugCategory));
        // Category 3 reads row 1841; a number outside 0 to 11 is shown as the number itself.
        lines << texts.Row(kMainCategoryRow)
                     .arg(category >= 0 && category < kCategoryCount ? texts.Row(kFirstCategoryRow + category)
                                                                       : QString::number(category));
    }
    lines << QString();
    bool firstCanDo = true;
    for (const char* canDo : kCanDos) {
        // Only an answer of 1 or more counts as a yes; 0 means that the plug-in does not know, a
        // negative one is a no.
        if (plugin.Dispatcher(vst2::effCanDo, 0, 0, const_cast<char*>(canDo)) < 1)
            continue;
        // True only for the first ability found, so the heading comes once, and not at all when
        // there is none.
        if (std::exchange(firstCanDo, false))
            lines << texts.Row(kCanDoRow);
        lines << kIndent + QString::fromLatin1(canDo);
    }
    if (!plugin.GetBankPath().empty())
        lines << texts.Row(kLoadedFileRow).arg(QString::fromStdString(plugin.GetBankPath()));
    if (CSmpEffect* previous = plugin.GetPrevious())
        lines << texts.Row(kChainedAfterRow).arg(host.IndexOf(previous)).arg(NameOf(*previous));
    if (CSmpEffect* next = plugin.GetNext())
        lines << texts.Row(kChainedBeforeRow).arg(host.IndexOf(next)).arg(NameOf(*next));
    return lines.join(QStringLiteral("\r\n"));
}

// The host is kept by reference and must outlive the pane.
CVstInfoDlg::CVstInfoDlg(CSmpVSTHost& host, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_host(host), m_info(Named(new QPlainTextEdit(this), kInfoEdit)) {
    m_info->setGeometry(8, 8, 340, 200);
    m_info->setReadOnly(true);
    auto* ok = Named(new QPushButton(this), 1);
    auto* cancel = Named(new QPushButton(this), 2);
    ok->setGeometry(180, 216, 80, 24);
    cancel->setGeometry(268, 216, 80, 24);
    resize(DialogUnitsToPixels(237, 158, fontMetrics()));
    connect(ok, &QPushButton::clicked, this, [this] { window()->hide(); });
    connect(cancel, &QPushButton::clicked, this, [this] { window()->hide(); });
}

void CVstInfoDlg::ApplyUiTexts() {
    // Must come first: it sets the general caption, which ShowInfo then replaces with the
    // plug-in's.
    LoadTexts();
    // A plug-in's caption and information follow the language too.
    if (!m_info->toPlainText().isEmpty())
        ShowInfo(m_loadedIndex);
}

void CVstInfoDlg::LoadTexts() { LoadControlTexts(kCaptionRow, {}); }

// The pane starts out empty, which ApplyUiTexts reads as nothing to refresh.
void CVstInfoDlg::OnInitDialog() { m_info->clear(); }

void CVstInfoDlg::ShowInfo(int loadedIndex) {
    // The index is kept even when it names no plug-in; the name, caption and text then stay those
    // of the last one shown.
    m_loadedIndex = loadedIndex;
    if (loadedIndex < 0 || loadedIndex >= m_host.GetPluginCount())
        return;
    CSmpEffect& plugin = *m_host.GetPlugin(loadedIndex);
    m_name = NameOf(plugin);
    window()->setWindowTitle(m_name + AskText(plugin, vst2::effGetProgramName));
    m_info->setPlainText(PluginInfoText(m_host, loadedIndex));
}

// The text control breaks its lines with "\n", so this differs from PluginInfoText's result in the
// line ends.
QString CVstInfoDlg::GetInfoText() const { return m_info->toPlainText(); }
