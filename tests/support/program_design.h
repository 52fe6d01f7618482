// Programs designed as the factory bank's are: lines in the format of
// resources/programs/init.prog, applied over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QX_DSP_VST_Program.h"

namespace dwtest {

// The paths programs store for the elements of our kit.
std::vector<std::string> kitElementPaths();

// init.prog with the lines applied over it. Element paths must be the kit's or among
// moreElements; a line the design format refuses fails the test.
QX_DSP_VST_Program designProgram(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& moreElements = {});

// The lines of a program design file (such as resources/programs/000-demo.prog).
std::vector<std::string> designLines(const std::string& path);

// A program record as the bytes of a program chunk.
std::vector<uint8_t> programChunk(const QX_DSP_VST_Program& program);

}  // namespace dwtest
