/*
 * Opens the built plug-in through the offline host and offers small checks on its answers and its
 * audio.
 */
#include "host_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dwtest {

std::string pluginPath() { return DW_PLUGIN_PATH; }

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

std::unique_ptr<dwhost::OfflineHost> openPlugin(VstIntPtr hostVersion) {
  auto host = std::make_unique<dwhost::OfflineHost>(pluginPath(), hostVersion);
  // A failed open marks the test but still returns the host object, not null.
  EXPECT_NE(host->open(), nullptr) << host->error();
  return host;
}

bool allSilent(const std::vector<std::vector<float>>& outputs) {
  for (const auto& channel : outputs)
    for (float s : channel)
      if (s != 0.0f) return false;
  return true;
}

std::string dispatchText(dwhost::OfflineHost& host, VstInt32 opcode, VstInt32 index) {
  char text[256];
  // The filler makes an untouched buffer come back as 255 characters of 0x7f, distinct from an
  // empty answer.
  std::memset(text, 0x7f, sizeof text);
  text[sizeof text - 1] = 0;
  host.dispatch(opcode, index, 0, text);
  return text;
}

}  // namespace dwtest
