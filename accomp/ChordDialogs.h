#pragma once

// The chord and drum pattern windows as the score views reach them on a cursor
// move: the accompaniment engine provides it.
class CChordDialogs {
public:
    virtual ~CChordDialogs() = default;
    // An open selection dialog goes to the cursor's bar and beat; 1 when one did.
    virtual int SyncSelectDialogs() = 0;
    virtual void RefreshDefineDialogs() = 0;
};
