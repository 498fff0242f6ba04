#include "fileio/XmlDataFile.h"

#include "fileio/ReadResult.h"
#include "fileio/XmlDocument.h"
#include "platform/AppPaths.h"
#include "platform/FindFileEx.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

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

// Loads the list and enters its root. Whatever of the file could be read is
// read: the root check decides.
platform::Reported<bool> OpenList(CXmlDocument& xml, const std::filesystem::path& path, const QString& root,
                                  const QString& message) {
    xml.XmlLoadFile(path);
    return OpenRoot(xml, root, message);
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

// Every item of the level, in file order, each read by its fields; the items a
// reader looks at next follow the last one found.
template <class Record, class Fields>
std::vector<Record> ReadItems(CXmlDocument& xml, const QString& item, Fields fields) {
    std::vector<Record> records;
    while (xml.XmlFindNext(item)) {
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
    CListWriter(const QString& documentType, const QString& root) {
        m_xml.XmlSetDocument(Prolog(documentType));
        m_xml.XmlAddElement(root);
        m_xml.XmlEnter();
    }
    template <class Records, class Fields>
    void Items(const QString& item, const Records& records, Fields fields) {
        for (const auto& record : records) {
            m_xml.XmlAddElement(item);
            m_xml.XmlEnter();
            CItemWriter writer(m_xml);
            fields(writer, record);
            m_xml.XmlLeave();
        }
    }
    bool Save(const std::filesystem::path& path) const { return m_xml.XmlSaveFile(path); }

private:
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
    try {
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, PathOf(GetVstListPath()),
                                                         QStringLiteral("nvvstplugin-lists"),
                                                         g_LangTexts().Row(kNotVstListRow));
        if (!opened.value)
            return {0, opened.box};
        const auto plugins = ReadItems<VstPluginInfo>(xml, QStringLiteral("VST_PLUGIN_INFO"),
                                                      [](CItemReader& io, VstPluginInfo& p) { PluginFields(io, p); });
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
        return {0, Warning(g_LangTexts().Row(kVstListUnreadableRow),
                           g_LangTexts().Row(CLangTexts::kNoticeCaptionRow))};
    }
}

bool CXmlDataFile::WriteVstPluginList(const std::vector<VstPluginInfo>& instruments,
                                      const std::vector<VstPluginInfo>& effects) {
    CListWriter list(kListDocumentType, QStringLiteral("nvvstplugin-lists"));
    const auto fields = [](CItemWriter& io, const VstPluginInfo& p) { PluginFields(io, p); };
    list.Items(QStringLiteral("VST_PLUGIN_INFO"), instruments, fields);
    list.Items(QStringLiteral("VST_PLUGIN_INFO"), effects, fields);
    return list.Save(PathOf(GetVstListPath()));
}

platform::Reported<int> CXmlDataFile::ReadStyleHeadersForMeter(int beatsPerBar, int beatUnit,
                                                               std::vector<midi::StyleHeaderInfo>& headers,
                                                               const midi::CStyleSummaryReader& styles) {
    headers.clear();
    try {
        if (!Exists(PathOf(GetStyleHeadersListPath())))
            WriteStyleHeaders(styles);
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, PathOf(GetStyleHeadersListPath()),
                                                         QStringLiteral("nvstyheader-lists"),
                                                         g_LangTexts().Row(kNotStyleHeadersRow));
        if (!opened.value)
            return {0, opened.box};
        for (const midi::StyleHeaderInfo& header :
             ReadItems<midi::StyleHeaderInfo>(xml, QStringLiteral("STYLE_HEADER_INFOS"),
                                              [](CItemReader& io, midi::StyleHeaderInfo& h) { StyleHeaderFields(io, h); })) {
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
    CListWriter list(kStyleDocumentType, QStringLiteral("nvstyheader-lists"));
    list.Items(QStringLiteral("STYLE_HEADER_INFOS"), headers,
               [](CItemWriter& io, const midi::StyleHeaderInfo& h) { StyleHeaderFields(io, h); });
    list.Save(PathOf(GetStyleHeadersListPath()));
    return 1;
}

platform::Reported<int> CXmlDataFile::ReadFuncMoulds(const std::filesystem::path& path,
                                                     std::vector<midi::FuncMouldInfo>& table) {
    try {
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, path, QStringLiteral("nvstyle-funcmould"),
                                                         g_LangTexts().Row(kNotMusicXmlRow));
        if (!opened.value)
            return {0, opened.box};
        const auto moulds = ReadItems<midi::FuncMouldInfo>(
            xml, QStringLiteral("FUNC_MOULD"), [&xml](CItemReader& io, midi::FuncMouldInfo& mould) {
                // A child the file leaves out reads as 0 or empty, not as a new row's value.
                mould = {0, 0, 0, 0, 0, QString(), QString()};
                FuncMouldFields(io, mould);
                // Of the element the reader stands on: "strmark", or the last child before it.
                mould.strinfo = xml.XmlAttributeText(QStringLiteral("strinfo"));
            });
        table = moulds;
        return {static_cast<int>(table.size())};
    } catch (const std::exception&) {
        return {0, Warning(g_LangTexts().Row(kFuncMouldsUnreadableRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow))};
    }
}

bool CXmlDataFile::WriteFuncMoulds(const std::filesystem::path& path, const std::vector<midi::FuncMouldInfo>& table) {
    if (path.empty())
        return false;
    CListWriter list(kListDocumentType, QStringLiteral("nvstyle-funcmould"));
    list.Items(QStringLiteral("FUNC_MOULD"), table, [](CItemWriter& io, const midi::FuncMouldInfo& mould) {
        FuncMouldFields(io, mould);
        io.Attribute("strinfo", mould.strinfo);
    });
    return list.Save(path);
}

platform::Reported<int> CXmlDataFile::ReadRecentFiles(std::vector<RecentFileItem>& files) {
    try {
        if (!Exists(PathOf(GetRecentListPath())))
            return {0};
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, PathOf(GetRecentListPath()),
                                                         QStringLiteral("recentfile-lists"),
                                                         g_LangTexts().Row(kNotRecentListRow));
        if (!opened.value)
            return {0, opened.box};
        const auto items = ReadItems<RecentFileItem>(xml, QStringLiteral("RECENT_FILES_INFO"),
                                                     [](CItemReader& io, RecentFileItem& f) { RecentFileFields(io, f); });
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
    CListWriter list(kListDocumentType, QStringLiteral("recentfile-lists"));
    list.Items(QStringLiteral("RECENT_FILES_INFO"), files,
               [](CItemWriter& io, const RecentFileItem& f) { RecentFileFields(io, f); });
    return list.Save(PathOf(GetRecentListPath()));
}

platform::Reported<int> CXmlDataFile::ReadWorkingFolders(std::vector<WorkingFolderEntry>& folders) {
    try {
        if (!Exists(PathOf(GetWorkFolderListPath())))
            return {0};
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenList(xml, PathOf(GetWorkFolderListPath()),
                                                         QStringLiteral("workingfolder-lists"),
                                                         g_LangTexts().Row(kNotSongLibraryRow));
        if (!opened.value)
            return {0, opened.box};
        const auto items = ReadItems<WorkingFolderEntry>(
            xml, QStringLiteral("WOKING_FOLDER_INFO"),
            [](CItemReader& io, WorkingFolderEntry& f) { WorkingFolderFields(io, f); });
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
    CListWriter list(kListDocumentType, QStringLiteral("workingfolder-lists"));
    list.Items(QStringLiteral("WOKING_FOLDER_INFO"), folders,
               [](CItemWriter& io, const WorkingFolderEntry& f) { WorkingFolderFields(io, f); });
    return list.Save(PathOf(GetWorkFolderListPath()));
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
