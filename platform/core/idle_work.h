// Work a program does while the user reads its first window: small slices that
// the message loop runs one at a time, in the order given, when it has nothing
// else to do, so that the window system's pings and the user's input are
// answered between any two of them. A slice should take a few milliseconds at
// most. Slices an action needs (the hidden forms a launcher shows) are run at
// once, in order, by finishIdleWork() when the action comes before their turn;
// the others (the music, and what only gives a later action a head start by
// making ready what it would otherwise make itself) are left to their turn.
#pragma once

#include <functional>

namespace platform {

enum class IdleSlice {
    Needed,    // finishIdleWork() runs it
    Background // finishIdleWork() leaves it to its turn
};

// Queues a slice behind those already waiting.
void addIdleWork(std::function<void()> slice, IdleSlice kind = IdleSlice::Needed);

// Runs every needed slice still waiting, in their order, now.
void finishIdleWork();

// Whether any slice is still waiting.
bool idleWorkPending();

// Drops every slice still waiting (the program ends; tests start afresh).
void clearIdleWork();

} // namespace platform
