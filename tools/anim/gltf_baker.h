// Bakes a skinned glTF 2.0 model (.gltf or .glb) for GPU-skinned playback: samples every
// animation at a fixed frame rate into bone matrices (joint world x inverse bind matrix, relative
// to the skinned mesh's node), lays them into the matrix texture and writes the baked files
// (gpuanim/baked_animation_format.h) plus a material and a prefab that shows the model. z is
// flipped on the way (glTF looks down -z, the scene camera down +z), so the model's front faces
// the camera.
#pragma once

#include <string>
#include <vector>

namespace kel::anim {

struct BakeOptions {
  std::string model;              // the .gltf or .glb file
  std::string out_dir;            // where the files go (made when missing)
  std::string name;               // the files' stem; empty: the model's file stem
  float frameRate = 30;           // frames a second to sample at
  std::vector<std::string> once;  // clips that play Once (the others Loop)
};

struct BakeReport {
  std::string name;
  int bones = 0;
  int vertices = 0;
  int triangles = 0;
  std::vector<std::string> clips;  // "name (N frames, Loop)"
  int textureWidth = 0, textureHeight = 0;
  std::vector<std::string> files;  // written, in order
};

struct BakedFile {
  std::string name;  // "NAME.gpuanim.json", ...
  std::string bytes;
};

// The baked files in memory (out_dir unused). False with `error` set when the model cannot be
// read or has no skin or no animation.
bool bake_gltf_files(const BakeOptions& options, std::vector<BakedFile>& files, BakeReport& report, std::string& error);
// The same, written into out_dir. False with `error` set also when a file cannot be written;
// nothing is left half written (files go through a temporary name).
bool bake_gltf(const BakeOptions& options, BakeReport& report, std::string& error);

}  // namespace kel::anim
