/*
 * Checks transposition at two levels. The first tests set interval and octave presets on a
 * CTrackTranspose and read the resulting pitch, key and octave shifts, also after a round trip
 * through its binary record. The fixture tests then transpose real notes in a track, where each
 * note on has to move together with its note off. They compare the whole event list as text,
 * written as tick, event and key.
 */
#include "model/TrackTranspose.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TrackTranspose, IntervalAndOctavePresets) {
    CTrackTranspose transpose;
    transpose.SetInterval(7);
    EXPECT_EQ(transpose.ToSoundingPitch(69), 60);
    EXPECT_EQ(transpose.ToWrittenPitch(60), 69);
    EXPECT_EQ(transpose.GetKeyShift(), 3);
    // Clears the interval so that the octave alone accounts for the next pitch: 60 - 12 = 48.
    transpose.SetInterval(0);
    EXPECT_EQ(transpose.SetOctave(2), -1);
    EXPECT_EQ(transpose.ToSoundingPitch(60), 48);
    EXPECT_EQ(transpose.SetOctave(9), 0);
    transpose.SetInterval(25);
    // The preset number is kept as given although it shifts nothing.
    EXPECT_EQ(transpose.GetIntervalPreset(), 25);
    EXPECT_EQ(transpose.GetSemitoneShift(), 0);
}

TEST(TrackTranspose, KeysWrapAroundTheCircleOfFifths) {
    CTrackTranspose transpose;
    EXPECT_EQ(transpose.TransposeKey(5), 5);
    transpose.SetInterval(5);
    // Keys count in signed fifths, and values 12 apart share a place on the circle. From 5 to -4
    // is the same as three steps up: 5 + 3 = 8, and 8 - 12 = -4.
    EXPECT_EQ(transpose.TransposeKey(5), -4);
    transpose.SetInterval(1);
    EXPECT_EQ(transpose.TransposeKey(-3), 4);
}

TEST(TrackTranspose, OctaveCorrectionByTable) {
    CTrackTranspose transpose;
    EXPECT_EQ(transpose.GetOctaveCorrection(1, -6), 0) << "no semitone shift";
    transpose.SetInterval(3);
    // The arguments match the call made before the interval was set, so the correction comes from
    // the interval alone.
    EXPECT_EQ(transpose.GetOctaveCorrection(1, -6), 1);
    EXPECT_EQ(transpose.GetOctaveCorrection(-7, -2), -1);
    EXPECT_EQ(transpose.GetOctaveCorrection(0, 3), 0);
    EXPECT_EQ(transpose.GetOctaveCorrection(3, 7), 0);
    EXPECT_EQ(transpose.GetOctaveCorrection(-2, 5), -1);
}

TEST(TrackTranspose, RecordIsSevenLittleEndianWords) {
    CTrackTranspose transpose;
    transpose.SetInterval(6);
    transpose.SetOctave(5);
    std::ostringstream os;
    transpose.Write(os);
    // Negative words are in two's complement. The record holds the chosen presets, 6 and 5, as
    // well as shifts that follow from them: F8 FF FF FF is the semitone shift -8, 03 the octave
    // shift and FC FF FF FF the key shift -4.
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)),
              "06 00 00 00 05 00 00 00 FB FF FF FF F8 FF FF FF 03 00 00 00 00 00 00 00 FC FF FF FF");
    std::istringstream is = nvtest::InputOf(nvtest::BytesOf(os));
    CTrackTranspose read;
    read.Read(is);
    EXPECT_EQ(read.GetSemitoneShift(), -8);
    EXPECT_EQ(read.GetOctaveShift(), 3);
    EXPECT_EQ(read.GetKeyShift(), -4);
}

class TrackTransposition : public ::testing::Test {
protected:
    CMusicScore m_song;
    // Declared after the song because it is constructed with a pointer to it.
    midi::CMidiTrack m_track{&m_song};
};

TEST_F(TrackTransposition, MovesEveryNoteAndClampsAtTheRange) {
    m_track.InsertNote(0, nvtest::NoteOnEvent(0, 5, 100, 48));
    m_track.InsertNote(48, nvtest::NoteOnEvent(0, 60, 100, 48));
    m_track.Properties().UpdateChannel();
    EXPECT_EQ(m_track.Properties().SetTransposition(-12), 1);
    // Key 5 would become -7 and stops at 0, while 60 moves to 48.
    EXPECT_EQ(nvtest::Describe(m_track), "0:on0 48:off0 48:on48 96:off48 96:eot");
    EXPECT_EQ(m_track.Properties().GetTransposition(), -12);
    EXPECT_EQ(m_track.Properties().SetTransposition(-12), 0);
    EXPECT_EQ(m_track.Properties().SetTransposition(0), 1);
    // Going back adds 12 to the present keys, so the clamped note returns as 12 and not as 5.
    // Clamping loses the original pitch.
    EXPECT_EQ(nvtest::Describe(m_track), "0:on12 48:off12 48:on60 96:off60 96:eot");
}

TEST_F(TrackTransposition, DrumsAndEmptyTracksDoNotMove) {
    EXPECT_EQ(m_track.Properties().SetTransposition(3), 0);
    EXPECT_EQ(m_track.Properties().GetTransposition(), 0);
    // Channel 9, counted from 0, is the General MIDI percussion channel, where keys select
    // instruments and not pitches.
    m_track.InsertNote(0, nvtest::NoteOnEvent(9, 36, 100, 48));
    m_track.Properties().UpdateChannel();
    EXPECT_EQ(m_track.Properties().SetTransposition(5), 0);
    EXPECT_EQ(nvtest::Describe(m_track), "0:on36 48:off36 48:eot");
}

TEST_F(TrackTransposition, TransposeNoteMovesItsNoteOffAndRespells) {
    m_track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 48));
    m_track.Events().TransposeNote(0, 2);
    EXPECT_EQ(nvtest::Describe(m_track), "0:on62 48:off62 48:eot");
    EXPECT_EQ(midi::NoteOnOf(m_track.GetEvents()[0])->GetStep(), 2);
    // The note off is still at tick 48, but a length of 10 points to tick 10. No matching note off
    // is found there, so the note on stays at 62 too.
    midi::NoteOnOf(m_track.GetEvents()[0])->SetNoteLength(10);
    m_track.Events().TransposeNote(0, 2);
    EXPECT_EQ(nvtest::Describe(m_track), "0:on62 48:off62 48:eot") << "without its note off nothing moves";
}

} // namespace
