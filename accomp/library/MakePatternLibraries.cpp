// Writes the shipped pattern libraries and styles from the committed table:
//   nv_make_patterns <table.tsv> <output folder> <library or style>...
// A ".drm" library holds drum patterns, a ".crd" library chord patterns, a
// ".sy" file is one of the program's own styles.
#include "accomp/PatternLibrary.h"
#include "accomp/StyleFileIo.h"
#include "platform/TableTool.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <map>

namespace {

using midi::PatternEvent;

constexpr char kTool[] = "nv_make_patterns";

using table_tool::ToInt;

// Keeps the distance from the pattern's start beside the event, because events are gathered note
// by note and their gaps are known only after sorting.
struct TimedEvent {
    int tick;
    PatternEvent event;
};

// "keys@starts+length/velocity", keys and starts comma-separated.
bool ReadNotes(const QString& group, std::vector<TimedEvent>& events) {
    // Each separator must occur exactly once. "36,38@0,192+48/100" pairs both keys with both
    // starts: four notes, eight events, the first note on at 0 and off at 48.
    const QStringList keysAndRest = group.split(QLatin1Char('@'));
    if (keysAndRest.size() != 2)
        return false;
    const QStringList startsAndRest = keysAndRest[1].split(QLatin1Char('+'));
    if (startsAndRest.size() != 2)
        return false;
    const QStringList lengthAndVelocity = startsAndRest[1].split(QLatin1Char('/'));
    if (lengthAndVelocity.size() != 2)
        return false;
    bool ok = true;
    const int length = ToInt(lengthAndVelocity[0], ok);
    const int velocity = ToInt(lengthAndVelocity[1], ok);
    // The length must be positive since ReadPattern sorts ends before starts at one tick, so a
    // zero-length note would end before it began; velocity 0 is refused because MIDI reads such a
    // note-on as a note-off.
    ok = ok && length > 0 && velocity > 0 && velocity < 128;
    for (const QString& keyText : keysAndRest[0].split(QLatin1Char(','))) {
        const int key = ToInt(keyText, ok);
        ok = ok && key >= 0 && key < 128;
        for (const QString& startText : startsAndRest[0].split(QLatin1Char(','))) {
            const int start = ToInt(startText, ok);
            ok = ok && start >= 0;
            const auto data1 = static_cast<std::uint8_t>(key);
            events.push_back({start, {PatternEvent::kNoteOn, data1, static_cast<std::uint8_t>(velocity), 0, 0, start}});
            events.push_back({start + length, {PatternEvent::kNoteOff, data1, 0, 0, 0, start + length}});
        }
    }
    // Events may already have been added when this is false; the caller then fails the whole
    // pattern.
    return ok;
}

// The pattern of a table line's fields after "pattern".
bool ReadPattern(const QStringList& fields, midi::CChordBase& pattern) {
    if (fields.size() != 9)
        return false;
    bool ok = true;
    pattern.strName = fields[1];
    pattern.header.nMode = static_cast<std::int8_t>(ToInt(fields[2], ok));
    pattern.header.nBeatsPerBar = static_cast<std::int8_t>(ToInt(fields[3], ok));
    pattern.header.nBeatUnit = static_cast<std::int8_t>(ToInt(fields[4], ok));
    pattern.header.nBars = static_cast<std::int8_t>(ToInt(fields[5], ok));
    pattern.header.nTempo = ToInt(fields[6], ok);
    pattern.header.nSectionKind = ToInt(fields[7], ok);
    pattern.nChordKind = pattern.header.nMode;
    std::vector<TimedEvent> events;
    for (const QString& group : fields[8].split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ok = ok && ReadNotes(group, events);
    // In time order, a note's end before another's start at the same tick.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        // If a key is struck again at the tick where it ends, a start placed first would be cut
        // off by that end. Events that compare equal keep their table order through the stable
        // sort.
        return a.tick != b.tick ? a.tick < b.tick : a.event.nType == PatternEvent::kNoteOff && b.event.nType != PatternEvent::kNoteOff;
    });
    int previous = 0;
    for (TimedEvent& timed : events) {
        // nTick is the gap from the event before: ticks 0, 48, 96 and 144 store 0, 48, 48 and 48.
        timed.event.nTick = timed.tick - previous;
        previous = timed.tick;
        pattern.ArrDatas.push_back(timed.event);
    }
    return ok && !pattern.ArrDatas.empty();
}

// A style the table defines, gathered before it is written.
struct StyleDraft {
    midi::StyleHeaderInfo header;
    midi::StyleMeterSet set;
};

// The one-bar pattern played for the bars, as a section of the kind.
midi::CChordBase Stretched(const midi::CChordBase& bar, int bars, int kind) {
    midi::CChordBase pattern = bar;
    pattern.ArrDatas.clear();
    // A whole note is 384 ticks, so 4/4 gives 384 and 3/4 or 6/8 gives 288. The beat unit is not
    // zero here, as FindPattern matched it to the denominator that ReadStyle required to be
    // positive.
    const int barTicks = bar.header.nBeatsPerBar * 384 / bar.header.nBeatUnit;
    int previous = 0;
    for (int repeat = 0; repeat < bars; ++repeat) {
        for (PatternEvent event : bar.ArrDatas) {
            // nTicks counts from the pattern's start and nTick from the previous event, also
            // across the bar line: in 4/4 an event at 336 followed by the next bar's first at 384
            // gives a gap of 48.
            event.nTicks += repeat * barTicks;
            event.nTick = event.nTicks - previous;
            previous = event.nTicks;
            pattern.ArrDatas.push_back(event);
        }
    }
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    pattern.header.nSectionKind = kind;
    return pattern;
}

// The pattern of the name, mode and meter read so far; null when none.
const midi::CChordBase* FindPattern(const std::vector<midi::CChordBase>& pool, const QString& name, int mode,
                                    const midi::StyleMeterSet& set) {
    // The first match wins, and only patterns from earlier table lines are in the pool. The
    // pointer leads into the vector, so it must not be kept past the next push_back.
    for (const midi::CChordBase& pattern : pool) {
        if (pattern.strName == name && pattern.header.nMode == mode && pattern.header.nBeatsPerBar == set.numerator &&
            pattern.header.nBeatUnit == set.denominator)
            return &pattern;
    }
    return nullptr;
}

// "section" fields: one variation of a section kind in every part.
bool ReadSection(const QStringList& fields, const std::vector<midi::CChordBase>& pool, StyleDraft& style) {
    if (fields.size() != 3 + midi::kPartCount)
        return false;
    bool ok = true;
    const int kind = ToInt(fields[1], ok);
    const int bars = ToInt(fields[2], ok);
    if (!ok || kind < 0 || kind >= midi::StyleMeterSet::kGroupCount || bars < 1)
        return false;
    midi::StyleSectionGroup& group = style.set.groups[static_cast<std::size_t>(kind)];
    for (int part = 0; part < midi::kPartCount; ++part) {
        const QString& name = fields[3 + part];
        // Mode 0 is the major pattern and 3 the minor one; a part other than drums needs both
        // under the same name.
        const midi::CChordBase* major = FindPattern(pool, name, 0, style.set);
        // Drums play the same in minor bars.
        const midi::CChordBase* minor = part == 0 ? major : FindPattern(pool, name, 3, style.set);
        if (major == nullptr || minor == nullptr)
            return false;
        midi::CChordBase minorVersion = Stretched(*minor, bars, kind);
        // Needed for the drums, whose minor version is copied from the mode 0 pattern; the other
        // parts already carry 3.
        minorVersion.header.nMode = 3;
        if (part == 0) {
            // Major goes in before minor, so the lists hold pairs: a second line for the same kind
            // adds entries 2 and 3.
            group.drums.emplace_back(Stretched(*major, bars, kind));
            group.drums.emplace_back(minorVersion);
        } else {
            group.PartList(part).emplace_back(Stretched(*major, bars, kind));
            group.PartList(part).emplace_back(minorVersion);
        }
    }
    return true;
}

// "style" fields: the file's header and meter.
bool ReadStyle(const QStringList& fields, StyleDraft& style) {
    if (fields.size() != 6)
        return false;
    bool ok = true;
    style.header.stylename = fields[2];
    style.header.beatsper = ToInt(fields[3], ok);
    style.header.beats = ToInt(fields[4], ok);
    style.header.bpm = ToInt(fields[5], ok);
    // FindPattern compares against these, so the style line has to come before its sections.
    style.set.numerator = style.header.beatsper;
    style.set.denominator = style.header.beats;
    style.set.name = fields[1];
    for (int part = 0; part < midi::kPartCount; ++part)
        style.set.partSettings[static_cast<std::size_t>(part)] = midi::DefaultPartSetting(part);
    return ok && style.header.beatsper > 0 && style.header.beats > 0 && style.header.bpm > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return table_tool::Fail(kTool, QStringLiteral("usage: nv_make_patterns <table.tsv> <output folder> <library>..."));
    const QString tablePath = QString::fromLocal8Bit(argv[1]);
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly))
        return table_tool::Fail(kTool, QStringLiteral("cannot read %1").arg(tablePath));
    std::map<QString, midi::ChordPatternList> chords;
    std::map<QString, midi::DrumPatternList> drums;
    std::map<QString, StyleDraft> styles;
    // Shared by the whole table, so a style can use patterns that stand under an earlier file
    // line.
    std::vector<midi::CChordBase> pool;
    // Points into the map, whose entries do not move when others are inserted; null outside a
    // style block.
    StyleDraft* style = nullptr;
    QStringList current;
    int lineNumber = 0;
    while (!table.atEnd()) {
        // Skipped lines count too, so a reported number matches the table.
        ++lineNumber;
        QString line = QString::fromUtf8(table.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = true;
        if (fields[0] == QLatin1String("file") && fields.size() > 1) {
            // Patterns that follow go to every library named here, until the next file or style
            // line.
            current = fields.mid(1);
            style = nullptr;
        } else if (fields[0] == QLatin1String("style") && fields.size() > 1) {
            // Patterns under a style line enter only the pool, for sections to find.
            current.clear();
            style = &styles[fields[1]];
            ok = ReadStyle(fields, *style);
        } else if (fields[0] == QLatin1String("section") && style != nullptr) {
            ok = ReadSection(fields, pool, *style);
        } else if (fields[0] == QLatin1String("pattern") && (!current.isEmpty() || style != nullptr)) {
            midi::CChordBase pattern;
            ok = ReadPattern(fields, pattern);
            pool.push_back(pattern);
            for (const QString& library : current) {
                if (library.endsWith(QLatin1String(".drm")))
                    midi::AppendDrumPattern(drums[library], pattern);
                else
                    midi::AppendChordPattern(chords[library], pattern);
            }
        } else {
            // Reached by an unknown word, a section outside a style, or a pattern before the first
            // file or style line.
            ok = false;
        }
        if (!ok)
            return table_tool::Fail(kTool, QStringLiteral("%1:%2: a bad line").arg(tablePath).arg(lineNumber));
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    // Writing starts after the whole table has been read, so a bad line leaves no file written; a
    // failed write leaves the files before it in place.
    for (int i = 3; i < argc; ++i) {
        const QString name = QString::fromUtf8(argv[i]);
        const std::filesystem::path path(folder.filePath(name).toStdU16String());
        // Stays 0 for a name the table did not define, which is then reported like a failed write.
        int written = 0;
        if (drums.count(name) != 0)
            written = midi::WriteDrumLibrary(path, drums[name], false).value;
        else if (chords.count(name) != 0)
            written = midi::WriteChordLibrary(path, chords[name], false).value;
        else if (styles.count(name) != 0)
            written = midi::StyleFileIo().WriteOwnStyle(path, styles[name].set, styles[name].header,
                                                        midi::StyleFileIo::kPartsVersion,
                                                        styles[name].set.partSettings).value;
        if (written != 1)
            return table_tool::Fail(kTool, QStringLiteral("cannot write %1").arg(name));
    }
    return 0;
}
