// The libsndfile functions the host calls, defined here and forwarded to libsndfile opened on
// first use (engine::LazyLibrary): a run that decodes no sound never loads libsndfile and its
// codec libraries (FLAC, Vorbis, Opus, Ogg, MPEG audio). Each function looks its target up once.
#include <sndfile.h>

#include "engine/base/lazy_library.h"

#ifndef KEL_SNDFILE_SONAME  // the build sets it (CMakeLists.txt); builds that do not get the usual name
#define KEL_SNDFILE_SONAME "libsndfile.so.1"
#endif

namespace {

engine::LazyLibrary& sndfile_library() {
  static engine::LazyLibrary library(KEL_SNDFILE_SONAME, "reading and writing sound files");
  return library;
}

#define KEL_SNDFILE_TARGET(name) static const auto target = sndfile_library().function<decltype(&::name)>(#name)

}  // namespace

extern "C" {

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* user_data) {
  KEL_SNDFILE_TARGET(sf_open_virtual);
  return target(io, mode, info, user_data);
}

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
  KEL_SNDFILE_TARGET(sf_open);
  return target(path, mode, info);
}

int sf_command(SNDFILE* file, int command, void* data, int size) {
  KEL_SNDFILE_TARGET(sf_command);
  return target(file, command, data, size);
}

int sf_close(SNDFILE* file) {
  KEL_SNDFILE_TARGET(sf_close);
  return target(file);
}

int sf_error(SNDFILE* file) {
  KEL_SNDFILE_TARGET(sf_error);
  return target(file);
}

const char* sf_strerror(SNDFILE* file) {
  KEL_SNDFILE_TARGET(sf_strerror);
  return target(file);
}

sf_count_t sf_readf_float(SNDFILE* file, float* ptr, sf_count_t frames) {
  KEL_SNDFILE_TARGET(sf_readf_float);
  return target(file, ptr, frames);
}

sf_count_t sf_writef_float(SNDFILE* file, const float* ptr, sf_count_t frames) {
  KEL_SNDFILE_TARGET(sf_writef_float);
  return target(file, ptr, frames);
}

sf_count_t sf_writef_short(SNDFILE* file, const short* ptr, sf_count_t frames) {
  KEL_SNDFILE_TARGET(sf_writef_short);
  return target(file, ptr, frames);
}

}  // extern "C"
