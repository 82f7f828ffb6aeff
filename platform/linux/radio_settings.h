// How often the radio layer repeats a ring while a call rings: the
// environment variable VANTOREL_RING_INTERVAL_MS when set to a value in
// range, else RingIntervalMs of the group [Daemon] of settings.ini, which
// the daemon reads, else 3000 ms.
#pragma once

#include <cstdint>

namespace linux_radio {

constexpr uint32_t kDefaultRingIntervalMs = 3000;
// Shorter intervals would flood the engine; longer ones hide the rings.
constexpr uint32_t kMinRingIntervalMs = 100;
constexpr uint32_t kMaxRingIntervalMs = 60000;

// The environment's interval, else `configured` (the key file's or the
// default).
uint32_t ringIntervalMs(uint32_t configured);

// The daemon sets how the radio layer rings at each load of its
// configuration: the time between two rings and the reply settings' "Rings
// number". Takes effect from the next ring. Loop thread.
void setRingPlan(uint32_t intervalMs, int ringsBeforeReply);

// `changed` runs with the number of modems whose calls are watched, now and
// whenever it changes: the daemon tells the settings app. Loop thread.
void followWatchedModems(void (*changed)(int modems));

}  // namespace linux_radio
