/*
 * Builds the table from computer keys to notes for each keyboard layout. A layout is a list of
 * rows, each pairing a run of keys with semitones in one relative octave; AddRows flattens them
 * into the map, and MakePianoKeyMap adds the navigation and number-pad rows to every layout. The
 * tables are filled during static initialisation, so maps must not be made from another source's
 * static initialisers.
 */
#include "app/toolwindows/PianoKeyMaps.h"

#include <Qt>

#include <vector>

namespace {

struct KeyName {
    int key;
    const char* name;
};

// Semitones are matched to keys by position. There must be at least as many semitones as keys;
// surplus ones are unused, which lets short rows share a longer list.
struct KeyRow {
    std::vector<KeyName> keys;
    int octave;
    std::vector<int> semitones;
};

// Marks a number-pad key. The lookup code must be formed with the same bit, or the pad keys are
// not found.
constexpr int kPad = Qt::KeypadModifier;

// The rows of the character keys, named by their characters.
const std::vector<KeyName> kBottomRow = {{Qt::Key_Z, "Z"}, {Qt::Key_X, "X"}, {Qt::Key_C, "C"},
                                                   {Qt::Key_V, "V"}, {Qt::Key_B, "B"}, {Qt::Key_N, "N"},
                                                   {Qt::Key_M, "M"}};
const std::vector<KeyName> kBottomPunctuation = {
    {Qt::Key_Comma, ","}, {Qt::Key_Period, "."}, {Qt::Key_Slash, "/"}};
const std::vector<KeyName> kHomeRow = {{Qt::Key_A, "A"}, {Qt::Key_S, "S"}, {Qt::Key_D, "D"},
                                                 {Qt::Key_F, "F"}, {Qt::Key_G, "G"}, {Qt::Key_H, "H"},
                                                 {Qt::Key_J, "J"}};
const std::vector<KeyName> kHomeRest = {
    {Qt::Key_K, "K"}, {Qt::Key_L, "L"}, {Qt::Key_Semicolon, ";"}, {Qt::Key_Apostrophe, "'"}};
const std::vector<KeyName> kTopRow = {{Qt::Key_Q, "Q"}, {Qt::Key_W, "W"}, {Qt::Key_E, "E"},
                                                {Qt::Key_R, "R"}, {Qt::Key_T, "T"}, {Qt::Key_Y, "Y"},
                                                {Qt::Key_U, "U"}};
const std::vector<KeyName> kTopRest = {
    {Qt::Key_I, "I"}, {Qt::Key_O, "O"}, {Qt::Key_P, "P"}, {Qt::Key_BracketLeft, "["}, {Qt::Key_BracketRight, "]"}};
const std::vector<KeyName> kDigitRow = {{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"},
                                                  {Qt::Key_4, "4"}, {Qt::Key_5, "5"}, {Qt::Key_6, "6"},
                                                  {Qt::Key_7, "7"}};
const std::vector<KeyName> kDigitRest = {
    {Qt::Key_8, "8"}, {Qt::Key_9, "9"}, {Qt::Key_0, "0"}, {Qt::Key_Minus, "-"}, {Qt::Key_Equal, "="}};

// The white keys from C to B, as semitones above C.
const std::vector<int> kWhiteSteps = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kWhiteStepsLow = {0, 2, 4, 5, 7};
// For a row lying above a row of white keys. -1 stands where the piano has no black key, and
// TranslateKey refuses it: over Z X C, the keys A S D give nothing, 1 and 3.
const std::vector<int> kBlackSteps = {-1, 1, 3, -1, 6, 8, 10};

// Each row is all white keys, and the right-hand rest of a row starts the next octave, so some
// notes have two keys: at octave 5, comma and A both play 48, K and Q both 60. The rows are copied
// in, so they must be defined above.
const std::vector<KeyRow> kDefaultRows = {
    {kBottomRow, -2, kWhiteSteps}, {kBottomPunctuation, -1, kWhiteStepsLow}, {kHomeRow, -1, kWhiteSteps},
    {kHomeRest, 0, kWhiteStepsLow}, {kTopRow, 0, kWhiteSteps},           {kTopRest, 1, kWhiteStepsLow},
    {kDigitRow, 1, kWhiteSteps},    {kDigitRest, 2, kWhiteStepsLow},
};

// Two pianos, each with white keys below and black keys above: Z and A rows, then Q and digit rows
// an octave higher. At octave 5, Z plays 48, S 49, Q 60 and the digit 2 plays 61.
const std::vector<KeyRow> kTwoRowRows = {
    {kBottomRow, -1, kWhiteSteps}, {kBottomPunctuation, 0, kWhiteStepsLow}, {kHomeRow, -1, kBlackSteps},
    {kHomeRest, 0, kBlackSteps},   {kTopRow, 0, kWhiteSteps},               {kTopRest, 1, kWhiteStepsLow},
    {kDigitRow, 0, kBlackSteps},   {kDigitRest, 1, kBlackSteps},
};

const std::vector<KeyRow> kNotebookRows = {
    {kBottomRow, -2, kWhiteSteps},
    {kBottomPunctuation, -1, {7, 9, 11}},
    {kHomeRow, -1, kWhiteSteps},
    {{{Qt::Key_K, "K"}, {Qt::Key_L, "L"}, {Qt::Key_Semicolon, ";"}}, 0, {0, 2, 4}},
    {{{Qt::Key_Apostrophe, "'"}}, -1, {5}},
    {kTopRow, 0, kWhiteSteps},
    {{{Qt::Key_I, "I"}, {Qt::Key_O, "O"}, {Qt::Key_P, "P"}}, 0, {5, 7, 9}},
    {{{Qt::Key_BracketLeft, "["}, {Qt::Key_BracketRight, "]"}}, -1, {4, 2}},
    {kDigitRow, 1, kWhiteSteps},
    {{{Qt::Key_8, "8"}}, 0, {11}},
    {{{Qt::Key_9, "9"}, {Qt::Key_0, "0"}, {Qt::Key_Minus, "-"}}, 1, {0, 2, 4}},
    {{{Qt::Key_Equal, "="}}, -1, {0}},
};

// The same in every layout.
const std::vector<KeyRow> kNavigationRows = {
    {{{Qt::Key_Left, "Left"}, {Qt::Key_Down, "Down"}, {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"}},
     -1,
     {0, 2, 4, 5}},
    {{{Qt::Key_0 | kPad, "Num 0"},
      {Qt::Key_Period | kPad, "Num ."},
      {Qt::Key_Enter | kPad, "Num Enter"},
      {Qt::Key_Return, "Num Enter"}},
     -1,
     {7, 9, 11, 11}},
    {{{Qt::Key_1 | kPad, "Num 1"},
      {Qt::Key_2 | kPad, "Num 2"},
      {Qt::Key_3 | kPad, "Num 3"},
      {Qt::Key_4 | kPad, "Num 4"},
      {Qt::Key_5 | kPad, "Num 5"},
      {Qt::Key_6 | kPad, "Num 6"},
      {Qt::Key_7 | kPad, "Num 7"}},
     0,
     kWhiteSteps},
    {{{Qt::Key_8 | kPad, "Num 8"},
      {Qt::Key_9 | kPad, "Num 9"},
      {Qt::Key_Plus | kPad, "Num +"},
      {Qt::Key_NumLock, "Num Lock"},
      {Qt::Key_Slash | kPad, "Num /"},
      {Qt::Key_Asterisk | kPad, "Num *"},
      {Qt::Key_Minus | kPad, "Num -"}},
     1,
     kWhiteSteps},
    {{{Qt::Key_Delete, "Delete"},
      {Qt::Key_End, "End"},
      {Qt::Key_PageDown, "Page Down"},
      {Qt::Key_Insert, "Insert"},
      {Qt::Key_Home, "Home"},
      {Qt::Key_PageUp, "Page Up"}},
     2,
     {0, 2, 4, 5, 7, 9}},
};

void AddRows(PianoKeyMap& map, const std::vector<KeyRow>& rows) {
    for (const KeyRow& row : rows) {
        // Advances once per key even if try_emplace finds the key already mapped, because its
        // argument is built first. The remaining keys therefore keep their own semitones.
        auto semitone = row.semitones.begin();
        for (const KeyName& key : row.keys)
            map.try_emplace(key.key, PianoKeyMapEntry{*semitone++, row.octave, QString::fromLatin1(key.name)});
    }
}

} // namespace

PianoKeyMap MakePianoKeyMap(PianoKeyLayout layout) {
    PianoKeyMap map;
    switch (layout) {
    case PianoKeyLayout::kDefault:
        AddRows(map, kDefaultRows);
        break;
    case PianoKeyLayout::kTwoRow:
        AddRows(map, kTwoRowRows);
        break;
    case PianoKeyLayout::kNotebook:
        AddRows(map, kNotebookRows);
        break;
    }
    // Added last, and try_emplace keeps existing entries, so a layout that maps one of these keys
    // itself would win.
    AddRows(map, kNavigationRows);
    return map;
}
