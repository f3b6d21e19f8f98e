// Plays one motion on a glyph grid: the clip being played, the frame on show, frame delays in
// milliseconds, looping or holding the last frame, frame events and clip-end notifications, and two
// effects that need no art: the hit shake with its blinking, and the fake attack (a short bob for
// motions without an "Atk" clip). A plain object: its renderer calls Update() once per engine frame
// and Renderer() once per drawn frame. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ascii/ascii_grid.h"
#include "ascii/decoded_frames.h"
#include "ascii/e_event_type.h"
#include "ascii/listener.h"
#include "ascii/motion_pro_helper.h"

class ASCIIMotionController {
 public:
  using MotionEndListener = kel::ascii::Listener<void()>;
  using EventListener = kel::ascii::Listener<void(E_EventType type, int32_t value)>;

  // Loads the motion named `name` (MotionProHelper::Load; nothing plays when it fails) and starts
  // both listener lists afresh. The current clip, frame, position, flags and Loop stay.
  void Init(std::string_view name);
  // The same with a motion loaded elsewhere (a file given on the command line, a test's bytes).
  void Init(std::string_view name, MotionProRef motion);

  // Plays clip `index` from its first frame; an index outside the motion's clips changes nothing.
  void PlayWithIndex(int32_t index);
  // Plays the first clip named exactly `name`. Without such a clip, "Atk" starts a fake attack and
  // any other name changes nothing. Nothing happens when no motion is loaded.
  void PlayWithName(std::string_view name);
  // Starts a hit shake (five engine frames of sideways shaking, blinking).
  void Hited();

  void SetPosition(int32_t x, int32_t y) {
    m_X = x;
    m_Y = y;
  }
  void SetX(int32_t x) { m_X = x; }
  void SetY(int32_t y) { m_Y = y; }
  int32_t GetX() const { return m_X; }
  int32_t GetY() const { return m_Y; }

  bool Loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  const std::string& resName() const { return m_ResName; }

  // Each list holds a listener once; adding it again, or removing one it does not hold, does
  // nothing.
  void AddMotionEndListener(const MotionEndListener& listener);
  void RemoveMotionEndListener(const MotionEndListener& listener);
  void AddEventListener(const EventListener& listener);
  void RemoveEventListener(const EventListener& listener);
  void RemoveAllListeners();

  // Drops the motion, the clip, the frame on show and every listener. Position, flags, frame
  // index, name and Loop stay; Init may load a motion again.
  void Dispose();

  // Advances by one engine frame; listeners run inside it.
  void Update();
  // Writes the frame on show into `grid`, which has `sizeX` columns and `sizeY` rows; cells outside
  // it are left out.
  void Renderer(kel::ascii::ASCIIGrid& grid, int32_t sizeX, int32_t sizeY) const;

  // For tests, tools and the bindings.
  const MotionProRef& motion() const { return m_MotionPro; }
  const ClipProRef& currentClip() const { return m_CurrectClip; }
  const FrameProRef& currentFrame() const { return m_CurrentFrame; }
  int32_t frameIndex() const { return m_FrameIdx; }
  bool hitting() const { return m_Hitting; }
  bool fakeAttacking() const { return m_DoFakeAtk; }
  size_t motionEndListenerCount() const { return m_ClipEndListeners.size(); }
  size_t eventListenerCount() const { return m_EventListeners.size(); }

  // Game time in seconds (the engine's, at frame start); 0 without an engine instance.
  static double Now();

 private:
  void StartClip(const kelgame::configs::ClipPro* clip);
  void NotifyClipEnd();
  // Fires the frame's event, if it has one; newestFirst picks the order of the listeners.
  void FireFrameEvent(const kelgame::configs::FramePro& frame, bool newestFirst);
  bool DelayElapsed(const kelgame::configs::FramePro& frame, double now) const;

  MotionProRef m_MotionPro;
  ClipProRef m_CurrectClip;
  FrameProRef m_CurrentFrame;
  // The frames drawn lately, decoded (drawing them is what every frame does).
  mutable kel::ascii::DecodedFrames m_Decoded;
  std::vector<MotionEndListener> m_ClipEndListeners;
  std::vector<EventListener> m_EventListeners;
  bool m_Hitting = false;
  bool m_DoFakeAtk = false;
  int32_t m_X = 0;
  int32_t m_Y = 0;
  uint8_t m_HitDisplayStep = 0;
  uint8_t m_FakeAtkStep = 0;
  int32_t m_FrameIdx = 0;
  double m_LastFrameTime = 0;
  std::string m_ResName;
  bool m_Loop = false;
  // Counts play requests, so bookkeeping after a notification can tell that a listener started
  // something new meanwhile.
  uint32_t m_PlayCount = 0;
  uint32_t m_FakeAtkCount = 0;
  // Frames whose event text was reported as unusable (each is reported once).
  std::vector<const kelgame::configs::FramePro*> m_BadEventFrames;
};
