/*
 * Queues every entry in a libzip handle in map order, then lets zip_close compress and write them
 * all. A failure at any step throws with the archive's path, and once the handle exists it is
 * discarded first.
 */
#include "pack/zip_writer.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

namespace kel::pack {

namespace {
constexpr time_t kFixedTime = 315532800;  // 1980-01-01 00:00:00 UTC, the earliest a zip can hold

std::string zip_error_text(zip_t* z) { return zip_strerror(z); }
}  // namespace

void write_zip(const std::string& path, const Entries& entries) {
  std::remove(path.c_str());
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    // With no handle to query, the code is turned into text through a temporary zip_error_t,
    // copied before it is released.
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string text = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw std::runtime_error("cannot create '" + path + "': " + text);
  }
  auto fail = [&](const std::string& what) {
    // Build the text first, as zip_discard frees the handle that holds the error.
    std::string text = what + " in '" + path + "': " + zip_error_text(z);
    zip_discard(z);
    throw std::runtime_error(text);
  };
  for (const auto& [name, bytes] : entries) {
    // The buffers outlive zip_close, which is when libzip reads them.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src) fail("cannot add '" + name + "'");
    zip_int64_t index = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // The archive owns src only after a successful add.
    if (index < 0) {
      zip_source_free(src);
      fail("cannot add '" + name + "'");
    }
    auto i = static_cast<zip_uint64_t>(index);
    // The Unix mode sits in the upper 16 bits: 0100644 is a regular file, rw-r--r--.
    if (zip_set_file_compression(z, i, ZIP_CM_DEFLATE, 9) < 0 || zip_file_set_mtime(z, i, kFixedTime, 0) < 0 ||
        zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) < 0) {
      fail("cannot set attributes of '" + name + "'");
    }
  }
  // A failed zip_close leaves z open, so fail can still read and discard it.
  if (zip_close(z) < 0) fail("cannot write");
}

}  // namespace kel::pack
