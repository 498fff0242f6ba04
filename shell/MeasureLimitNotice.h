#pragma once

#include <QString>

class CMusicScore;

// What the user is told of a song whose content runs past the measure limit:
// the bars after the limit are neither shown nor printed, and the limit is set
// in the settings. The texts follow the interface's language.
class CMeasureLimitNotice {
public:
    explicit CMeasureLimitNotice(const CMusicScore& song);

    // Whether the song runs past its limit.
    bool IsNeeded() const { return m_songBars > m_limit; }
    // The notice; meaningful only when it is needed.
    QString Text() const;
    // The notice with the question whether to print the bars within the limit.
    QString PrintQuestion() const;

private:
    int m_songBars = 0;
    int m_limit = 0;
};
