#pragma once

#include "shell/ScoreViewPeers.h"

class CScoreTools;

// The score views' keys, which the application state hands on: the key map
// chooses the action of the work mode, and the mode's tool carries it out.
// The frame installs it among the score views' peers.
// User-interface thread only.
class CScoreKeyDispatcher final : public CScoreKeyTarget {
public:
    explicit CScoreKeyDispatcher(const CScoreTools& tools) : m_tools(tools) {}

    int OnScoreKey(const ScoreKeyPress& press) override;

private:
    const CScoreTools& m_tools;
};
