/*
 * Assembles the bytes of a JP score file in memory, one field at a time. CFileBytes appends to a
 * single buffer and returns itself, so calls chain in file order, and its version and variant
 * decide which optional fields are written. The free functions build detached events, symbols and
 * settings, which are joined into a body and handed to Track. A whole file runs header, MANA
 * chunk, track chunks, then the untagged records of Sections.
 */
#include "tests/fileio/JpFixture.h"

#include <QStringEncoder>

#include <bit>

namespace nvtest::jp {
namespace {

const QString kNumberedFace = QStringLiteral("Notavera CHWJP4C");

// Puts the low byte first, so 0x1234 in two bytes becomes 34 12. The value is 64 bits wide, which
// allows a size of up to 8.
void AppendLE(ByteVector& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBE(ByteVector& bytes, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A piece of a file built with the file's version gates.
CFileBytes Piece(const CFileBytes& file) { return CFileBytes(file.Version(), file.Variant()); }

} // namespace

CFileBytes& CFileBytes::Raw(const ByteVector& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

CFileBytes& CFileBytes::Text(const std::string& ascii) {
    m_bytes.insert(m_bytes.end(), ascii.begin(), ascii.end());
    return *this;
}

// Keeps only the low 16 bits of the value: 860 is written as 03 5C.
CFileBytes& CFileBytes::BE16(int value) {
    AppendBE(m_bytes, static_cast<std::uint32_t>(value), 2);
    return *this;
}

CFileBytes& CFileBytes::BE32(std::uint32_t value) {
    AppendBE(m_bytes, value, 4);
    return *this;
}

CFileBytes& CFileBytes::LE32(std::int32_t value) {
    AppendLE(m_bytes, static_cast<std::uint32_t>(value), 4);
    return *this;
}

CFileBytes& CFileBytes::F32(float value) {
    AppendLE(m_bytes, std::bit_cast<std::uint32_t>(value), 4);
    return *this;
}

CFileBytes& CFileBytes::F64(double value) {
    AppendLE(m_bytes, std::bit_cast<std::uint64_t>(value), 8);
    return *this;
}

// The length word counts encoded bytes plus the closing zero, not characters. Two common Chinese
// characters take four bytes and give a length of 5; an empty text is still five bytes long, 01 00
// 00 00 and 00.
CFileBytes& CFileBytes::Ansi(const QString& text) {
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    LE32(static_cast<std::int32_t>(bytes.size()) + 1);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bytes.push_back(0);
    return *this;
}

// The count here is in UTF-16 units with the terminator included, not in bytes: a text of two
// units writes 3, then six bytes.
CFileBytes& CFileBytes::Wide(const QString& text) {
    LE32(static_cast<std::int32_t>(text.size()) + 1);
    for (QChar c : text)
        AppendLE(m_bytes, c.unicode(), 2);
    AppendLE(m_bytes, 0, 2);
    return *this;
}

CFileBytes& CFileBytes::Header(int format, int tracks, int ticksPerQuarter) {
    Text("NVJP").BE32(8).BE16(format).BE16(tracks).BE16(ticksPerQuarter);
    // The variant is marked only by this offset: version 860 is stored as 50860, which still fits
    // the 16-bit field.
    return BE16(m_variant ? m_version + 50000 : m_version);
}

// The body is built apart because its size has to stand before it. The piece carries the same
// version, so the gate inside agrees with the header: the body is 104 bytes below version 820 and
// 108 from there on.
CFileBytes& CFileBytes::Mana(float zoom) {
    CFileBytes body = Piece(*this);
    // One change: 4/4 in C major from measure 0.
    body.BE32(1);
    for (int word : {4, 4, 1, 0, 0, 1, 0, 0})
        body.LE32(word);
    body.LE32(0); // no measure records
    for (int word : {0, 0, 0, 32, 0, 0}) // layout mode .. minimum note spacing
        body.LE32(word);
    if (m_version >= 820)
        body.LE32(0); // beat gap
    // These two counts are big-endian, like the change count at the top, although the words around
    // them are little-endian.
    body.BE32(0);     // bar lines
    body.BE32(0);     // play ranges
    for (int word : {32, 0, 3, 0, 0, 0, 0})
        body.LE32(word);
    body.F32(zoom);
    Text("MANA").BE32(static_cast<std::uint32_t>(body.Bytes().size()));
    return Raw(body.Bytes());
}

// The record has no length of its own, so its size follows from the version: 104 bytes up to 809,
// 112 up to 901 and 116 above. The vertical flag is dropped up to 809. The last 92 bytes are laid
// out like a Windows LOGFONTW.
CFileBytes& CFileBytes::Font(const QString& face, int height, std::int32_t vertical) {
    F32(1.0f).F32(1.0f).LE32(0);
    if (m_version > 809)
        LE32(vertical).F32(0.8f);
    if (m_version > 901)
        LE32(0);
    LE32(height).LE32(0).LE32(0).LE32(0).LE32(0);
    Raw({0, 0, 0, 1, 0, 0, 0, 0}); // italic .. pitch and family; character set 1
    // The face always fills 32 UTF-16 units: a short name is padded with zeros, a longer one is
    // cut.
    for (int i = 0; i < 32; ++i)
        AppendLE(m_bytes, i < face.size() ? face[i].unicode() : 0, 2);
    return *this;
}

// Writes the part shared by the symbols of every kind used here; the caller must append the fields
// of its kind straight after it.
CFileBytes& CFileBytes::SymbolBase(int kind, int pageRole, int tick, const std::string& name) {
    for (int word : {kind, 6, 6, 8, 8, -1, -1, 0, 0, 0, 0, pageRole, 0, tick, 0})
        LE32(word);
    F64(0.0).F64(0.0).F64(30.0).F64(30.0);
    // Below version 831 this word repeats the page role; from 831 it is 1.
    LE32(m_version >= 831 ? 1 : pageRole);
    if (m_version >= 905)
        LE32(0).LE32(0).LE32(0).LE32(1);
    if (m_version >= 990)
        LE32(0);
    return Ansi(QString::fromStdString(name)).Ansi(QString());
}

CFileBytes& CFileBytes::Label(int pageRole, const QString& text) {
    SymbolBase(6, pageRole, 0, "Label").Font(QStringLiteral("宋体"), 18);
    return Ansi(QStringLiteral("宋体")).Ansi(text);
}

// These records carry no tags or lengths, so their position alone identifies them. One word too
// many or too few shifts everything after it.
CFileBytes& CFileBytes::Sections(const std::vector<int>& visible, int paperIndex) {
    // Page layout record: the parameters, no pages, lines or stored systems.
    for (int word : {0, 4, 12, 6, 0, 0, 1, 0, 0, -12, 10, 20, 15, 1, 1, 108, 5})
        LE32(word);
    LE32(0).LE32(0).LE32(0);
    // Title block: its flags, six labels, the key, time signature and tempo marks.
    LE32(1).LE32(1).LE32(1).LE32(2);
    Label(2, QStringLiteral("小河")).Label(3, QString()).Label(4, QStringLiteral("XXX 作词"));
    Label(5, QStringLiteral("XXX 作曲")).Label(0, QString()).Label(0, QStringLiteral("备注"));
    // The key mark shares kind 6 with the labels, while the time signature and tempo have kinds of
    // their own.
    SymbolBase(6, 6, 0, "Key").Font(kNumberedFace, 18).Ansi(QString()).Ansi(QStringLiteral("1=C"));
    SymbolBase(17, 7, 0, "Meter").LE32(1).LE32(3).LE32(4).Font(QStringLiteral("Notavera Staff"), 59);
    Ansi(kNumberedFace).Ansi(QStringLiteral("4"));
    SymbolBase(19, 8, 0, "Tempo").Font(QStringLiteral("宋体"), 16).Ansi(QString()).Ansi(QStringLiteral("120 "));
    // Page numbers and track names.
    LE32(1).LE32(7).LE32(0).LE32(2).Font(QStringLiteral("宋体"), 16);
    LE32(1).LE32(4).LE32(-3).Font(QStringLiteral("宋体"), 14);
    LE32(static_cast<std::int32_t>(visible.size()));
    for (int index : visible)
        LE32(index);
    // Paper: landscape.
    LE32(paperIndex).LE32(0).LE32(1);
    for (int word : {1500, 1500, 1500, 1500, 0, 0, 0, 0, 0, 0, 21000, 29700})
        LE32(word);
    Ansi(QString());
    // Application state: the notation layout parameters by version.
    for (int i = 1; i <= 15; ++i)
        F32(0.25f * static_cast<float>(i));
    if (m_version >= 760)
        F32(1.2f);
    F32(3.0f);
    if (m_version >= 730)
        F32(1.5f).F32(0.75f).LE32(0).F32(1.25f).LE32(4).LE32(-2);
    if (m_version >= 822 && !m_variant)
        LE32(2);
    // Instrument groups and accompaniment: none, where the version has the sections.
    if (m_version >= 851 && !m_variant)
        LE32(0).LE32(0);
    if (m_version >= 900 && !m_variant)
        LE32(0).LE32(0);
    return *this;
}

// The length counts the body alone, without the eight bytes of tag and length. The body must
// already hold its End of Track event and settings.
CFileBytes& CFileBytes::Track(const ByteVector& body) {
    Text("MTrk").BE32(static_cast<std::uint32_t>(body.size()));
    return Raw(body);
}

ByteVector Join(std::initializer_list<ByteVector> pieces) {
    ByteVector all;
    for (const ByteVector& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Unlike standard MIDI, the delta is a fixed four bytes and the channel has its own byte after
// 0x90. The file argument supplies only the version and variant for the gated fields.
ByteVector NoteOn(const CFileBytes& file, std::uint32_t delta, int channel, int key, int velocity, int step,
                  int octave) {
    CFileBytes note = Piece(file);
    note.BE32(delta).Raw({0x90, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(key),
                          static_cast<std::uint8_t>(velocity), static_cast<std::uint8_t>(step),
                          static_cast<std::uint8_t>(octave), 2});
    if (file.Version() >= 831 && !file.Variant())
        note.Raw({0}); // accidental display
    note.Raw({0}).LE32(0).Raw({1, 0});
    if (file.Version() >= 905)
        note.LE32(0).LE32(0).LE32(0).LE32(0);
    note.Ansi(QString());
    return note.Bytes();
}

ByteVector ChannelEvent(std::uint32_t delta, int command, int channel, int data1, int data2) {
    // The version given here has no effect, since the calls below write no gated fields.
    CFileBytes event(1200);
    event.BE32(delta).Raw({static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(channel),
                           static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2)});
    return event.Bytes();
}

ByteVector MetaEvent(std::uint32_t delta, int type, const std::string& data) {
    CFileBytes event(1200);
    event.BE32(delta).Raw({0xFF, static_cast<std::uint8_t>(type)}).BE32(static_cast<std::uint32_t>(data.size()));
    event.Text(data);
    return event.Bytes();
}

// With delta 0 the bytes are 00 00 00 00 FF 2F 00 00 00 00. This goes after the last event and
// directly before the settings part.
ByteVector EndOfTrack(std::uint32_t delta) {
    CFileBytes event(1200);
    event.BE32(delta).Raw({0xFF, 0x2F}).BE32(0);
    return event.Bytes();
}

// Same layout as Label, but with a tick and as detached bytes, to be placed in the symbols of
// TrackSettings. A change to one needs the same change in the other.
ByteVector LabelRecord(const CFileBytes& file, int pageRole, int tick, const QString& text) {
    CFileBytes label = Piece(file);
    label.SymbolBase(6, pageRole, tick, "Label").Font(QStringLiteral("宋体"), 18);
    label.Ansi(QStringLiteral("宋体")).Ansi(text);
    return label.Bytes();
}

ByteVector Settings(const CFileBytes& file, const TrackSettings& settings) {
    const int version = file.Version();
    CFileBytes part = Piece(file);
    part.Text("TRVA");
    // The first and eighth words count the symbols and verses that follow. Both come from the
    // vectors, so two symbols and one verse give 2, 50, 50, 10, 5, 3, 1, 1, -1, 0, 0.
    for (int word : {static_cast<int>(settings.symbols.size()), 50, 50, 10, 5, 3, 1,
                     static_cast<int>(settings.verses.size()), -1, 0, 0})
        part.LE32(word);
    part.Font(QStringLiteral("宋体"), 16, settings.verticalLyricFont ? 1 : 0);
    part.Font(kNumberedFace, 18).Font(QStringLiteral("黑体"), 16);
    for (const QString& verse : settings.verses) {
        if (version >= 960)
            part.LE32(3).LE32(4);
        // Verses in a vertical lyric font are UTF-16 from the first version with wide strings.
        if (settings.verticalLyricFont && version >= 950)
            part.Wide(verse);
        else
            part.Ansi(verse);
    }
    for (const ByteVector& symbol : settings.symbols)
        part.Raw(symbol);
    part.LE32(0); // bar records
    part.LE32(5); // plug-in slots, all empty
    // An empty slot still takes 17 bytes: three words and an empty text.
    for (int slot = 0; slot < 5; ++slot)
        part.LE32(0).LE32(-1).LE32(-1).Ansi(QString());
    if (version >= 760)
        part.LE32(settings.bankMode);
    if (version >= 821 && !file.Variant())
        part.LE32(settings.trackClef);
    // From version 930 the clef is written here as well, in the variant too, and from the same
    // setting, so both places agree.
    if (version >= 930)
        part.LE32(1).LE32(0).LE32(settings.trackClef).LE32(0).LE32(1).LE32(0);
    if (version >= 830)
        part.LE32(settings.showBarLines);
    // Below version 901 the transpose interval is left out, whatever the settings say.
    if (version >= 901) {
        part.LE32(settings.transposeInterval);
        for (int i = 0; i < 6; ++i)
            part.LE32(0);
    }
    return part.Bytes();
}

} // namespace nvtest::jp
