// The test programs' entry: the host's hooks are installed the way kel run installs them, so
// interpreters made in tests get the script bindings without booting a package.
#include <gtest/gtest.h>

#include "shell/setup/host_setup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kel::setup::InstallHostHooks();
  return RUN_ALL_TESTS();
}
