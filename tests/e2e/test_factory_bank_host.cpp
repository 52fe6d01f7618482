// The factory bank as a host sees it, from the plug-in module alone: copied into an
// empty folder, with an empty content root, it still has its 128 programs.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_fixture.h"
#include "temp_folder.h"

using namespace dwtest;

TEST(FactoryBankThroughTheHost, ProgramsOfTheModuleAlone) {
  TempContentRoot emptyRoot;
  TempFolder alone("dwalone");
  const std::string copy = alone.file("Drumweave_Vesk.so");
  std::filesystem::copy_file(pluginPath(), copy);
  dwhost::OfflineHost host(copy);
  ASSERT_NE(host.open(), nullptr) << host.error();

  int named = 0;
  for (int p = 0; p < 128; ++p) {
    char name[64] = {};
    EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, p, 0, name), 1);
    named += name[0] != 0;
  }
  EXPECT_EQ(named, 128);
  char first[64] = {};
  host.dispatch(effGetProgramName, 0, 0, first);
  EXPECT_STREQ(first, "Demo Groove");

  AEffect* e = host.effect();
  EXPECT_FLOAT_EQ(e->getParameter(e, 20), 0.13f) << "the data version";
  EXPECT_FLOAT_EQ(e->getParameter(e, 205), 1.0f) << "the demo's first Kick step is on";
  host.dispatch(effSetProgram, 0, 1);
  EXPECT_FLOAT_EQ(e->getParameter(e, 205), 0.0f) << "the other programs start empty";
}
