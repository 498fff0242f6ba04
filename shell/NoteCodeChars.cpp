/*
 * Sorts single characters of typed note codes by their place in small tables, where the index
 * found is itself the code returned. The functions keep no state, and a character may belong to
 * several of them, so the caller's order of tests decides its meaning.
 */
#include "shell/NoteCodeChars.h"

#include <QStringView>

#include <algorithm>

namespace {

// The position of an ASCII character in the table; -1 when it is not there.
int IndexIn(QStringView table, QChar c) {
    if (c.unicode() > 0x7F)
        return -1;
    return static_cast<int>(table.indexOf(c));
}

} // namespace

int NoteCodeItemClass(QChar c) {
    if (const int step = NoteCodeStepIndex(c); step >= 0)
        return step;
    const char16_t u = c.unicode();
    if (u == u' ')
        return 8;
    // The comparison is strict: U+0100 itself falls through to -1.
    if (u == u'x' || u == u'X' || u > 0x100)
        return 9;
    if (u == u'|')
        return 10;
    if (u == u'[' || u == u']')
        return 12;
    return -1;
}

int NoteCodeAccidentalPrefix(QChar c) {
    // "n" holds its place in the table of prefixes but is none.
    static constexpr int kCodes[] = {0, 1, -1, 3};
    if (c == u'b')
        return 1;
    // The index is looked up again in kCodes: "#" is at 3 and gives 3, "n" is at 2 and gives -1.
    const int index = IndexIn(u"vBn#", c);
    return index < 0 ? -1 : kCodes[index];
}

// The search returns the first match, so "-" gives 3 and the further dashes only keep "." at 7.
int NoteCodeDurationIndex(QChar c) { return IndexIn(u"EFT----.SWQ", c); }

int NoteCodeStepIndex(QChar c) { return IndexIn(u"01234567", c); }

// An unknown character cannot be told from the digit 0, as both give 0.
int NoteCodeDashIndex(QChar c) { return std::max(IndexIn(u"012345678-", c), 0); }

int NoteCodeOctaveMark(QChar c) { return IndexIn(u",'", c); }

bool IsNoteCodeTie(QChar c) { return c == u'+'; }

bool IsNoteCodeDot(QChar c) { return c == u'.'; }

bool IsNoteCodeTriplet(QChar c) { return c == u'S'; }

bool IsSameNoteCodePitch(const NoteCodeItem& a, const NoteCodeItem& b) {
    return a.accidental == b.accidental && a.step == b.step && a.octave == b.octave;
}
