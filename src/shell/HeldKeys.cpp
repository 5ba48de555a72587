/*
 * Keeps a small state per key, written by both calls and read by press() to recognise repeats.
 */
#include "shell/HeldKeys.h"

bool HeldKeys::press(int key, quint64 timestamp, bool flaggedRepeat) {
    State& s = keys_[key];
    // Key-up at 500, key-down at 500: a repeat.
    const bool sameMomentAsRelease = timestamp != 0 && timestamp == s.lastReleaseAt;
    const bool repeat = flaggedRepeat || s.down || sameMomentAsRelease;
    s.down = true;
    return repeat;
}

void HeldKeys::release(int key, quint64 timestamp, bool flaggedRepeat) {
    if (flaggedRepeat) return;
    State& s = keys_[key];
    s.down = false;
    s.lastReleaseAt = timestamp;
}
