// The per-user autostart entry: a value in the current user's Run key that
// starts the program hidden with the engine running.
#pragma once

// Writes (on) or deletes (off) the value. Registry failures are silent:
// the check box keeps the state the user gave it.
void SetAutostart(bool on);
// True when the Run key opens for reading and holds the value.
bool AutostartEnabled();
