// One entry of the asset version file: a listed file with its size, CRC and MD5 (all as text),
// and where the device holds it.
#pragma once

#include <cstdint>
#include <string>

namespace K4Engine {

enum class E_StoreLocaltion : int32_t {
  External = 0,        // the persistent-data directory
  StreamingAsset = 1,  // the application package
};

struct AssetVersion {
  std::string name;          // not used
  std::string relativePath;  // below the bundle root; also the bundle's name; the table's key
  std::string extension;
  std::string size;
  std::string crc;
  std::string md5;
  E_StoreLocaltion localtion = E_StoreLocaltion::StreamingAsset;
};

}  // namespace K4Engine
