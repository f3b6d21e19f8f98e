// The enumerations of the game configuration, shared with the scripts: build type, asset load
// mode, hot-fix source, device and SDK platform, and the game's languages. Each has its value
// names for configuration files and scripts.
#pragma once

#include <cstdint>

#include "engine/base/enum_names.h"

enum class E_BuildType : int32_t { Release = 0, Debug = 1 };
enum class E_AssetLoadMode : int32_t {
  LocalResources = 0,  // plain files of the project folder
  AssetBundle = 1,     // packaged asset bundles
};
enum class E_HotFixSource : int32_t { Local = 0, Remote = 1 };
enum class E_DevicePlatform : int32_t { pc = 0, android = 1, ios = 2 };
enum class E_SdkPlatform : int32_t { None = 0, Google = 1 };

// The game's languages; each name is also the name of that language's table in the language
// database.
enum class ZORVLanguage : int32_t {
  NONE = 0,
  en_US = 1,
  zh_CN = 2,
  zh_TW = 3,
  ru_RU = 4,
  ko_KR = 5,
  ja_JP = 6,
  ar = 7,
  tr_TR = 8,
  de_DE = 9,
  fr = 10,
  ca_ES = 11,
  pt_PT = 12,
  it_IT = 13,
  VN = 14,
};

template <>
struct engine::EnumNames<E_BuildType> {
  static constexpr EnumName<E_BuildType> values[] = {{"Release", E_BuildType::Release}, {"Debug", E_BuildType::Debug}};
};
template <>
struct engine::EnumNames<E_AssetLoadMode> {
  static constexpr EnumName<E_AssetLoadMode> values[] = {{"LocalResources", E_AssetLoadMode::LocalResources},
                                                         {"AssetBundle", E_AssetLoadMode::AssetBundle}};
};
template <>
struct engine::EnumNames<E_HotFixSource> {
  static constexpr EnumName<E_HotFixSource> values[] = {{"Local", E_HotFixSource::Local},
                                                        {"Remote", E_HotFixSource::Remote}};
};
template <>
struct engine::EnumNames<E_DevicePlatform> {
  static constexpr EnumName<E_DevicePlatform> values[] = {
      {"pc", E_DevicePlatform::pc}, {"android", E_DevicePlatform::android}, {"ios", E_DevicePlatform::ios}};
};
template <>
struct engine::EnumNames<E_SdkPlatform> {
  static constexpr EnumName<E_SdkPlatform> values[] = {{"None", E_SdkPlatform::None},
                                                       {"Google", E_SdkPlatform::Google}};
};
template <>
struct engine::EnumNames<ZORVLanguage> {
  static constexpr EnumName<ZORVLanguage> values[] = {
      {"NONE", ZORVLanguage::NONE},   {"en_US", ZORVLanguage::en_US}, {"zh_CN", ZORVLanguage::zh_CN},
      {"zh_TW", ZORVLanguage::zh_TW}, {"ru_RU", ZORVLanguage::ru_RU}, {"ko_KR", ZORVLanguage::ko_KR},
      {"ja_JP", ZORVLanguage::ja_JP}, {"ar", ZORVLanguage::ar},       {"tr_TR", ZORVLanguage::tr_TR},
      {"de_DE", ZORVLanguage::de_DE}, {"fr", ZORVLanguage::fr},       {"ca_ES", ZORVLanguage::ca_ES},
      {"pt_PT", ZORVLanguage::pt_PT}, {"it_IT", ZORVLanguage::it_IT}, {"VN", ZORVLanguage::VN},
  };
};
