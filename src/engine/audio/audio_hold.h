// A process-wide hold on the sound card, for the terminal's Ctrl-Z: its signal handler holds the
// output before the process stops and lets go when it continues. Both calls are lock-free and so
// safe inside a signal handler. While held, an open device gives the card silence and leaves
// what waits in its ring for later, so the sound neither loops nor jumps while stopped.
#pragma once

namespace engine {

void HoldAudioOutput(bool held) noexcept;
bool AudioOutputHeld() noexcept;
// Devices open now; a handler only waits for the card to take silence when one is.
int OpenAudioDevices() noexcept;

namespace detail {
void CountAudioDevice(int change) noexcept;
}

}  // namespace engine
