#pragma once

// The rule by which a view follows playback on only every N-th tick message:
// while the count is below N a message only counts; the message that reaches N
// acts and the count starts again. A count starting at 0 makes message N + 1 the
// first to act, then every N-th; with N of 0 or less every message acts.
// User-interface thread only.
class CTickDivider {
public:
    explicit CTickDivider(int count = 0) : m_count(count) {}

    // Counts one message against N; true when this one acts. The count is then
    // 0 until the action ends (Resume).
    bool Count(int n) {
        if (m_count < n) {
            ++m_count;
            return false;
        }
        m_count = 0;
        return true;
    }
    // The action is over and playback goes on: the message that acted counts as
    // the first of the next N. An action that ended playback leaves the count at
    // 0, so that N more messages pass before the next one acts.
    void Resume() { m_count = 1; }

private:
    int m_count;
};
