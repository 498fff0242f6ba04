#include "symbols/NoteRows.h"

namespace note_rows {

int NoteRowBase::GetStep() const {
    // Each step answers to its digit and to its letter name; a rest to "0" and "O".
    static constexpr std::array<std::pair<char, char>, 8> kNames = {
        {{'0', 'O'}, {'1', 'C'}, {'2', 'D'}, {'3', 'E'}, {'4', 'F'}, {'5', 'G'}, {'6', 'A'}, {'7', 'B'}}};
    if (text.size() != 1)
        return -1;
    const QChar c = text.front().toUpper();
    for (std::size_t step = 0; step < kNames.size(); ++step) {
        if (c == QLatin1Char(kNames[step].first) || c == QLatin1Char(kNames[step].second))
            return static_cast<int>(step);
    }
    return -1;
}

} // namespace note_rows
