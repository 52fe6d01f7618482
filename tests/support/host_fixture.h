// Helpers shared by the tests: the built plug-in behind the offline host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "offline_host.h"

namespace dwtest {

std::string pluginPath();

// A host callback for plug-in objects made directly in a test: answers the version
// request and nothing else.
VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);

// A host with the plug-in opened (fails the test when it cannot be opened).
std::unique_ptr<dwhost::OfflineHost> openPlugin(VstIntPtr hostVersion = kVstVersion);

// True when every sample of every output is exactly 0.
bool allSilent(const std::vector<std::vector<float>>& outputs);

// Text answer of a dispatcher request that fills a character buffer.
std::string dispatchText(dwhost::OfflineHost& host, VstInt32 opcode, VstInt32 index = 0);

}  // namespace dwtest
