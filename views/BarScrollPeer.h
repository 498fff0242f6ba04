#pragma once

// A view that scrolls in bars together with another one: when the user
// scrolls one of the two, it tells the other, which shows the same first bar
// without telling back, so each scroll moves the pair exactly once.
// User-interface thread only.
class CBarScrollPeer {
public:
    virtual ~CBarScrollPeer() = default;
    // The other view scrolled to the bar (already the bar grid's origin).
    virtual void FollowBarScroll(int bar) = 0;
};
