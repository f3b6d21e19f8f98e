/*
 * Turns a list of source files into one motion's art, in the order given, and stops at the first
 * file that fails. Each image becomes frames that take their delay, pivot and event from its
 * BuildSource, while art text is parsed whole and brings its own clips. A caller must look at the
 * error before the art, because clips gathered before a failure stay in the result.
 */
#include "motion/motion_build.h"

#include <fstream>
#include <sstream>

#include "engine/base/strings.h"
#include "motion/art_text.h"
#include "motion/xp_reader.h"

namespace kel::motion {

bool IsXpPath(const std::string& path) { return engine::ascii_iends_with(path, ".xp"); }

BuildResult BuildArt(const std::vector<BuildSource>& sources) {
  BuildResult result;
  // The clip the previous image added to, so that consecutive images of one clip share it.
  int last_image_clip = -1;
  for (const BuildSource& source : sources) {
    if (IsXpPath(source.path)) {
      XpImage image = ReadXp(source.path);
      if (!image.error.empty()) {
        result.error = source.path + ": " + image.error;
        return result;
      }
      if (!source.event.empty() && !IsUsableFrameEvent(source.event)) {
        result.error = source.path + ": the event is not a JSON object with an integer \"action\": " + source.event;
        return result;
      }
      std::vector<ArtFrame> frames;
      if (source.layersAsFrames) {
        frames = std::move(image.layers);
      } else {
        frames.push_back(MergeLayers(image.layers));
      }
      for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].delay = source.delay;
        frames[i].pivotX = source.pivotX;
        frames[i].pivotY = source.pivotY;
        // Layers played as frames share the delay and pivot, but the event goes to frame 0 alone.
        if (i == 0) frames[i].event = source.event;
      }
      // Images for Idle, Idle, Walk and Idle give three clips, Idle, Walk and Idle, since just the
      // latest image clip is compared.
      if (last_image_clip < 0 || result.art.clips[last_image_clip].name != source.clip) {
        result.art.clips.push_back(ArtClip{source.clip, {}});
        last_image_clip = static_cast<int>(result.art.clips.size()) - 1;
      }
      auto& into = result.art.clips[last_image_clip].frames;
      for (auto& f : frames) into.push_back(std::move(f));
      continue;
    }
    std::ifstream in(source.path, std::ios::binary);
    if (!in) {
      result.error = source.path + ": cannot open the file";
      return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ArtParse parsed = ParseArtText(text.str());
    if (parsed.error) {
      result.error = source.path + ":" + std::to_string(parsed.error->line) + ":" +
                     std::to_string(parsed.error->column) + ": " + parsed.error->message;
      return result;
    }
    for (auto& clip : parsed.art.clips) result.art.clips.push_back(std::move(clip));
    // An image after art text opens a new clip, even when the name matches an earlier one.
    last_image_clip = -1;
  }
  if (result.art.clips.empty()) result.error = "no clips in the sources";
  return result;
}

}  // namespace kel::motion
