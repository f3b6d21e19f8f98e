/*
 * Builds a tree of mixer groups from a JSON list of paths. Decoding checks the groups in list
 * order against the paths accepted so far, so a parent has to come before its children; the
 * mixer's constructor relies on that same order to link them. Errors gather in the read context,
 * and a mixer is made only when there are none. Links run from child to parent, so the shared
 * pointers form no cycle.
 */
#include "engine/content/audio_mixer.h"

#include <cmath>
#include <set>

#include "engine/content/asset_json.h"
#include "engine/content/field_codec.h"

namespace engine {

namespace {
std::string last_part(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// The base is initialised before path_, so the name is cut from `path` before the string is moved
// away.
AudioMixerGroup::AudioMixerGroup(std::string path, float volume_db)
    : Asset(last_part(path)), volume(volume_db), path_(std::move(path)) {}

AudioMixer::AudioMixer(std::string name, std::vector<std::shared_ptr<AudioMixerGroup>> groups)
    : Asset(std::move(name)), groups_(std::move(groups)) {
  // Parents are listed before their children.
  for (size_t i = 0; i < groups_.size(); ++i) {
    const std::string& path = groups_[i]->groupPath();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) continue;
    // Only earlier groups are searched: "Master/Music" is linked to the one whose path is
    // "Master". A group without such a match keeps a null parent.
    for (size_t j = 0; j < i; ++j) {
      if (groups_[j]->groupPath() == std::string_view(path).substr(0, slash)) groups_[i]->set_parent(groups_[j]);
    }
  }
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  for (const auto& g : groups_) {
    const std::string& p = g->groupPath();
    // The test for "/" makes whole names match: "Master/Mu" does not find "Master/Music", while
    // "Master/Music" also finds "Master/Music/Loops".
    if (subPath.empty() || p == subPath ||
        (p.size() > subPath.size() && p.starts_with(subPath) && p[subPath.size()] == '/')) {
      out.push_back(g);
    }
  }
  return out;
}

// FindMatchingGroups hands out these same objects, so whoever still holds one sees it destroyed
// too.
void AudioMixer::Destroy() {
  for (const auto& g : groups_) g->Destroy();
  Asset::Destroy();
}

namespace {

struct GroupEntry {
  std::string path;
  float volume = 0;
  static const FieldTable<GroupEntry>& JsonFields() {
    static const auto table = [] {
      FieldTable<GroupEntry> t;
      t.field("path", &GroupEntry::path).field("volume", &GroupEntry::volume);
      return t;
    }();
    return table;
  }
};

bool plain_path(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  return path.find("//") == std::string::npos;
}

}  // namespace

DecodedAsset decode_audio_mixer(std::string name, std::string_view bytes, const std::string& source) {
  std::string error;
  auto json = parse_asset_json(bytes, "audio mixer", &error);
  if (!json) return {nullptr, error};
  ReadContext ctx(source);
  auto groups_json = json->find("groups");
  if (groups_json == json->end() || !groups_json->is_array() || groups_json->empty()) {
    return {nullptr, "an audio mixer needs \"groups\": an array of group paths, the root group first"};
  }
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (it.key() != "groups") {
      FieldScope at(ctx, it.key());
      ctx.warning("no such field (fields: groups)");
    }
  }
  std::vector<std::shared_ptr<AudioMixerGroup>> groups;
  std::set<std::string> paths;
  for (size_t i = 0; i < groups_json->size(); ++i) {
    const Json& g = (*groups_json)[i];
    FieldScope at(ctx, "groups[" + std::to_string(i) + "]");
    GroupEntry e;
    if (g.is_string()) {
      e.path = g.get<std::string>();
    } else if (g.is_object()) {
      const int before = ctx.error_count();
      GroupEntry::JsonFields().read(g, e, ctx);
      // Errors are counted over the whole file, so only a rise during this read means that this
      // group failed.
      if (ctx.error_count() > before) continue;
    } else {
      ctx.error("a group is its path (\"Master/Music\") or {\"path\", \"volume\"}, " + detail::got(g));
      continue;
    }
    if (!plain_path(e.path) || !std::isfinite(e.volume)) {
      ctx.error("a group needs a path of names joined by \"/\" and a finite volume");
      continue;
    }
    const size_t slash = e.path.find_last_of('/');
    if (i == 0) {
      if (slash != std::string::npos) {
        ctx.error("the first group is the root, a single name (\"Master\")");
        continue;
      }
    } else if (slash == std::string::npos || !paths.count(e.path.substr(0, slash))) {
      // A rejected group never enters `paths`, so its children are reported here as well. A second
      // root also ends up here, since it has no parent.
      ctx.error("the group '" + e.path + "' needs its parent listed before it");
      continue;
    }
    // The insert both records the path for later children and tells whether it was new.
    if (!paths.insert(e.path).second) {
      ctx.error("the group '" + e.path + "' is listed twice");
      continue;
    }
    groups.push_back(std::make_shared<AudioMixerGroup>(e.path, e.volume));
  }
  // Bad groups were skipped rather than ending the loop, so one load reports the problems of all
  // groups.
  if (ctx.error_count() > 0) return {nullptr, "not a valid audio mixer"};
  return {std::make_shared<AudioMixer>(std::move(name), std::move(groups)), {}};
}

}  // namespace engine
