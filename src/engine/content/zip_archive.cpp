#include "engine/content/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace engine {

struct ZipArchive::Impl {
  zip_t* zip = nullptr;
  std::vector<uint8_t> bytes;  // backing store of an in-memory archive
  mutable std::mutex mutex;    // libzip archives are not safe for concurrent reads
  ~Impl() {
    if (zip) zip_discard(zip);
  }
};

namespace {
void set(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
// libzip converts the archive's DOS times while it opens one, which reads the C library's time
// zone state; glibc locks that internally, but out of sight of ThreadSanitizer. Opening is rare
// and short, so one lock for all opens keeps background loads on several threads plainly safe.
std::mutex& open_mutex() {
  static std::mutex m;
  return m;
}
std::string code_text(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string t = zip_error_strerror(&e);
  zip_error_fini(&e);
  return t;
}
}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  const zip_int64_t n = zip_get_num_entries(impl_->zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(impl_->zip, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    std::string s(name);
    if (!s.empty() && s.back() == '/') continue;
    names_.push_back(std::move(s));
  }
}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string* error) {
  // libzip reads an empty file as an empty archive; an empty bundle file is a truncated one.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0) {
    set(error, "cannot open '" + path + "': the file is empty, not a zip archive");
    return nullptr;
  }
  int code = 0;
  zip_t* z = nullptr;
  {
    std::lock_guard lock(open_mutex());
    z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  }
  if (!z) {
    set(error, "cannot open '" + path + "': " + code_text(code));
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->zip = z;
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    set(error, "not a zip archive: no bytes");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &ze);
  if (!src) {
    set(error, zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_t* z = nullptr;
  {
    std::lock_guard lock(open_mutex());
    z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  }
  if (!z) {
    set(error, std::string("not a zip archive: ") + zip_error_strerror(&ze));
    zip_source_free(src);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  impl->zip = z;
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

bool ZipArchive::contains(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

template <class Buffer>
std::optional<Buffer> ZipArchive::read_entry(const std::string& name, std::string* error) const {
  std::lock_guard lock(impl_->mutex);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(impl_->zip, name.c_str(), 0, &st) != 0) {
    set(error, "no entry '" + name + "'");
    return std::nullopt;
  }
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntrySize) {
    set(error, "entry '" + name + "' is too large (" + std::to_string(st.size) + " bytes)");
    return std::nullopt;
  }
  zip_file_t* f = zip_fopen_index(impl_->zip, st.index, 0);
  if (!f) {
    set(error, "cannot read entry '" + name + "': " + zip_strerror(impl_->zip));
    return std::nullopt;
  }
  // The announced size is the file's word: allocate it whole only when it is modest, and grow
  // by blocks beyond, so a few damaged header bytes cannot make us allocate half a gigabyte.
  constexpr zip_uint64_t kWholeAtOnce = 16u << 20;
  Buffer out;
  zip_int64_t got = 0;
  if (st.size <= kWholeAtOnce) {
    out.resize(static_cast<size_t>(st.size));
    got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
  } else {
    while (got >= 0 && out.size() < st.size) {
      const size_t at = out.size();
      out.resize(static_cast<size_t>(std::min<zip_uint64_t>(st.size, at + kWholeAtOnce)));
      const zip_int64_t n = zip_fread(f, out.data() + at, out.size() - at);
      if (n <= 0) {
        out.resize(at);
        got = n < 0 ? n : static_cast<zip_int64_t>(at);
        break;
      }
      out.resize(at + static_cast<size_t>(n));
      got = static_cast<zip_int64_t>(out.size());
    }
  }
  // One more byte must not be there: an entry larger than announced is damaged.
  uint8_t extra;
  zip_int64_t more = got < 0 ? 0 : zip_fread(f, &extra, 1);
  std::string ferr = got < 0 || more < 0 ? zip_file_strerror(f) : "";
  zip_fclose(f);
  if (got != static_cast<zip_int64_t>(st.size) || more != 0) {
    set(error, "entry '" + name + "' is damaged" + (ferr.empty() ? "" : ": " + ferr));
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<uint8_t>> ZipArchive::read(const std::string& name, std::string* error) const {
  return read_entry<std::vector<uint8_t>>(name, error);
}

std::optional<std::string> ZipArchive::read_string(const std::string& name, std::string* error) const {
  return read_entry<std::string>(name, error);
}

}  // namespace engine
