#pragma once
// Which keys are down, so that a held key is one press whatever the platform
// flags. Qt's xcb back end marks a key-down as a repeat only when it finds the
// matching key-down already queued behind the key-up; under load it misses, and
// a held key arrives as unflagged key-up, key-down pairs with equal server times.
// So a key-down is also a repeat while the same key is down, or when it carries
// the time of that key's last key-up. Owned by the window; event thread only.
#include <QHash>
#include <QtGlobal>

class HeldKeys final {
public:
    // Notes a key-down and answers whether it repeats a press still held.
    bool press(int key, quint64 timestamp, bool flaggedRepeat);
    // Notes a key-up; a release that Qt flags as a repeat leaves the key down.
    void release(int key, quint64 timestamp, bool flaggedRepeat);
    // The window lost the keyboard: releases it will never hear of.
    void clear() { keys_.clear(); }

private:
    struct State {
        bool down = false;
        // 0 when unknown: events made by hand carry no time.
        quint64 lastReleaseAt = 0;
    };
    QHash<int, State> keys_;
};
