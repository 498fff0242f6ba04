/*
 * Turns XML files or text into a pugixml tree, walks it with a single forward cursor, edits it and
 * writes it back as UTF-8. Loading settles the encoding first, then goes through Load, which
 * replaces the tree and puts the cursor back at the top. The cursor is a level and a current node,
 * and the search, enter, leave, read and edit methods work from it. Saved cursors are handles into
 * the tree, so they have a meaning only while that tree exists.
 */
#include "fileio/XmlDocument.h"

#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <sstream>

namespace {

// Elements only: no comments, processing instructions or document type, and only
// the predefined entities and character references are expanded.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_doctype;

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

// The encoding the declaration names, from the file's first bytes; empty when none.
QByteArray DeclaredEncoding(const std::string& bytes) {
    // Only these first bytes are searched, so an encoding name that ends later counts as none.
    // Latin-1 maps each byte to one character, which lets the pattern run before the encoding is
    // known. The pattern is anchored at the start, so a byte-order mark in front keeps it from
    // matching.
    const std::string head = bytes.substr(0, 200);
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(head.data(), static_cast<qsizetype>(head.size())));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool IsValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The text itself is not used; decoding is what sets the error state. Plain ASCII passes as
    // UTF-8.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

std::string Utf8(const QString& text) { return text.toStdString(); }

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

CXmlDocument::CXmlDocument() { XmlRewind(); }

// The common way into the parser. The saved positions go first, since their nodes die with the old
// tree. load_buffer copies the bytes, so callers may pass a local buffer.
pugi::xml_parse_result CXmlDocument::Load(const char* data, std::size_t size, pugi::xml_encoding encoding) {
    m_saved.clear();
    const pugi::xml_parse_result result = m_document.load_buffer(data, size, kParseOptions, encoding);
    XmlRewind();
    return result;
}

bool CXmlDocument::Parse(const char* data, std::size_t size, pugi::xml_encoding encoding) {
    return Load(data, size, encoding) && m_document.document_element();
}

bool CXmlDocument::XmlLoadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    m_prolog.clear();
    m_faultByte.reset();
    std::string bytes;
    m_readFault = platform::ReadRegularFile(path, bytes, maxBytes);
    if (m_readFault != platform::FileReadFault::kNone) {
        // A failed read leaves an empty document, not the one loaded before.
        m_document.reset();
        XmlRewind();
        return false;
    }
    // A byte-order mark decides; pugixml reads it.
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF"))
        return Parse(bytes.data(), bytes.size(), pugi::encoding_auto);
    const QByteArray declared = DeclaredEncoding(bytes);
    // A declared UTF-8 is taken at its word; the bytes are tested only when neither a mark nor a
    // declaration settles it.
    const bool utf8 = StartsWith(bytes, "\xEF\xBB\xBF") ||
                      (declared.isEmpty() ? IsValidUtf8(bytes) : declared.compare("UTF-8", Qt::CaseInsensitive) == 0);
    if (utf8) {
        const pugi::xml_parse_result result = Load(bytes.data(), bytes.size(), pugi::encoding_utf8);
        // Parsed as the file holds it, so the parser's offset is a byte of the file;
        // a document without an element is no XML rather than damaged XML.
        if (!result && result.status != pugi::status_no_document_element)
            m_faultByte = static_cast<std::size_t>(result.offset);
        return result && m_document.document_element();
    }
    QString text;
    if (!declared.isEmpty()) {
        QStringDecoder decoder(declared.constData());
        // An encoding name Qt does not know is treated like a missing one and falls back to the
        // ANSI code page.
        text = decoder.isValid() ? decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))
                                 : platform::FromAnsi(bytes, platform::kDefaultAnsiCodePage);
    } else {
        text = platform::FromAnsi(bytes, platform::kDefaultAnsiCodePage);
    }
    const std::string converted = Utf8(text);
    // The encoding is passed explicitly because the text may still carry a declaration naming the
    // old one, which pugixml then ignores.
    return Parse(converted.data(), converted.size(), pugi::encoding_utf8);
}

bool CXmlDocument::XmlSaveFile(const std::filesystem::path& path) const {
    std::ostringstream os;
    os << m_prolog;
    // The nodes are printed one by one because saving the whole pugixml document would add a
    // declaration of its own, on top of the one m_prolog may hold.
    for (pugi::xml_node node = m_document.first_child(); node; node = node.next_sibling())
        node.print(os, "\t", pugi::format_indent, pugi::encoding_utf8);
    return platform::SaveFileSafely(path, os.str());
}

bool CXmlDocument::XmlSetDocument(const QString& text) {
    // The prolog (declaration and document type) is kept as given and written
    // ahead of the elements; the elements are parsed.
    const std::string bytes = Utf8(text);
    // Finds the first '<' that opens neither a declaration nor a '<!' construct. In <?xml
    // version="1.0"?><a/> the one at 0 is passed over and 21 is returned, so the prolog is 21
    // bytes long and the elements are <a/>.
    const std::size_t firstElement = [&bytes] {
        for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
            if (at + 1 < bytes.size() && bytes[at + 1] != '?' && bytes[at + 1] != '!')
                return at;
        }
        return bytes.size();
    }();
    m_prolog = bytes.substr(0, firstElement);
    const std::string elements = bytes.substr(firstElement);
    m_saved.clear();
    m_document.reset();
    XmlRewind();
    // A prolog alone is accepted and leaves an empty tree, to which XmlAddElement can then append.
    if (elements.empty())
        return true;
    return Parse(elements.data(), elements.size(), pugi::encoding_utf8);
}

void CXmlDocument::XmlRewind() { m_position = {m_document, pugi::xml_node()}; }

void CXmlDocument::XmlRewindLevel() { m_position.current = pugi::xml_node(); }

bool CXmlDocument::XmlFindNext(const QString& name) {
    const std::string wanted = Utf8(name);
    // Without a current node the search begins at the level's first child. Among children a, b, a
    // with the first a current, a search for a reaches the third; a further search for b fails and
    // stays there.
    pugi::xml_node node = m_position.current ? m_position.current.next_sibling() : m_position.level.first_child();
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && (wanted.empty() || wanted == node.name())) {
            m_position.current = node;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::XmlEnter() {
    if (!m_position.current)
        return false;
    // An element without children can be entered too; searches then fail, but XmlAddElement can
    // fill it.
    m_position = {m_position.current, pugi::xml_node()};
    return true;
}

bool CXmlDocument::XmlLeave() {
    if (m_position.level == m_document)
        return false;
    // The element just left becomes current again, so the next search goes on behind it instead of
    // repeating the level.
    m_position = {m_position.level.parent(), m_position.level};
    return true;
}

QString CXmlDocument::XmlTagName() const { return FromUtf8(m_position.current.name()); }

QString CXmlDocument::XmlElementText() const {
    // Only the first child counts: <a>x<b/>y</a> gives x, and <a><b/>y</a> gives an empty string.
    // The parser drops text of white space alone, so indentation before a child element is not
    // returned.
    const pugi::xml_node first = m_position.current.first_child();
    if (!first || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata))
        return QString();
    return FromUtf8(first.value());
}

QString CXmlDocument::XmlAttributeText(const QString& name) const {
    // A missing attribute, or no current element, reads as an empty string, the same as an
    // attribute with an empty value.
    return FromUtf8(m_position.current.attribute(Utf8(name).c_str()).value());
}

bool CXmlDocument::XmlSavePosition(const QString& name) {
    // Saving under a name already used replaces the earlier position. Restoring does not remove
    // the entry, so it can be used repeatedly.
    m_saved[name] = m_position;
    return true;
}

bool CXmlDocument::XmlRestorePosition(const QString& name) {
    const auto saved = m_saved.find(name);
    if (saved == m_saved.end())
        return false;
    m_position = saved->second;
    return true;
}

bool CXmlDocument::XmlSetAttribute(const QString& name, const QString& value) {
    if (!m_position.current)
        return false;
    const std::string key = Utf8(name);
    pugi::xml_attribute attribute = m_position.current.attribute(key.c_str());
    if (!attribute)
        attribute = m_position.current.append_attribute(key.c_str());
    return attribute.set_value(Utf8(value).c_str());
}

bool CXmlDocument::XmlAddElement(const QString& name, const QString& text) {
    const std::string tag = Utf8(name);
    // As each new element becomes current, successive calls keep their order. With no current
    // element the new one goes to the end of the level, even if that level already has children.
    pugi::xml_node element = m_position.current ? m_position.level.insert_child_after(tag.c_str(), m_position.current)
                                                : m_position.level.append_child(tag.c_str());
    if (!element)
        return false;
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(Utf8(text).c_str());
    m_position.current = element;
    return true;
}
