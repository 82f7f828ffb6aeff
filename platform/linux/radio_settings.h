// How often the radio layer repeats a ring while a call rings. Configured by
// the environment variable VANTOREL_RING_INTERVAL_MS, else by RingIntervalMs
// in the group [Daemon] of the key file settings.ini, else 3000 ms.
#pragma once

#include <cstdint>

namespace linux_radio {

constexpr uint32_t kDefaultRingIntervalMs = 3000;
// Shorter intervals would flood the engine; longer ones hide the rings.
constexpr uint32_t kMinRingIntervalMs = 100;
constexpr uint32_t kMaxRingIntervalMs = 60000;

uint32_t ringIntervalMs();

// The daemon sets how the radio layer rings at each load of its
// configuration: the time between two rings and the reply settings' "Rings
// number". Takes effect from the next ring. Loop thread.
void setRingPlan(uint32_t intervalMs, int ringsBeforeReply);

}  // namespace linux_radio
