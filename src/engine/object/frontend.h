// What the Runtime needs from a frontend (headless, terminal, window): the screen size, a way
// to show the frame, and the input events that arrived since the last frame.
#pragma once

namespace engine {

class Input;
class Runtime;

struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual ScreenSize screen_size() const = 0;
  // Queues the input events that arrived since the last call.
  virtual void poll_input(Input& input) = 0;
  // Shows the frame: called once per frame after the GUI pass.
  virtual void present(Runtime& runtime) = 0;
};

}  // namespace engine
