// The fixed folders of the development layout and of the device's writable storage. The
// package-relative ones are fixed at first use from the engine's data path; the writable ones
// are set by Init() from the persistent-data path.
#pragma once

#include <string>

class PathConfig {
 public:
  // The engine's data folder + "/PackResources/".
  static const std::string& PackResources();
  // The project folder's "Assets/PackResources/": the package's, so that a run started from any
  // working directory finds the development layout's entry modules.
  static const std::string& ProjectAssetPkgRes();
  // The engine's data folder + "/LuaScripts/".
  static const std::string& LuaFilePath_Editor();
  // The persistent-data folder + "/"; empty until Init().
  static const std::string& ExternalStorePath();
  // ExternalStorePath() + "Lua/"; empty until Init().
  static const std::string& LuaFilePath_Release();

  // Sets ExternalStorePath and LuaFilePath_Release from the current engine's persistent-data path.
  static void Init();

  // Tests only: forgets every path, so the next use fixes them again.
  static void ResetForTests();

 private:
  struct Paths;
  static Paths& paths();
};
