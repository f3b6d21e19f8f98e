// Timed input for runs without a person at the keys (kel run --input FILE). One event per line,
// "frame N WHAT [ARGS]"; blank lines and lines starting with '#' are skipped. Frame 1 is the first
// frame; an event is seen by the input of the frame it names.
//
//   frame 3 key F2            press and release a key (F1..F12, Escape, Return, Space, Tab,
//                             Backspace, Delete, Up, Down, Left, Right, Home, End, PageUp,
//                             PageDown, Insert, a..z, 0..9)
//   frame 3 keydown Escape    only press it; "keyup NAME" releases it
//   frame 5 click 10 4        move the pointer to column 10, row 4 (from 0; row 0 is the top line)
//                             and press and release the left button there
//   frame 5 click 10 4 right  the same with the right (or middle) button
//   frame 6 move 12 4         move the pointer; "down COL ROW [BUTTON]" and "up COL ROW [BUTTON]"
//                             press or release a button there
//   frame 8 scroll 12 4 -1    turn the wheel at a cell: positive scrolls up, negative down
//   frame 9 text hello        type the rest of the line (UTF-8)
//   frame 60 quit             ask the application to quit at the end of that frame
//
// Steps that follow what the game logs rather than frame numbers (for runs against real servers,
// whose answers take real time). They run in the order written, one after another:
//   wait "Online: online"     wait until a log line containing the text is written (after the
//                             step before was done); at most 900 frames, else the run fails
//   wait "Online: online" 300 the same with a limit of 300 frames
//   after 2 key Return        an event (any of the above) 2 frames after the step before
//   after 0 text demo         ... in the same frame the step before was done
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/frontend.h"
#include "engine/object/input.h"
#include "frontend/cell_coordinates.h"

namespace kel::frontend {

struct ScriptedEvent {
  enum class Kind { Key, KeyDown, KeyUp, Click, Move, Down, Up, Scroll, Text, Quit, Wait };
  int64_t frame = 0;  // a "frame" line's frame; for a step, the frames after the step before (or a wait's limit)
  bool step = false;  // a "wait" or "after" line
  Kind kind = Kind::Key;
  engine::KeyCode key = engine::KeyCode::None;
  int column = 0, row = 0;
  int button = 0;
  float amount = 0;
  std::u32string text;
  std::string wait_for;  // a wait's log text
  int line = 0;          // where the event is written
};

class InputScript {
 public:
  // Parses the text of a script; nothing, with `error` as "LINE: what is wrong", when a line is bad.
  static std::optional<InputScript> parse(std::string_view text, std::string& error);
  // Reads and parses a file; `error` names the file and line.
  static std::optional<InputScript> load(const std::string& path, std::string& error);

  // "frame" events in frame order (lines of the same frame in the order written).
  const std::vector<ScriptedEvent>& events() const { return events_; }
  // "wait" and "after" steps, in the order written.
  const std::vector<ScriptedEvent>& steps() const { return steps_; }
  int64_t last_frame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<ScriptedEvent> events_;
  std::vector<ScriptedEvent> steps_;
};

// Feeds a script's events to the input of the frames they name, around another frontend that
// shows the frames and gives the screen size.
class ScriptedFrontend : public engine::Frontend {
 public:
  // Watches the engine's log for the script's waits while it lives.
  ScriptedFrontend(engine::Frontend& inner, InputScript script);
  ~ScriptedFrontend() override;
  ScriptedFrontend(const ScriptedFrontend&) = delete;
  ScriptedFrontend& operator=(const ScriptedFrontend&) = delete;

  engine::ScreenSize screen_size() const override { return inner_.screen_size(); }
  void poll_input(engine::Input& input) override;
  void present(engine::Runtime& runtime) override;
  int64_t frame() const { return frame_; }
  // Asks the application to quit at the end of frame `frame` (0: never).
  void set_last_frame(int64_t frame) { last_frame_ = frame; }
  // Why the script could not be played to its end (a wait that timed out); empty when it could.
  const std::string& failure() const { return failure_; }

 private:
  class WaitSink;
  void queue(const ScriptedEvent& e, engine::Input& input);
  void run_steps(engine::Input& input);

  engine::Frontend& inner_;
  InputScript script_;
  size_t next_ = 0;
  int64_t frame_ = 0;
  int64_t last_frame_ = 0;
  bool quit_ = false;
  size_t next_step_ = 0;
  int64_t step_anchor_ = 0;  // the frame the step before was done in
  std::shared_ptr<WaitSink> sink_;
  std::string failure_;
};

}  // namespace kel::frontend
