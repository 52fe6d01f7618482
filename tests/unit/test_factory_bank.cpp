// The factory bank: the compiled-in resource, the programs it holds, loading it into the
// plug-in object, and the generator that builds it from resources/programs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_DSP_VST.h"
#include "QX_DSP_VST_Resources.h"
#include "QX_ParamTables.h"
#include "QX_ProgramUpgrade.h"
#include "QX_Resources.h"
#include "QX_TagMap.h"
#include "QX_ValueCurves.h"
#include "host_fixture.h"
#include "temp_folder.h"

namespace pt = qx::paramtable;
using namespace dwtest;

// POSIX leaves the declaration of environ to the program. runGenerator hands it to posix_spawn, so
// the generator runs with the environment of the tests.
extern char** environ;

namespace {

// The header and the bank together. Tests that read records through factoryBank() assert this size
// first, because the pointer it returns means nothing after a failed lookup.
constexpr size_t kImageSize = qx::kBankImageHeaderSize + qx::kBankSize;

// The lookup runs once, on first use, and its return value is dropped: after a miss, data stays
// null and the assertions in the tests report it.
const QX_Resource& factoryResource() {
  static const QX_Resource r = [] {
    QX_Resource found;
    QX_FindResource(qx::kFactoryBankResource, found);
    return found;
  }();
  return r;
}

// Reads the records in place, with no copy and no conversion, so the image must hold them in
// exactly the memory layout and float byte order of QX_DSP_VST_Program.
const QX_DSP_VST_Program* factoryBank() {
  return reinterpret_cast<const QX_DSP_VST_Program*>(factoryResource().data +
                                                      qx::kBankImageHeaderSize);
}

// The bytes are widened before the shift, because a promoted int would overflow for a top byte of
// 0x80 or more. Bytes 0, 0, 0, 128 give 128.
uint32_t bigEndianAt(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The per-tag tables, held for the length of the test program.
struct Tables : ::testing::Environment {
  // GoogleTest calls this before the first test and TearDown after the last. shown(), dspValue()
  // and optionShown() look tags up in these tables, so they may not be called during static
  // initialisation.
  void SetUp() override { QX_AcquireParamTables(); }
  void TearDown() override { QX_ReleaseParamTables(); }
};
// Registration has to happen before RUN_ALL_TESTS, hence the static initialiser. GoogleTest takes
// ownership of the object, so nothing here may delete it.
const auto* const tablesEnvironment = ::testing::AddGlobalTestEnvironment(new Tables);

// What the editor shows for a position: the display value, or the option's item.
double shown(int tag, float position) {
  const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
  // The position first goes through the parameter's contour; the result is the fraction of the
  // range that is used below. With a range of -100 to 100, a fraction of 0.5 shows 0.
  const float c = ContourFromGUIValue(position, static_cast<int8_t>(GUI_Param_Contour[tag]));
  // Worked out in double, so that the neutral values can be compared for equality rather than
  // within a tolerance.
  return r.dispMin + (static_cast<double>(r.dispMax) - r.dispMin) * c;
}

// What the modules receive for a position.
double dspValue(int tag, float position) {
  const GUI_Layout_Rec& r = QX_RecordOfTag(tag);
  const float c = ContourFromGUIValue(position, static_cast<int8_t>(GUI_Param_Contour[tag]));
  // The record holds ten times the value the modules get, hence the division. A range of 0 to 20
  // at a fraction of 0.5 gives 10, which is 1.0 after dividing.
  return (r.dspMin + (static_cast<double>(r.dspMax) - r.dspMin) * c) / 10.0;
}

std::string optionShown(int tag, float position) {
  const int n = OptionCount[tag];
  // The n options are spread evenly over 0 to 1, so the spacing is 1 / (n - 1). With five options,
  // position 0.5 gives index 2, the third item. Rounding absorbs small float errors in the
  // position.
  const int index = static_cast<int>(std::lround(position * (n - 1)));
  std::stringstream items(QX_RecordOfTag(tag).text);
  std::string item;
  // The work is done in the condition: each round overwrites item, and the loop ends once the item
  // at index has been read. Blanks around the commas would stay part of the item.
  for (int i = 0; i <= index && std::getline(items, item, ','); ++i) {
  }
  return item;
}

// Runs the generator on a folder; its error output lands in *errors.
int runGenerator(const std::string& folder, const std::string& output, std::string* errors) {
  // The generator is started from the build tree by its full path, so it must have been built
  // before these tests run.
  const std::string generator = DW_BINARY_DIR "/tools/factorybank/dw_factorybank_gen";
  const TempFolder logs("dwgenlog");
  const std::string log = logs.file("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 of the child goes to a file rather than a pipe: the output can be of any length
  // without blocking the child, and can be read after it has ended.
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args{generator, folder, DW_SOURCE_DIR "/resources/elements/kit.list", output};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must neither change nor go away before the
  // spawn. The list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself instead of setting errno, and it does not search
  // PATH.
  const int spawned = posix_spawn(&pid, generator.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // -1 stands both for a generator that did not start and for one ended by a signal. Neither can
  // be mistaken for exit code 1, which the rejection test expects.
  if (spawned != 0) return -1;
  int status = 0;
  // Waiting comes before reading the log, as the messages are complete only when the child has
  // ended.
  waitpid(pid, &status, 0);
  std::ifstream in(log);
  if (errors) errors->assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty vector, so callers notice it through the size check.
std::vector<char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(FactoryResource, FoundByItsNameWithABankFileHeader) {
  const QX_Resource& r = factoryResource();
  ASSERT_NE(r.data, nullptr);
  // Fatal on purpose: the header reads below, and the one at r.size, rely on this length.
  ASSERT_EQ(r.size, kImageSize);
  EXPECT_EQ(r.data[r.size], 0) << "a NUL follows every resource";
  const unsigned char* h = r.data;
  EXPECT_EQ(std::memcmp(h, "CcnK", 4), 0);
  // This size leaves out the first 8 bytes, the magic and the size word itself. The word at offset
  // 156 counts the bank alone, without any of the header.
  EXPECT_EQ(bigEndianAt(h + 4), kImageSize - 8);
  EXPECT_EQ(std::memcmp(h + 8, "FBCh", 4), 0);
  EXPECT_EQ(bigEndianAt(h + 12), 1u);
  EXPECT_EQ(std::memcmp(h + 16, "DrWv", 4), 0);
  EXPECT_EQ(bigEndianAt(h + 20), static_cast<uint32_t>(qx::kPluginVendorVersion));
  EXPECT_EQ(bigEndianAt(h + 24), static_cast<uint32_t>(qx::kProgramCount));
  // 128 bytes, from the end of the program count at 28 up to the bank size at 156.
  for (int i = 28; i < 156; ++i) EXPECT_EQ(h[i], 0) << "reserved byte " << i;
  EXPECT_EQ(bigEndianAt(h + 156), static_cast<uint32_t>(qx::kBankSize));
}

TEST(FactoryResource, OnlyTheExactNameIsFound) {
  // The names differ from the real one by case, a trailing blank, a lost extension or a leading
  // slash, so a lookup that folds case, trims or matches prefixes fails here.
  for (const char* name : {"", "vst_patchmemorybanks.mem", "VST_PatchMemoryBanks.mem ",
                           "VST_PatchMemoryBanks", "/VST_PatchMemoryBanks.mem", "no such resource"}) {
    QX_Resource r;
    // An arbitrary mark: a lookup that clears or fills the answer before it fails would change it.
    r.size = 7;
    EXPECT_FALSE(QX_FindResource(name, r)) << '"' << name << '"';
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.size, 7u) << "an unknown name leaves the answer alone";
  }
  QX_Resource r;
  EXPECT_FALSE(QX_FindResource(nullptr, r));
}

TEST(FactoryBank, EveryProgramIsCurrentNamedWithTheKitAndWithoutControllers) {
  ASSERT_EQ(factoryResource().size, kImageSize);
  // One element of our kit per drum, stored as paths under the content root's marker.
  const char* const kitPaths[8] = {
      "/Drumweave/Elements/Kick/Deep.ins",   "/Drumweave/Elements/Snare/Crisp.ins",
      "/Drumweave/Elements/Clap/Room.ins",   "/Drumweave/Elements/Tom/Low.ins",
      "/Drumweave/Elements/Perc/Block.ins",  "/Drumweave/Elements/Perc/Bell.ins",
      "/Drumweave/Elements/HiHat/Closed.ins", "/Drumweave/Elements/Cymbal/Crash.ins"};
  // Collects the names seen so far; insert reports false in second when a name is already there.
  std::set<std::string> names;
  for (int p = 0; p < qx::kProgramCount; ++p) {
    SCOPED_TRACE("program " + std::to_string(p));
    const QX_DSP_VST_Program& program = factoryBank()[p];
    EXPECT_EQ(program.paramValues[pt::kVersionTag], kCurrentDataVersion);
    // The stamp keeps the program switch's data upgrade away.
    QX_DSP_VST_Program upgraded = program;
    // Works on a copy because the resource is constant. The comparison is by bytes, so even a
    // change from 0.0 to -0.0 would count.
    Convert_Preset(upgraded.paramValues, nullptr);
    EXPECT_EQ(std::memcmp(upgraded.paramValues, program.paramValues, sizeof program.paramValues), 0);

    // strnlen stops at the end of the field, so a name without a NUL gives the full field size and
    // fails the second check instead of running into the next field.
    const size_t nameLength = strnlen(program.programName, qx::kProgramNameSize);
    EXPECT_GT(nameLength, 0u);
    EXPECT_LT(nameLength, static_cast<size_t>(qx::kProgramNameSize));
    EXPECT_TRUE(names.insert(program.programName).second) << "name repeated: " << program.programName;
    for (int slot = 0; slot < qx::kTextParamCount; ++slot) {
      if (slot < 8) EXPECT_STREQ(program.textSlots[slot], kitPaths[slot]);
      else EXPECT_EQ(program.textSlots[slot][0], 0) << "the hidden texts are empty";
    }
    // -1 marks a parameter without a controller. The assertion is fatal, so a wrong map gives one
    // message rather than one for each of its entries.
    for (int16_t controller : program.midiControllerMap) ASSERT_EQ(controller, -1);

    for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
      const float v = program.paramValues[tag];
      // Written as a condition that must hold, so a NaN fails too: both comparisons are false for
      // it.
      ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "tag " << tag << " at " << v;
      // An option parameter sits on one of its options, as setParameter would leave it.
      const int n = OptionCount[tag];
      if (n > 1) {
        // With five options, 0.25 * 4 is 1 and passes, while 0.3 * 4 is not a whole number and
        // fails. Counts of 0 and 1 are skipped, as they have no spacing to test.
        ASSERT_EQ(v * (n - 1), std::round(v * (n - 1))) << "tag " << tag;
      }
    }
  }
}

TEST(FactoryBank, NeutralValuesMeanWhatTheTableSays) {
  ASSERT_EQ(factoryResource().size, kImageSize);
  // The demo, then the first, a middle and the last plain program. A sample is enough, since
  // OnlyTheDemoHasAPattern shows that the plain programs hold identical values.
  for (int p : {0, 1, 64, 127}) {
    SCOPED_TRACE("program " + std::to_string(p));
    const QX_DSP_VST_Program& program = factoryBank()[p];
    const float* v = program.paramValues;
    for (int k = 0; k < pt::kDrumCount; ++k) {
      SCOPED_TRACE(pt::kDrumWords[k]);
      const int level = pt::kLevel.tag(k), pan = pt::kPan.tag(k), out = pt::kOut.tag(k);
      const int boost = pt::kBoost.tag(k);
      // Unity gain: the level's DSP value is 1.0 and the boost multiplies by 1.0.
      EXPECT_EQ(dspValue(level, v[level]), 1.0);
      EXPECT_EQ(dspValue(boost, v[boost]), 1.0);
      EXPECT_EQ(shown(pan, v[pan]), 0.0) << "centred";
      // Options are compared by their text, because the position of an item depends on how many
      // options its list has.
      EXPECT_EQ(optionShown(out, v[out]), "1") << "output pair 1";
      EXPECT_EQ(optionShown(pt::kChoke.tag(k), v[pt::kChoke.tag(k)]), "- - -");
      EXPECT_EQ(v[pt::kMute.tag(k)], 0.0f);
      EXPECT_EQ(v[pt::kSolo.tag(k)], 0.0f);
      EXPECT_EQ(optionShown(pt::lengthTag(k), v[pt::lengthTag(k)]), "16");
      EXPECT_EQ(optionShown(pt::speedTag(k), v[pt::speedTag(k)]), "1/16");
      EXPECT_EQ(shown(pt::fractureAmountTag(k), v[pt::fractureAmountTag(k)]), 0.0);
      EXPECT_EQ(shown(pt::kFlowSettings.tag(k, pt::kFlowAmp), v[pt::kFlowSettings.tag(k, pt::kFlowAmp)]), 0.0);
      EXPECT_EQ(shown(pt::soundTag(k, pt::kSoundLoFi), v[pt::soundTag(k, pt::kSoundLoFi)]), -100.0);
      EXPECT_EQ(optionShown(pt::soundTag(k, pt::kSoundFilter), v[pt::soundTag(k, pt::kSoundFilter)]), "OFF");
      // The one neutral value with a tolerance: the position is a float that goes through a
      // contour, so the result may miss 15000 by a fraction.
      EXPECT_NEAR(shown(pt::soundTag(k, pt::kSoundFilterCut), v[pt::soundTag(k, pt::kSoundFilterCut)]), 15000.0, 0.5);
      EXPECT_EQ(shown(pt::soundTag(k, pt::kSoundCompMix), v[pt::soundTag(k, pt::kSoundCompMix)]), -100.0);
    }
    EXPECT_EQ(dspValue(pt::kMainVolumeTag, v[pt::kMainVolumeTag]), 1.0);
    EXPECT_EQ(shown(pt::kMasterPitchTag, v[pt::kMasterPitchTag]), 0.0);
    EXPECT_EQ(v[pt::kPlayTag], 1.0f) << "the drums follow the host's transport";
    EXPECT_EQ(v[pt::kPlayModeTag], 0.0f);
  }
}

TEST(FactoryBank, OnlyTheDemoHasAPattern) {
  ASSERT_EQ(factoryResource().size, kImageSize);
  auto stepsOn = [](const QX_DSP_VST_Program& program, int k) {
    int on = 0;
    // A step counts as on at exactly 1.0; the comparison adds 1 or 0 to the sum.
    for (int i = 0; i < pt::kStepCount; ++i) on += program.paramValues[pt::patStepTag(k, i)] == 1.0f;
    return on;
  };
  const QX_DSP_VST_Program& demo = factoryBank()[0];
  EXPECT_EQ(demo.paramValues[pt::patStepTag(0, 0)], 1.0f) << "the kick starts the bar";
  int drumsPlaying = 0;
  for (int k = 0; k < pt::kDrumCount; ++k) {
    drumsPlaying += stepsOn(demo, k) > 0;
    // The pattern length is 16 in the neutral values, so steps from index 16 on would not be heard
    // and must stay off.
    for (int i = 16; i < pt::kStepCount; ++i)
      EXPECT_EQ(demo.paramValues[pt::patStepTag(k, i)], 0.0f) << "no steps beyond the length";
  }
  EXPECT_GE(drumsPlaying, 3);

  // The plain programs are one and the same design under their own names.
  for (int p = 1; p < qx::kProgramCount; ++p) {
    const QX_DSP_VST_Program& plain = factoryBank()[p];
    for (int k = 0; k < pt::kDrumCount; ++k) EXPECT_EQ(stepsOn(plain, k), 0) << "program " << p;
    // Program 1 is the reference for the others. The comparison is by bytes and covers the values
    // only; the names have to differ.
    EXPECT_EQ(std::memcmp(plain.paramValues, factoryBank()[1].paramValues, sizeof plain.paramValues), 0);
  }
  EXPECT_STREQ(factoryBank()[1].programName, "Init 001");
  EXPECT_STREQ(factoryBank()[127].programName, "Init 127");
}

TEST(FactoryBank, LoadsIntoThePluginObject) {
  ASSERT_EQ(factoryResource().size, kImageSize);
  // Has to exist before the plug-in is made, because the constructor loads Banks/Default.fxb from
  // the content root if there is one.
  TempContentRoot root;
  const auto owner = std::make_unique<QX_HeadlessPlugin>(quietHost);
  QX_DSP_VST& plugin = *owner;
  // The constructor has already filled the bank, so without this filler a load that did nothing
  // would still match the factory bank below.
  std::memset(plugin.bank.records, 0x5A, qx::kBankSize);
  plugin.LoadPatchMem_FromResource("not the bank");
  const auto* bytes = reinterpret_cast<const unsigned char*>(plugin.bank.records);
  EXPECT_EQ(bytes[0], 0x5A);
  EXPECT_EQ(bytes[qx::kBankSize - 1], 0x5A) << "an unknown resource leaves the bank alone";

  plugin.LoadPatchMem_FromResource(qx::kFactoryBankResource);
  EXPECT_EQ(std::memcmp(plugin.bank.records, factoryBank(), qx::kBankSize), 0);
  char name[kVstMaxProgNameLen + 1] = {};
  EXPECT_TRUE(plugin.getProgramNameIndexed(0, 0, name));
  EXPECT_STREQ(name, factoryBank()[0].programName);
  // Reads the loaded record back through the host's calls: after program 0 is selected,
  // getParameter must give the demo's first kick step.
  plugin.setProgram(0);
  EXPECT_EQ(plugin.getParameter(pt::patStepTag(0, 0)), 1.0f);
}

TEST(FactoryBank, BankImagesAreTakenWholeOrNotAtAll) {
  TempContentRoot root;
  const auto owner = std::make_unique<QX_HeadlessPlugin>(quietHost);
  QX_DSP_VST& plugin = *owner;
  std::memset(plugin.bank.records, 0x5A, qx::kBankSize);
  // The filler has no valid magic, and the longer image made of it still loads below:
  // QX_LoadBankImage judges an image by its pointer and size, not by its header.
  const std::vector<unsigned char> image(kImageSize, 'A');
  EXPECT_FALSE(QX_LoadBankImage(plugin, nullptr, kImageSize));
  EXPECT_FALSE(QX_LoadBankImage(plugin, image.data(), kImageSize - 1));
  EXPECT_FALSE(QX_LoadBankImage(plugin, image.data(), 0));
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(plugin.bank.records)[0], 0x5A);

  // Longer images are fine: what follows the bank is not read. Every text ends with a NUL.
  std::vector<unsigned char> longer(kImageSize + 100, 'A');
  ASSERT_TRUE(QX_LoadBankImage(plugin, longer.data(), longer.size()));
  for (int p = 0; p < qx::kProgramCount; ++p) {
    const QX_DSP_VST_Program& program = plugin.bank.records[p];
    // The last byte of each text field is overwritten with a NUL and the one before it is kept, so
    // a text loses at most one character.
    EXPECT_EQ(program.programName[qx::kProgramNameSize - 2], 'A');
    EXPECT_EQ(program.programName[qx::kProgramNameSize - 1], 0);
    for (const auto& slot : program.textSlots) {
      EXPECT_EQ(slot[qx::kTextSlotSize - 2], 'A');
      EXPECT_EQ(slot[qx::kTextSlotSize - 1], 0);
    }
  }
  // spare is not a text, so it keeps the byte from the image.
  EXPECT_EQ(plugin.bank.records[0].spare, 'A');
}

TEST(FactoryDesigns, TheGeneratorRebuildsTheCompiledInBank) {
  ASSERT_EQ(factoryResource().size, kImageSize);
  const TempFolder out("dwbank");
  std::string errors;
  ASSERT_EQ(runGenerator(DW_SOURCE_DIR "/resources/programs", out.file("bank.mem"), &errors), 0) << errors;
  const auto rebuilt = readFile(out.file("bank.mem"));
  ASSERT_EQ(rebuilt.size(), kImageSize);
  // Equality by bytes also needs a generator that gives the same output for the same designs, with
  // nothing in it that varies from run to run.
  EXPECT_EQ(std::memcmp(rebuilt.data(), factoryResource().data, kImageSize), 0)
      << "the resource is not the current build of resources/programs";
}

TEST(FactoryDesigns, TheGeneratorRejectsDesignsItCannotResolve) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"005-bad.prog", "name = Bad\nKick Levl = 50\n", "unknown parameter \"Kick Levl\""},
      {"005-bad.prog", "name = Bad\nKick Level = 101\n", "outside its display range"},
      {"005-bad.prog", "name = Bad\nKick Level = loud\n", "takes a number"},
      {"005-bad.prog", "name = Bad\nKick Out = 9\n", "has no option \"9\""},
      {"005-bad.prog", "name = Bad\nMute Kick = maybe\n", "is a switch"},
      {"005-bad.prog", "name = Bad\nz = 1\n", "names 96 parameters"},
      {"005-bad.prog", "name = Bad\n2315 = 1\n", "not a host parameter"},
      {"005-bad.prog", "name = Bad\nVersion = 1.3\n", "stamped by the generator"},
      {"005-bad.prog", "name = Bad\nKickFile = /Drumweave/Elements/Kick/Nowhere.ins\n",
       "is not an element of the kit"},
      {"005-bad.prog", "name = Bad\nTomFile = /etc/passwd\n", "is not an element of the kit"},
      {"005-bad.prog", "name = Bad\n{drums} Level = 50\n", "unknown pattern {drums}"},
      {"005-bad.prog", "name = Bad\nsteps Kick Pat = x.x\nKick Pat3 = off\n", "already set on line 2"},
      {"005-bad.prog", "name = Bad\nsteps Kick Pat = x.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
       "unknown parameter \"Kick Pat65\""},
      {"005-bad.prog", "Kick Level = 50\n", "no \"name = ...\" line"},
      {"005-bad.prog", "name = Twenty-five letters, too many\n", "1 to 24 characters"},
      {"005-bad.prog", "name = Bad\nKick Level\n", "expected \"parameter = value\""},
      {"128-bad.prog", "name = Bad\n", "NNN-<words>.prog"},
      {"05-bad.prog", "name = Bad\n", "NNN-<words>.prog"},
      {"init.prog", "name = Init ###\n", "\"Kick Level\" (tag 21) is not set"},
  };
  const std::string designs = DW_SOURCE_DIR "/resources/programs";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    const TempFolder folder("dwdesigns");
    std::filesystem::copy_file(designs + "/init.prog", folder.file("init.prog"));
    // Matters for the last row, which replaces init.prog itself. The copy may have inherited
    // read-only permissions, and removing it first lets the new file be created. For the other
    // rows there is nothing to remove, which is not an error.
    std::filesystem::remove(folder.file(c.file));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the generator reads it.
    std::ofstream(folder.file(c.file)) << c.text;
    std::string errors;
    // Exactly 1, the generator's own refusal; a crash or a failed start would give -1.
    EXPECT_EQ(runGenerator(folder.path().string(), folder.file("bank.mem"), &errors), 1);
    EXPECT_NE(errors.find(c.file), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(folder.file("bank.mem"))) << "nothing is written";
  }
}
