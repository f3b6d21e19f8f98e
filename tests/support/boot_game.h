// A game package made for a test the way a real one is made: the test writes a source tree
// (bundles/, LuaScripts/, Resources/, Scenes/) and packs it with the pack tool into a package
// folder; both, and a writable data folder, are removed at the end of the test. HostRuntime then
// readies an engine instance on the package as kel run does, and puts the host's process-wide
// state back afterwards.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "support/temp_package.h"

namespace kel::test {

class BootGame {
 public:
  // Writes a file of the source tree.
  void write(std::string_view relative, std::string_view bytes) const { source_.write(relative, bytes); }
  void remove(std::string_view relative) const { source_.remove(relative); }
  // Packs the source into package(); throws kel::pack::PackError on a bad source.
  void pack() const;

  const std::string& source() const { return source_.path(); }
  const std::string& package() const { return package_.path(); }
  const std::string& data() const { return data_.path(); }
  const TempPackage& package_files() const { return package_; }
  const TempPackage& data_files() const { return data_; }

 private:
  TempPackage source_;
  TempPackage package_;
  TempPackage data_;
};

// An engine instance on a packed game, with every host component type registered and the module
// texts read from the bundles.
class HostRuntime {
 public:
  explicit HostRuntime(const BootGame& game);
  ~HostRuntime();
  HostRuntime(const HostRuntime&) = delete;
  HostRuntime& operator=(const HostRuntime&) = delete;

  engine::Runtime& rt() { return rt_; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt_.step(1.0 / 30);
  }

  // Puts the host's process-wide state (loaders, bundles, version table, panels, interpreter,
  // configuration, paths) back as at process start.
  static void ResetHostState();

 private:
  engine::ManualClock clock_;
  engine::Runtime rt_{clock_};
};

}  // namespace kel::test
