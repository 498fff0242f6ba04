#pragma once

#include "platform/RegularFile.h"

#include <QString>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// An XML document with one current position, walked forward the way every reader
// of the program walks its files: a level (a parent element) and, within it, a
// current element or none. A search never goes backwards, skips other names and
// leaves the position where it was when it fails. The document type line and any
// external entity are never resolved or fetched: the parser keeps no document
// type and expands only the predefined entities and character references.
class CXmlDocument {
public:
    CXmlDocument();

    // Reads the whole file. The encoding is taken from a byte-order mark, else
    // from the declaration, else UTF-8 when the bytes are valid UTF-8, else the
    // ANSI code page. False when the file cannot be read (a file of more than
    // maxBytes is not read at all) or holds no element.
    bool XmlLoadFile(const std::filesystem::path& path, std::uintmax_t maxBytes = platform::kAnyFileSize);
    // Why the file last loaded could not be read; kNone when it was read.
    platform::FileReadFault XmlReadFault() const { return m_readFault; }
    // Where the file last loaded was found not well-formed, as a byte of the
    // file; none when it was well-formed or unreadable, or when its text came
    // from another encoding than UTF-8 and was converted before it was parsed.
    std::optional<std::size_t> XmlFaultByte() const { return m_faultByte; }
    // Writes the document as UTF-8 through a temporary file; false when it
    // cannot be written.
    bool XmlSaveFile(const std::filesystem::path& path) const;
    // Replaces the document by the text (a prolog, elements or both).
    bool XmlSetDocument(const QString& text);

    void XmlRewind();
    void XmlRewindLevel();
    // The next following element of the name (any element for an empty name)
    // becomes current; false, with the position unchanged, when there is none.
    bool XmlFindNext(const QString& name = QString());
    bool XmlEnter();
    bool XmlLeave();
    QString XmlTagName() const;
    // The current element's character data; empty when its content is elements.
    QString XmlElementText() const;
    QString XmlAttributeText(const QString& name) const;
    bool XmlSavePosition(const QString& name);
    bool XmlRestorePosition(const QString& name);
    // A new element after the current one (the level's first when the level is
    // empty) with the text as its content; it becomes current.
    bool XmlAddElement(const QString& name, const QString& text = QString());
    // The current element's attribute of the name takes the value; false
    // without a current element.
    bool XmlSetAttribute(const QString& name, const QString& value);

private:
    struct Position {
        pugi::xml_node level;
        pugi::xml_node current;
    };

    pugi::xml_parse_result Load(const char* data, std::size_t size, pugi::xml_encoding encoding);
    bool Parse(const char* data, std::size_t size, pugi::xml_encoding encoding);

    pugi::xml_document m_document;
    // The prolog as given to XmlSetDocument, written ahead of the elements.
    std::string m_prolog;
    std::optional<std::size_t> m_faultByte;
    platform::FileReadFault m_readFault = platform::FileReadFault::kNone;
    Position m_position;
    std::map<QString, Position> m_saved;
};
