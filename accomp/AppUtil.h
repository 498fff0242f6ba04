#pragma once

#include "accomp/StyleFiles.h"

#include "platform/FindFileEx.h"

#include <QString>

#include <vector>

class CInstrumentScript;

// Small stateless helpers of the application: the names and folder scans the
// accompaniment windows share (section and pattern names, an accompaniment
// part's short instrument label, the pattern libraries and style files of a
// folder, which is handed in), and the instrument names of tracks, which the
// application state defines beside its instrument script. User-interface
// thread (the texts follow the interface language).
class CAppUtil {
public:
    // The instrument name shown for a track: with useScript and an index inside
    // the script's list, that entry's name (a patch's trimmed of white space at
    // both ends, any other entry's as it stands); otherwise the General MIDI name
    // of the program (0 to 127) in the interface language.
    static QString GetPatchName(const CInstrumentScript& script, int index, int program, bool useScript);
    // Whether a track of the bank mode takes its instruments from the script:
    // bank mode 1 while a script is loaded. A track saved in bank mode on
    // another machine may meet no script here; it uses General MIDI then.
    static bool UsesScript(const CInstrumentScript& script, int bankMode);

    // The section kind's name ("A段", "加花", "B段", "前间奏", "尾奏"); empty
    // for a kind outside 0..4.
    static QString SectionKindName(int kind);
    // The section kind's name and index + 1 ("A段1"); empty for a kind outside 0..4.
    static QString MakeSectionName(int kind, int index);
    // The section name, "_min3" or "_Maj3", and for more than one bar the bar
    // count and the variant ("A段1_min3 2小节[1]"); empty for a kind outside 0..4.
    static QString MakePatternName(int kind, int index, bool minor, int bars, int variant);
    // The instrument label of a part track: the General MIDI name after its
    // first '-', at most 4 characters (8 with the English interface) and "..."
    // when cut; the drum word on channel 9 whatever the program.
    static QString GetPartName(int program, int channel);
    // The drum (".drm") or chord (".crd") libraries of the folder for a time
    // signature, a chord library also for the part (0 any, 1..6 a part; another
    // number matches none). The results are replaced; returns their count.
    static int ScanPatternFiles(const QString& folder, int numerator, int denominator,
                                std::vector<FoundFileItem>& results, bool drums, int partType);
    // Every style file of the folder with its header as the reader finds it
    // (the defaults, its path, name and size when it cannot). The results are
    // replaced; returns their count.
    static int ScanStyleFiles(const QString& folder, std::vector<midi::StyleHeaderInfo>& results,
                              const midi::CStyleSummaryReader& reader);
};
