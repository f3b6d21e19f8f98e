// A pack compiles every script it packs (LuaScripts/**/*.lua and the bundles' .lua.txt files)
// without running it, so a syntax error fails the pack with its file and line instead of showing
// up in the game.
#pragma once

#include "pack/source_tree.h"

namespace kel::pack {

// Throws PackError "FILE:LINE: message" for the first script that does not compile (the files in
// the tree's order). Returns how many scripts it checked.
int check_script_syntax(const SourceTree& tree);

}  // namespace kel::pack
