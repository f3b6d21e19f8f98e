// Where the language database lies in the local-resources layout: the data folder, then
// AssetPath, then AssetObjName + ".txt".
#pragma once

class LanguageAsset {
 public:
  static constexpr const char* AssetObjName = "language";
  static constexpr const char* AssetPath = "PackResources/RefData/b_language/";
};
