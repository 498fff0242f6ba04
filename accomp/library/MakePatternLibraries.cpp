// Writes the shipped pattern libraries from the committed table:
//   nv_make_patterns <table.tsv> <output folder> <library>...
// A ".drm" library holds drum patterns, a ".crd" library chord patterns.
#include "accomp/PatternLibrary.h"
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

struct TimedEvent {
    int tick;
    PatternEvent event;
};

// "keys@starts+length/velocity", keys and starts comma-separated.
bool ReadNotes(const QString& group, std::vector<TimedEvent>& events) {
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
        return a.tick != b.tick ? a.tick < b.tick : a.event.nType == PatternEvent::kNoteOff && b.event.nType != PatternEvent::kNoteOff;
    });
    int previous = 0;
    for (TimedEvent& timed : events) {
        timed.event.nTick = timed.tick - previous;
        previous = timed.tick;
        pattern.ArrDatas.push_back(timed.event);
    }
    return ok && !pattern.ArrDatas.empty();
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
    QStringList current;
    int lineNumber = 0;
    while (!table.atEnd()) {
        ++lineNumber;
        QString line = QString::fromUtf8(table.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = true;
        if (fields[0] == QLatin1String("file") && fields.size() > 1) {
            current = fields.mid(1);
        } else if (fields[0] == QLatin1String("pattern") && !current.isEmpty()) {
            midi::CChordBase pattern;
            ok = ReadPattern(fields, pattern);
            for (const QString& library : current) {
                if (library.endsWith(QLatin1String(".drm")))
                    midi::AppendDrumPattern(drums[library], pattern);
                else
                    midi::AppendChordPattern(chords[library], pattern);
            }
        } else {
            ok = false;
        }
        if (!ok)
            return table_tool::Fail(kTool, QStringLiteral("%1:%2: a bad line").arg(tablePath).arg(lineNumber));
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const QString name = QString::fromUtf8(argv[i]);
        const std::filesystem::path path(folder.filePath(name).toStdU16String());
        int written = 0;
        if (drums.count(name) != 0)
            written = midi::WriteDrumLibrary(path, drums[name], false).value;
        else if (chords.count(name) != 0)
            written = midi::WriteChordLibrary(path, chords[name], false).value;
        if (written != 1)
            return table_tool::Fail(kTool, QStringLiteral("cannot write %1").arg(name));
    }
    return 0;
}
