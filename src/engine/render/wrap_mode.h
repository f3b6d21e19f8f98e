// How an animation clip behaves past its end, with the engine's numbers (files and scripts use
// them): Once stops, Loop starts over, PingPong goes back, ClampForever holds the last frame.
#pragma once

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

}  // namespace engine
