#pragma once

// The small steps the MusicXML readers share over the document they read:
// element and attribute names, attribute values, and reading inside an element.
#include "fileio/XmlDataFile.h"
#include "fileio/XmlDocument.h"

#include <QString>

namespace musicxml {

inline QString Name(const char* name) { return QString::fromLatin1(name); }

inline QString Attribute(const CXmlDocument& xml, const char* name) { return xml.XmlAttributeText(Name(name)); }

inline int IntAttribute(const CXmlDocument& xml, const char* name) {
    return CXmlDataFile::TextToInt(Attribute(xml, name));
}

// Goes into the current element, reads it and comes out again.
template <class Body>
void Inside(CXmlDocument& xml, Body body) {
    xml.XmlEnter();
    body();
    xml.XmlLeave();
}

} // namespace musicxml
