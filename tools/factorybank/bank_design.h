// Reading the factory bank's program designs: readable values by parameter name, turned
// into the positions that the program records hold.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "QX_DSP_VST_Program.h"

namespace dwbank {

// Reads init.prog (the starting point of every program, which must set every parameter)
// and the files NNN-*.prog (changes for program NNN) of the folder and fills the 128
// programs. An element path is accepted only when it names an element of the kit list
// (elementPaths: the paths a program stores for them). Every problem found is added to
// errors as "file[:line]: message", the file named inside the folder; the bank is usable
// only when errors stays empty.
void buildBank(const std::filesystem::path& folder, const std::vector<std::string>& elementPaths,
               std::vector<QX_DSP_VST_Program>& bank, std::vector<std::string>& errors);

}  // namespace dwbank
