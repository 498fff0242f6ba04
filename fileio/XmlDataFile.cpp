#include "fileio/XmlDataFile.h"

#include "fileio/ReadResult.h"
#include "fileio/XmlDocument.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/FindFileEx.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

const QString kListDocumentType = QStringLiteral("notavera-partwise");
const QString kStyleDocumentType = QStringLiteral("notavera-styinfo");
// "当前文件不是标准的MusicXML文件!".
constexpr int kNotMusicXmlRow = 1377;
// What each list says when its file is not one of its kind, or cannot be read.
constexpr int kNotVstListRow = 1401;
constexpr int kVstListUnreadableRow = 1402;
constexpr int kNotStyleHeadersRow = 1403;
constexpr int kFuncMouldsUnreadableRow = 1404;
constexpr int kNotRecentListRow = 1405;
constexpr int kNotSongLibraryRow = 1406;
// "The file %1 is larger than %2 KB, far larger than any such list; it is not read."
constexpr int kListTooLargeRow = 1755;

// Each list file: its root and item elements, the row of what it says when it
// is not of its kind, and how much of it is read: far more entries and bytes
// than the program ever writes, so that a damaged or planted file cannot cost
// minutes and gigabytes. The entries past the bound are left out; a larger
// file is not read.
struct ListKind {
    const char* root;
    const char* item;
    int notOfKindRow;
    std::size_t entries;
    std::uintmax_t bytes;
};
constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;
constexpr ListKind kPluginList{"nvvstplugin-lists", "VST_PLUGIN_INFO", kNotVstListRow, 4096, 8 * kMegabyte};
constexpr ListKind kStyleHeaderList{"nvstyheader-lists", "STYLE_HEADER_INFOS", kNotStyleHeadersRow, 16384,
                                    32 * kMegabyte};
constexpr ListKind kFuncMouldList{"nvstyle-funcmould", "FUNC_MOULD", kNotMusicXmlRow, 1024, kMegabyte};
constexpr ListKind kRecentFileList{"recentfile-lists", "RECENT_FILES_INFO", kNotRecentListRow, kMaxRecentFiles,
                                   4 * kMegabyte};
constexpr ListKind kWorkingFolderList{"workingfolder-lists", "WOKING_FOLDER_INFO", kNotSongLibraryRow, 256, kMegabyte};

// A list file of its kind at the path.
struct ListFile {
    std::filesystem::path path;
    const ListKind& kind;
};

QString Caption() { return g_LangTexts().Row(CLangTexts::kPlainNoticeCaptionRow); }

// The document type is only declared: no reader looks at it and nothing fetches it.
QString Prolog(const QString& documentType) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                          "<!DOCTYPE %1 PUBLIC \"-//Recordare//DTD MusicXML 3.0 Partwise//EN\" "
                          "\"http://www.musicxml.org/dtds/partwise.dtd\">\r\n")
        .arg(documentType);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }

platform::MessageBoxRequest Warning(const QString& text, const QString& caption) {
    return {text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning};
}

// Enters the root of the loaded document; whether it did. A missing root gives the kind's message.
platform::Reported<bool> OpenRoot(CXmlDocument& xml, const QString& root, const QString& message) {
    xml.XmlRewind();
    if (!xml.XmlFindNext(root))
        return {false, Warning(message, Caption())};
    return {xml.XmlEnter()};
}

// A list's message followed by the file it concerns; a cancelled choice of
// file (an empty path) has none to name.
QString NamingFile(const QString& text, const std::filesystem::path& path) {
    return path.empty() ? text : text + QLatin1Char('\n') + QString::fromStdString(path.string());
}

// Why a list file that is there could not be read, naming it.
QString ListRefusal(const std::filesystem::path& path, platform::FileReadFault fault, std::uintmax_t maxBytes) {
    if (fault == platform::FileReadFault::kTooLarge)
        return g_LangTexts().Row(kListTooLargeRow).arg(QString::fromStdString(path.string())).arg(maxBytes >> 10);
    return fileio::RefusalReason(path, fault);
}

// Loads the list and enters its root. Whatever of the file could be read is
// read: the root check decides. An empty file is not of its kind; a file that
// cannot be read, or is larger than the list's bound, says why. A cancelled
// choice of file (an empty path) is no list either.
platform::Reported<bool> OpenList(CXmlDocument& xml, const ListFile& list) {
    if (!xml.XmlLoadFile(list.path, list.kind.bytes) && !list.path.empty()) {
        const platform::FileReadFault fault = xml.XmlReadFault();
        if (fault != platform::FileReadFault::kNone && fault != platform::FileReadFault::kEmpty)
            return {false, Warning(ListRefusal(list.path, fault, list.kind.bytes), Caption())};
    }
    return OpenRoot(xml, QString::fromLatin1(list.kind.root),
                    NamingFile(g_LangTexts().Row(list.kind.notOfKindRow), list.path));
}

// Reads an item's children in their order, each looked for after the last one
// found; a missing child leaves its field as it was.
class CItemReader {
public:
    explicit CItemReader(CXmlDocument& xml) : m_xml(xml) {}
    void Text(const char* name, QString& value) {
        if (m_xml.XmlFindNext(QString::fromLatin1(name)))
            value = m_xml.XmlElementText();
    }
    void Int(const char* name, std::int32_t& value) {
        if (m_xml.XmlFindNext(QString::fromLatin1(name)))
            value = CXmlDataFile::TextToInt(m_xml.XmlElementText());
    }
    // In use unless the text is exactly "no".
    void InUse(const char* name, std::int32_t& value) {
        if (m_xml.XmlFindNext(QString::fromLatin1(name)))
            value = m_xml.XmlElementText() == QStringLiteral("no") ? 0 : 1;
    }

private:
    CXmlDocument& m_xml;
};

// Writes one child element per field.
class CItemWriter {
public:
    explicit CItemWriter(CXmlDocument& xml) : m_xml(xml) {}
    void Text(const char* name, const QString& value) { m_xml.XmlAddElement(QString::fromLatin1(name), value); }
    void Int(const char* name, std::int32_t value) { Text(name, QString::number(value)); }
    void InUse(const char* name, std::int32_t value) { Text(name, value != 0 ? QStringLiteral("yes") : QStringLiteral("no")); }
    // An attribute of the element written last.
    void Attribute(const char* name, const QString& value) { m_xml.XmlSetAttribute(QString::fromLatin1(name), value); }

private:
    CXmlDocument& m_xml;
};

// The fields of each list's records, in the order of their children.
template <class Io, class Record>
void PluginFields(Io& io, Record& plugin) {
    io.Int("plugintype", plugin.plugintype);
    io.Text("pluginname", plugin.pluginname);
    io.Text("pathname", plugin.pathname);
    io.InUse("using", plugin.inUse);
}

template <class Io, class Record>
void StyleHeaderFields(Io& io, Record& header) {
    io.Int("funcs", header.funcs);
    io.Int("beatsper", header.beatsper);
    io.Int("beats", header.beats);
    io.Int("stylesorts", header.stylesorts);
    io.Int("bpm", header.bpm);
    io.Int("styversion", header.styversion);
    io.Int("res2", header.res2);
    io.Text("filesize", header.filesize);
    io.Text("pathname", header.pathname);
    io.Text("filename", header.filename);
    io.Text("stylename", header.stylename);
    io.Text("author", header.author);
    io.Text("detail", header.detail);
}

// A mould's information text is an attribute of its "strmark", where the
// reader looks for it.
template <class Io, class Record>
void FuncMouldFields(Io& io, Record& mould) {
    io.Int("funcindex", mould.funcindex);
    io.Int("majtype", mould.majtype);
    io.Int("mstart", mould.mstart);
    io.Int("mcount", mould.mcount);
    io.Int("beat", mould.beat);
    io.Text("strmark", mould.strmark);
}

template <class Io, class Record>
void RecentFileFields(Io& io, Record& file) {
    io.Text("filename", file.filename);
    io.Text("pathname", file.pathname);
    io.Text("filesize", file.filesize);
    io.Text("filetime", file.filetime);
}

template <class Io, class Record>
void WorkingFolderFields(Io& io, Record& folder) {
    io.Text("showingname", folder.name);
    io.Text("folderpath", folder.path);
}

// The items of the level, in file order up to the list's bound, each read by its
// fields; the items a reader looks at next follow the last one found.
template <class Record, class Fields>
std::vector<Record> ReadItems(CXmlDocument& xml, const ListFile& list, Fields fields) {
    std::vector<Record> records;
    const QString item = QString::fromLatin1(list.kind.item);
    while (xml.XmlFindNext(item)) {
        if (records.size() == list.kind.entries) {
            WriteDebugLog(list.path.string() + ": the entries after the first " + std::to_string(list.kind.entries) +
                          " are left out");
            break;
        }
        Record record;
        xml.XmlEnter();
        CItemReader reader(xml);
        fields(reader, record);
        xml.XmlLeave();
        records.push_back(std::move(record));
    }
    return records;
}

// Writes the list file: the prolog, the root and one item per record.
class CListWriter {
public:
    CListWriter(const QString& documentType, ListFile list) : m_list(std::move(list)) {
        m_xml.XmlSetDocument(Prolog(documentType));
        m_xml.XmlAddElement(QString::fromLatin1(m_list.kind.root));
        m_xml.XmlEnter();
    }
    template <class Records, class Fields>
    void Items(const Records& records, Fields fields) {
        for (const auto& record : records) {
            m_xml.XmlAddElement(QString::fromLatin1(m_list.kind.item));
            m_xml.XmlEnter();
            CItemWriter writer(m_xml);
            fields(writer, record);
            m_xml.XmlLeave();
        }
    }
    bool Save() const { return m_xml.XmlSaveFile(m_list.path); }

private:
    ListFile m_list;
    CXmlDocument m_xml;
};

// The folder under the program's "datas" folder named like the last component
// of a path that no longer exists; empty when the component could lead elsewhere.
std::filesystem::path MovedFolder(const QString& path) {
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(separator + 1);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    const std::filesystem::path datas = platform::ProgramSubFolder(platform::kSongLibraryFolder);
    return name.isEmpty() ? datas : datas / name.toStdString();
}

} // namespace

platform::Reported<bool> CXmlDataFile::OpenMusicXml(CXmlDocument& xml, const std::filesystem::path& path) {
    // An empty path is a cancelled file dialog, which needs no message.
    if (path.empty())
        return {false};
    const QString message = g_LangTexts().Row(kNotMusicXmlRow);
    // A document that is not well-formed would give only the notes before its
    // fault: it is refused as a whole, saying where the fault is when the
    // parser could tell it as a byte of the file.
    if (!xml.XmlLoadFile(path, fileio::kMaxSongFileBytes)) {
        if (xml.XmlReadFault() == platform::FileReadFault::kTooLarge)
            return {false, fileio::RefusedFileBox(path, platform::FileReadFault::kTooLarge, Caption())};
        const platform::MessageBoxRequest refusal = Warning(message, Caption());
        const std::optional<std::size_t> fault = xml.XmlFaultByte();
        return {false, fault ? fileio::WithDamageReason(refusal, *fault) : refusal};
    }
    return OpenRoot(xml, QStringLiteral("score-partwise"), message);
}

platform::Reported<int> CXmlDataFile::ReadVstPluginList(std::vector<VstPluginInfo>& instruments,
                                                        std::vector<VstPluginInfo>& effects) {
    const ListFile list{PathOf(GetVstListPath()), kPluginList};
    try {
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, list);
        if (!opened.value)
            return {0, opened.box};
        const auto plugins =
            ReadItems<VstPluginInfo>(xml, list, [](CItemReader& io, VstPluginInfo& p) { PluginFields(io, p); });
        instruments.clear();
        effects.clear();
        for (const VstPluginInfo& plugin : plugins) {
            if (plugin.plugintype == VstPluginInfo::kInstrument)
                instruments.push_back(plugin);
            else if (plugin.plugintype == VstPluginInfo::kEffect)
                effects.push_back(plugin);
        }
        return {static_cast<int>(plugins.size())};
    } catch (const std::exception&) {
        return {0, Warning(NamingFile(g_LangTexts().Row(kVstListUnreadableRow), list.path),
                           g_LangTexts().Row(CLangTexts::kNoticeCaptionRow))};
    }
}

bool CXmlDataFile::WriteVstPluginList(const std::vector<VstPluginInfo>& instruments,
                                      const std::vector<VstPluginInfo>& effects) {
    CListWriter list(kListDocumentType, {PathOf(GetVstListPath()), kPluginList});
    const auto fields = [](CItemWriter& io, const VstPluginInfo& p) { PluginFields(io, p); };
    list.Items(instruments, fields);
    list.Items(effects, fields);
    return list.Save();
}

platform::Reported<int> CXmlDataFile::ReadStyleHeadersForMeter(int beatsPerBar, int beatUnit,
                                                               std::vector<midi::StyleHeaderInfo>& headers,
                                                               const midi::CStyleSummaryReader& styles) {
    headers.clear();
    try {
        const ListFile list{PathOf(GetStyleHeadersListPath()), kStyleHeaderList};
        if (!Exists(list.path))
            WriteStyleHeaders(styles);
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, list);
        if (!opened.value)
            return {0, opened.box};
        for (const midi::StyleHeaderInfo& header : ReadItems<midi::StyleHeaderInfo>(
                 xml, list, [](CItemReader& io, midi::StyleHeaderInfo& h) { StyleHeaderFields(io, h); })) {
            if (header.beatsper == beatsPerBar && header.beats == beatUnit)
                headers.push_back(header);
        }
        return {static_cast<int>(headers.size())};
    } catch (const std::exception&) {
        headers.clear();
        return {0};
    }
}

int CXmlDataFile::WriteStyleHeaders(const midi::CStyleSummaryReader& styles) {
    std::vector<FoundFileItem> files;
    CFindFileEx().FindStyleFiles(QString::fromStdString(platform::ProgramSubFolder(platform::kStylesFolder).string()),
                                 files);
    std::vector<midi::StyleHeaderInfo> headers;
    for (const FoundFileItem& file : files) {
        midi::StyleHeaderInfo header;
        if (styles.ReadStyleSummary(PathOf(file.path), header))
            headers.push_back(header);
    }
    CListWriter list(kStyleDocumentType, {PathOf(GetStyleHeadersListPath()), kStyleHeaderList});
    list.Items(headers, [](CItemWriter& io, const midi::StyleHeaderInfo& h) { StyleHeaderFields(io, h); });
    list.Save();
    return 1;
}

platform::Reported<int> CXmlDataFile::ReadFuncMoulds(const std::filesystem::path& path,
                                                     std::vector<midi::FuncMouldInfo>& table) {
    const ListFile list{path, kFuncMouldList};
    try {
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, list);
        if (!opened.value)
            return {0, opened.box};
        const auto moulds = ReadItems<midi::FuncMouldInfo>(
            xml, list, [&xml](CItemReader& io, midi::FuncMouldInfo& mould) {
                // A child the file leaves out reads as 0 or empty, not as a new row's value.
                mould = {0, 0, 0, 0, 0, QString(), QString()};
                FuncMouldFields(io, mould);
                // Of the element the reader stands on: "strmark", or the last child before it.
                mould.strinfo = xml.XmlAttributeText(QStringLiteral("strinfo"));
            });
        table = moulds;
        return {static_cast<int>(table.size())};
    } catch (const std::exception&) {
        return {0, Warning(NamingFile(g_LangTexts().Row(kFuncMouldsUnreadableRow), path),
                           g_LangTexts().Row(CLangTexts::kWarningCaptionRow))};
    }
}

bool CXmlDataFile::WriteFuncMoulds(const std::filesystem::path& path, const std::vector<midi::FuncMouldInfo>& table) {
    if (path.empty())
        return false;
    CListWriter list(kListDocumentType, {path, kFuncMouldList});
    list.Items(table, [](CItemWriter& io, const midi::FuncMouldInfo& mould) {
        FuncMouldFields(io, mould);
        io.Attribute("strinfo", mould.strinfo);
    });
    return list.Save();
}

platform::Reported<int> CXmlDataFile::ReadRecentFiles(std::vector<RecentFileItem>& files) {
    try {
        const ListFile list{PathOf(GetRecentListPath()), kRecentFileList};
        if (!Exists(list.path))
            return {0};
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, list);
        if (!opened.value)
            return {0, opened.box};
        const auto items =
            ReadItems<RecentFileItem>(xml, list, [](CItemReader& io, RecentFileItem& f) { RecentFileFields(io, f); });
        files.clear();
        for (const RecentFileItem& item : items) {
            if (Exists(PathOf(item.pathname)))
                files.push_back(item);
        }
        return {static_cast<int>(items.size())};
    } catch (const std::exception&) {
        return {0};
    }
}

bool CXmlDataFile::WriteRecentFiles(const std::vector<RecentFileItem>& files) {
    CListWriter list(kListDocumentType, {PathOf(GetRecentListPath()), kRecentFileList});
    list.Items(files, [](CItemWriter& io, const RecentFileItem& f) { RecentFileFields(io, f); });
    return list.Save();
}

platform::Reported<int> CXmlDataFile::ReadWorkingFolders(std::vector<WorkingFolderEntry>& folders) {
    try {
        const ListFile list{PathOf(GetWorkFolderListPath()), kWorkingFolderList};
        if (!Exists(list.path))
            return {0};
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, list);
        if (!opened.value)
            return {0, opened.box};
        const auto items = ReadItems<WorkingFolderEntry>(
            xml, list, [](CItemReader& io, WorkingFolderEntry& f) { WorkingFolderFields(io, f); });
        folders.clear();
        for (WorkingFolderEntry item : items) {
            if (!Exists(PathOf(item.path))) {
                const std::filesystem::path moved = MovedFolder(item.path);
                if (moved.empty() || !Exists(moved))
                    continue;
                item.path = QString::fromStdString(moved.string());
            }
            folders.push_back(item);
        }
        return {folders.empty() ? 0 : 1};
    } catch (const std::exception&) {
        return {0};
    }
}

bool CXmlDataFile::WriteWorkingFolders(const std::vector<WorkingFolderEntry>& folders) {
    CListWriter list(kListDocumentType, {PathOf(GetWorkFolderListPath()), kWorkingFolderList});
    list.Items(folders, [](CItemWriter& io, const WorkingFolderEntry& f) { WorkingFolderFields(io, f); });
    return list.Save();
}

int CXmlDataFile::TextToInt(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        negative = text[at++] == QLatin1Char('-');
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at) {
        // Digits past the integer's range keep it at its limit.
        value = std::min<std::int64_t>(value * 10 + (text[at].unicode() - '0'),
                                       std::int64_t{std::numeric_limits<int>::max()} + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double CXmlDataFile::TextToReal(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int CXmlDataFile::TextToTruncatedInt(const QString& text) {
    const double value = std::trunc(TextToReal(text));
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
