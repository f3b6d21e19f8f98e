#include "ascii/ascii_motion_controller.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/base/json.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace {

using kelgame::configs::ClipPro;
using kelgame::configs::FramePro;

// Game time accumulates frame by frame in binary fractions, so three frames of 1/30 s may come
// to a hair above or below 0.1 s. A frame counts as over its delay only when it is more than a
// microsecond over, which keeps exact fractions exact.
constexpr double kDelayAllowance = 1e-6;

// Shake and bob steps wrap at the ends of the int32 range instead of overflowing.
void Move(int32_t& at, int32_t by) { at = static_cast<int32_t>(static_cast<uint32_t>(at) + static_cast<uint32_t>(by)); }

}  // namespace

double ASCIIMotionController::Now() {
  const engine::Runtime* rt = engine::Runtime::current();
  return rt ? rt->time().time : 0.0;
}

void ASCIIMotionController::Init(std::string_view name) { Init(name, MotionProHelper::Load(name)); }

void ASCIIMotionController::Init(std::string_view name, MotionProRef motion) {
  m_ResName = std::string(name);
  m_Decoded.Clear();
  m_MotionPro = std::move(motion);
  m_ClipEndListeners.clear();
  m_EventListeners.clear();
  m_BadEventFrames.clear();
}

void ASCIIMotionController::StartClip(const ClipPro* clip) {
  m_CurrectClip = m_MotionPro.child(clip);
  m_FrameIdx = 0;
  m_LastFrameTime = Now();
  ++m_PlayCount;
}

void ASCIIMotionController::PlayWithIndex(int32_t index) {
  if (!m_MotionPro) return;
  const auto* clips = m_MotionPro->clips();
  if (!clips || index < 0 || static_cast<uint32_t>(index) >= clips->size()) return;
  StartClip(clips->Get(static_cast<uint32_t>(index)));
}

void ASCIIMotionController::PlayWithName(std::string_view name) {
  if (!m_MotionPro) return;
  if (const auto* clips = m_MotionPro->clips()) {
    for (const ClipPro* clip : *clips) {
      const auto* clip_name = clip->name();
      if (clip_name && clip_name->string_view() == name) {
        StartClip(clip);
        return;
      }
    }
  }
  if (name == "Atk") {
    m_DoFakeAtk = true;
    m_FakeAtkStep = 0;
    ++m_FakeAtkCount;
  }
}

void ASCIIMotionController::Hited() {
  m_Hitting = true;
  m_HitDisplayStep = 0;
}

void ASCIIMotionController::AddMotionEndListener(const MotionEndListener& listener) {
  if (std::find(m_ClipEndListeners.begin(), m_ClipEndListeners.end(), listener) == m_ClipEndListeners.end()) {
    m_ClipEndListeners.push_back(listener);
  }
}

void ASCIIMotionController::RemoveMotionEndListener(const MotionEndListener& listener) {
  auto it = std::find(m_ClipEndListeners.begin(), m_ClipEndListeners.end(), listener);
  if (it != m_ClipEndListeners.end()) m_ClipEndListeners.erase(it);
}

void ASCIIMotionController::AddEventListener(const EventListener& listener) {
  if (std::find(m_EventListeners.begin(), m_EventListeners.end(), listener) == m_EventListeners.end()) {
    m_EventListeners.push_back(listener);
  }
}

void ASCIIMotionController::RemoveEventListener(const EventListener& listener) {
  auto it = std::find(m_EventListeners.begin(), m_EventListeners.end(), listener);
  if (it != m_EventListeners.end()) m_EventListeners.erase(it);
}

void ASCIIMotionController::RemoveAllListeners() {
  m_ClipEndListeners.clear();
  m_EventListeners.clear();
}

void ASCIIMotionController::Dispose() {
  m_Decoded.Clear();
  m_MotionPro.reset();
  m_CurrectClip.reset();
  m_CurrentFrame.reset();
  RemoveAllListeners();
  m_BadEventFrames.clear();
}

void ASCIIMotionController::NotifyClipEnd() {
  // Newest first, reading the list anew at each index: a listener may remove itself or others.
  for (size_t i = m_ClipEndListeners.size(); i-- > 0;) {
    if (i >= m_ClipEndListeners.size()) continue;
    const MotionEndListener listener = m_ClipEndListeners[i];  // held while it runs
    listener();
  }
}

void ASCIIMotionController::FireFrameEvent(const FramePro& frame, bool newestFirst) {
  const auto* text = frame.frame_event();
  if (!text || text->size() == 0) return;
  const std::string_view json = text->string_view();
  const engine::Json event = engine::Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  std::optional<int32_t> action;
  if (event.is_object()) {
    auto it = event.find("action");
    if (it != event.end() && it->is_number_unsigned()) {
      const auto v = it->get<uint64_t>();
      if (std::in_range<int32_t>(v)) action = static_cast<int32_t>(v);
    } else if (it != event.end() && it->is_number_integer()) {
      const auto v = it->get<int64_t>();
      if (std::in_range<int32_t>(v)) action = static_cast<int32_t>(v);
    }
  }
  if (!action) {
    // Reported once per frame of the motion; the clip goes on as if the frame had no event.
    if (std::find(m_BadEventFrames.begin(), m_BadEventFrames.end(), &frame) == m_BadEventFrames.end()) {
      m_BadEventFrames.push_back(&frame);
      engine::log().warning(
          "ASCIIMotionController: motion '" + m_ResName +
          "': a frame event that is not a JSON object with an integer \"action\" is skipped: " + std::string(json));
    }
    return;
  }
  const auto type = static_cast<E_EventType>(*action);
  const int32_t amount = *action;
  if (newestFirst) {
    for (size_t i = m_EventListeners.size(); i-- > 0;) {
      if (i >= m_EventListeners.size()) continue;
      const EventListener listener = m_EventListeners[i];
      listener(type, amount);
    }
  } else {
    for (size_t i = 0; i < m_EventListeners.size(); ++i) {
      const EventListener listener = m_EventListeners[i];
      listener(type, amount);
    }
  }
}

bool ASCIIMotionController::DelayElapsed(const FramePro& frame, double now) const {
  return now - m_LastFrameTime > frame.delay() * 0.001 + kDelayAllowance;
}

void ASCIIMotionController::Update() {
  if (!m_CurrectClip && !m_DoFakeAtk) return;

  if (m_Hitting) {
    switch (m_HitDisplayStep) {
      case 0: Move(m_X, 2); break;
      case 1: Move(m_X, -4); break;
      case 2: Move(m_X, 4); break;
      case 3: Move(m_X, -2); break;
      case 4: m_Hitting = false; break;
      default: break;
    }
    ++m_HitDisplayStep;
  }

  if (m_DoFakeAtk) {
    bool restarted = false;
    switch (m_FakeAtkStep) {
      case 0: Move(m_Y, 1); break;
      case 1: Move(m_Y, -2); break;
      case 2: Move(m_Y, 2); break;
      case 3: Move(m_Y, -1); break;
      case 4: {
        const uint32_t before = m_FakeAtkCount;
        NotifyClipEnd();
        // A listener that started a new fake attack keeps it, from its first step.
        restarted = m_FakeAtkCount != before;
        if (!restarted) m_DoFakeAtk = false;
        break;
      }
      default: break;
    }
    if (!restarted) ++m_FakeAtkStep;
    return;
  }

  const ClipProRef clip = m_CurrectClip;  // held: a listener may play another clip or dispose
  if (!clip) return;
  const auto* frames = clip->frames();
  const int32_t count = frames ? static_cast<int32_t>(frames->size()) : 0;
  const double now = Now();

  if (count == 1) {
    const FramePro* frame = frames->Get(0);
    m_CurrentFrame.point_into(clip, frame);
    if (DelayElapsed(*frame, now)) {
      const uint32_t plays = m_PlayCount;
      FireFrameEvent(*frame, /*newestFirst=*/false);
      if (m_PlayCount != plays) return;  // a listener started another clip: it stands as started
      m_LastFrameTime = now;
      NotifyClipEnd();
    }
    return;
  }

  if (m_FrameIdx >= count || m_FrameIdx < 0) return;
  const FramePro* frame = frames->Get(static_cast<uint32_t>(m_FrameIdx));
  m_CurrentFrame.point_into(clip, frame);
  if (!DelayElapsed(*frame, now)) return;
  const uint32_t plays = m_PlayCount;
  FireFrameEvent(*frame, /*newestFirst=*/true);
  if (m_PlayCount != plays) return;  // a listener started another clip: it stands as started
  ++m_FrameIdx;
  m_LastFrameTime = now;
  if (m_FrameIdx > count - 1) {
    NotifyClipEnd();
    // A listener that started another clip keeps it at its first frame; otherwise the ended clip
    // loops or holds its last frame.
    if (m_PlayCount == plays) m_FrameIdx = m_Loop ? 0 : count - 1;
  }
}

void ASCIIMotionController::Renderer(kel::ascii::ASCIIGrid& grid, int32_t sizeX, int32_t sizeY) const {
  if (!m_CurrectClip || !m_CurrentFrame) return;
  if (m_Hitting && m_HitDisplayStep % 2 == 0) return;  // the blink of a hit
  const FramePro& frame = *m_CurrentFrame;
  const int64_t left = int64_t{m_X} - frame.pivot_x();
  const int64_t top = int64_t{m_Y} - frame.pivot_y();
  for (const kel::ascii::DecodedFrames::Element& e : m_Decoded.Of(m_CurrentFrame)) {
    const int64_t column = left + e.x;
    const int64_t row = top + e.y;
    if (row >= sizeY || column >= sizeX || row < 0 || column < 0) continue;
    if (e.coloured) {
      grid.PutCell(static_cast<int32_t>(column), static_cast<int32_t>(row), e.cell);
    } else {
      grid.SetGridGlyph(static_cast<int32_t>(column), static_cast<int32_t>(row), e.cell.glyph);
    }
  }
}
