/*
 * Tests the text rules for lyrics, in which a slash ends each syllable. AutoSeparate puts the
 * slashes in, RemoveSeparators takes them out again, and SyllableIndexAtPoint turns a text
 * position into a syllable index. The last test joins these rules to a track's verses, where
 * GetSyllableTextPosition goes the opposite way, from index to position.
 */
#include "model/LyricText.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

TEST(LyricText, AutoSeparateGivesEveryCharacterItsSyllable) {
    struct Case {
        const char* text;
        const char* separated;
    };
    // An end mark stays with the character before it and an opening mark with the one after, and a
    // space is added on the other side of that character. Spaces and slashes already in the text
    // are dropped first, so separating twice does not double them. Line breaks are kept and get no
    // slash of their own.
    for (const Case& c : {
             Case{"我爱你", "我/爱/你/"},
             Case{"你好，世界", "你/ 好，/世/界/"},
             Case{"“你好”", "“你 / 好”/"},
             Case{"Hello world", "H/e/l/l/o/w/o/r/l/d/"},
             Case{"x", "x/"},
             Case{"", ""},
             Case{"我\n你", "我/\n你/"},
             Case{"我/ 爱 /你", "我/爱/你/"},
             // An opening mark just before the last character stays alone.
             Case{"a‘b", "a/‘/b/"},
             Case{"‘a", "‘/a/"},
             Case{"a!?", " a !?/"},
             Case{"a\r\nb", "a/\r\nb/"},
             // A character outside the basic plane is one syllable, not two halves.
             Case{"𝄞a", "𝄞/a/"},
         }) {
        EXPECT_EQ(LyricText::AutoSeparate(U(c.text)), U(c.separated)) << c.text;
    }
}

TEST(LyricText, RemoveSeparatorsKeepsEverythingButSlashesAndSpaces) {
    struct Case {
        const char* text;
        const char* kept;
    };
    // Tabs and line breaks survive; the space and the slash are the only characters removed.
    for (const Case& c : {Case{"你/ 好，/世/界/", "你好，世界"}, Case{"a b/c\n/d\t", "abc\nd\t"}, Case{"/ /", ""},
                          Case{"“你 / 好”/", "“你好”"}}) {
        EXPECT_EQ(LyricText::RemoveSeparators(U(c.text)), U(c.kept)) << c.text;
    }
}

TEST(LyricText, TheMarksAreTheFourteenEndsAndTwoOpenings) {
    const QString ends = U(",;.!?:，；’”。！？：");
    // Each of these marks is one UTF-16 unit, so the string's size is the number of marks.
    ASSERT_EQ(ends.size(), 14);
    for (const QChar c : ends)
        EXPECT_TRUE(LyricText::IsEndMark(c) && !LyricText::IsOpeningMark(c)) << int(c.unicode());
    for (const QChar c : U("“‘"))
        EXPECT_TRUE(LyricText::IsOpeningMark(c) && !LyricText::IsEndMark(c)) << int(c.unicode());
    // The straight quotes are neither end marks nor opening marks, unlike the curly ones.
    for (const QChar c : U("a你/ \n'\""))
        EXPECT_FALSE(LyricText::IsEndMark(c) || LyricText::IsOpeningMark(c)) << int(c.unicode());
    EXPECT_TRUE(LyricText::IsLineBreak(QLatin1Char('\r')) && LyricText::IsLineBreak(QLatin1Char('\n')));
    EXPECT_FALSE(LyricText::IsLineBreak(QLatin1Char(' ')));
    for (const QChar c : U("a你\xEF\xBF\xBF"))
        EXPECT_TRUE(LyricText::IsLowByteSingle(c)) << int(c.unicode());
}

TEST(LyricText, SyllableIndexAtPointCountsTheSlashesBefore) {
    struct Case {
        const char* text;
        int position;
        int syllable;
    };
    // The results equal the slashes before the position, limited to the slashes in the whole text
    // minus one and never below 0. In "ab/cd" at 4 one slash lies before, but the limit is 1 - 1 =
    // 0.
    for (const Case& c : {
             Case{"ab/cd/ef/", 0, 0},
             Case{"ab/cd/ef/", 2, 0},  // on the first "/"
             Case{"ab/cd/ef/", 3, 1},
             Case{"ab/cd/ef/", 7, 2},  // in the third syllable
             Case{"ab/cd/ef/", 9, 2},  // after the last "/"
             Case{"ab/cd", 4, 0},      // an unended last piece belongs to the syllable before
             Case{"abc", 2, 0},        // no "/" at all
             Case{"", 0, 0},
             Case{"/", 1, 0},
         }) {
        EXPECT_EQ(LyricText::SyllableIndexAtPoint(U(c.text), c.position), c.syllable)
            << c.text << " at " << c.position;
    }
}

TEST(LyricText, ClearAfterAutoGivesTheTextBack) {
    // The round trip holds for texts without spaces or slashes of their own: "Hello world" would
    // come back as "Helloworld".
    for (const char* text : {"你好，世界", "“你好”", "我\n你", "a!?b"})
        EXPECT_EQ(LyricText::RemoveSeparators(LyricText::AutoSeparate(U(text))), U(text)) << text;
}

TEST(LyricText, SyllablePositionsInAVerseText) {
    CMusicScore song;
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.Lyrics().Reset();
    track.Lyrics().SetVerseText(U("我/ 好，/世界/"), 3);
    const QString text = track.Lyrics().GetVerseText(3);
    // The syllables start at positions 0, 2 and 6, each directly after a slash. Converting such a
    // position back must give the same index.
    for (int syllable = 0; syllable < 3; ++syllable) {
        const int position = track.Lyrics().GetSyllableTextPosition(3, syllable);
        EXPECT_EQ(LyricText::SyllableIndexAtPoint(text, position), syllable);
        EXPECT_TRUE(position == 0 || text[position - 1] == QLatin1Char('/')) << syllable;
    }
    // An index at or past the syllable count gives the end of the text, here 9. In the empty verse
    // 0 that end is 0.
    EXPECT_EQ(track.Lyrics().GetSyllableTextPosition(3, 3), text.size());
    EXPECT_EQ(track.Lyrics().GetSyllableTextPosition(3, 9), text.size());
    EXPECT_EQ(track.Lyrics().GetSyllableTextPosition(0, 2), 0);

    // Appended pieces follow the verse's own, unplaced.
    track.Lyrics().AppendVerseText(U("甲/乙/"), 3);
    const auto& syllables = track.Lyrics().GetVerses().at(3).syllables;
    // Three syllables were set and two appended. A measure of -1 marks a syllable that sits on no
    // note.
    ASSERT_EQ(syllables.size(), 5u);
    EXPECT_EQ(syllables[4].text, U("乙"));
    EXPECT_EQ(syllables[4].measure, -1);
    EXPECT_EQ(track.Lyrics().GetVerseText(3), U("我/ 好，/世界/甲/乙/"));
}

} // namespace
