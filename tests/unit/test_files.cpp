// Bank, preset, sub-preset and controller map files: layouts, round trips, damaged files,
// safe saves and the re-rooting of stored paths.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_ContentRoot.h"
#include "QX_DSP_VST.h"
#include "QX_Files.h"
#include "QX_SubPresetTable.h"
#include "host_fixture.h"
#include "temp_folder.h"

using namespace dwtest;

namespace {

// A file that is missing or cannot be read gives an empty vector, which the size checks of the
// callers then report.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::vector<uint8_t>& data) {
  // Replaces any earlier content. The temporary stream closes at the end of the statement, so a
  // loader called next sees the complete file; an empty vector leaves an empty file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
}

uint32_t bigEndianAt(const std::vector<uint8_t>& d, size_t at) {
  // There is no bounds check: at + 3 must lie inside the data, which is why callers assert the
  // file size first. Bytes 0, 0, 5, 20 give 5 * 256 + 20 = 1300.
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

std::string textAt(const std::vector<uint8_t>& d, size_t at) {
  // The length is given because no NUL follows a four-letter magic in the file.
  return std::string(reinterpret_cast<const char*>(&d[at]), 4);
}

// A bank whose every float and map entry is distinct, so any misplaced byte shows.
std::unique_ptr<QX_DSP_VST_Program[]> patternedBank() {
  // The trailing parentheses zero the array, so texts and bytes not set below are defined and
  // whole records can be compared with memcmp.
  std::unique_ptr<QX_DSP_VST_Program[]> bank(new QX_DSP_VST_Program[qx::kProgramCount]());
  for (int p = 0; p < qx::kProgramCount; ++p) {
    for (int t = 0; t < qx::kHostParamCount; ++t) {
      // There are fewer than 10000 parameters, so programs cannot overlap: program 3, tag 5 gives
      // 0.030005. Late programs go slightly above 1, up to 1.272314. Program 0, tag 0 is 0.0 and
      // so cannot show whether it was loaded.
      bank[p].paramValues[t] = static_cast<float>(p * 10000 + t) / 1e6f;
      // Stays within 0 to 127: program 100, tag 50 gives 150 % 128 = 22.
      bank[p].midiControllerMap[t] = static_cast<int16_t>((p + t) % 128);
    }
    std::snprintf(bank[p].programName, sizeof bank[p].programName, "Program %d", p);
    std::snprintf(bank[p].textSlots[0], sizeof bank[p].textSlots[0], "kick %d", p);
  }
  return bank;
}

}  // namespace

TEST(Files, BankFileLayoutAndRoundTrip) {
  TempFolder dir;
  auto bank = patternedBank();
  const std::string path = dir.file("bank.fxb");
  ASSERT_TRUE(SaveBank(path, bank.get()));
  const auto d = readAll(path);
  // 160 bytes of header and 128 programs of 19116 bytes: 160 + 2446848 = 2447008. The size word at
  // offset 4 is 8 less, and the one at 156 counts the programs alone.
  ASSERT_EQ(d.size(), 2447008u);
  EXPECT_EQ(textAt(d, 0), "CcnK");
  EXPECT_EQ(bigEndianAt(d, 4), 2447000u);
  EXPECT_EQ(textAt(d, 8), "FBCh");
  EXPECT_EQ(textAt(d, 16), "DrWv");
  EXPECT_EQ(bigEndianAt(d, 20), 1300u);
  EXPECT_EQ(bigEndianAt(d, 24), 128u);
  // Fatal, so a misplaced header gives one message and not up to 128.
  for (size_t i = 28; i < 156; ++i) ASSERT_EQ(d[i], 0) << i;
  EXPECT_EQ(bigEndianAt(d, 156), 2446848u);

  std::unique_ptr<QX_DSP_VST_Program[]> back(new QX_DSP_VST_Program[128]());
  EXPECT_EQ(LoadNewBank(path, back.get()), kFileLoaded);
  EXPECT_EQ(std::memcmp(back.get(), bank.get(), qx::kBankSize), 0);

  // The unique id in place of the files' id is refused and changes nothing.
  auto wrongId = d;
  // Everything else in the file stays valid, so the id at offset 16 is the one possible reason for
  // the refusal.
  std::memcpy(&wrongId[16], "DrWd", 4);
  writeAll(dir.file("wrong.fxb"), wrongId);
  std::unique_ptr<QX_DSP_VST_Program[]> untouched(new QX_DSP_VST_Program[128]());
  EXPECT_EQ(LoadNewBank(dir.file("wrong.fxb"), untouched.get()), kFileNotLoaded);
  // The saved bank has 0.050005 here, so zero shows that nothing was copied before the refusal.
  EXPECT_EQ(untouched[5].paramValues[5], 0.0f);
}

TEST(Files, PresetAndMapFiles) {
  TempFolder dir;
  auto bank = patternedBank();
  // 24 letters and the NUL fill the 25-byte name exactly, the longest name that can be stored.
  std::strcpy(bank[3].programName, "ABCDEFGHIJKLMNOPQRSTUVWX");
  ASSERT_TRUE(SavePreset(dir.file("p.fxp"), &bank[3]));
  const auto d = readAll(dir.file("p.fxp"));
  // A header of 60 bytes and one program of 19116.
  ASSERT_EQ(d.size(), 19176u);
  EXPECT_EQ(bigEndianAt(d, 4), 19168u);
  EXPECT_EQ(textAt(d, 8), "FPCh");
  // A preset has the number of parameters at this offset, where a bank has the number of programs.
  EXPECT_EQ(bigEndianAt(d, 24), 2315u);
  // The string is built up to the first NUL, so this also shows that the name is terminated within
  // the file.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[28])), "ABCDEFGHIJKLMNOPQRSTUVWX");
  // The name field is 28 bytes long, from 28 to 56, so 24 letters leave four bytes of padding.
  for (size_t i = 28 + 24; i < 56; ++i) EXPECT_EQ(d[i], 0) << "the name is NUL-padded";
  EXPECT_EQ(bigEndianAt(d, 56), 19116u);
  QX_DSP_VST_Program back{};
  EXPECT_EQ(LoadPreset(dir.file("p.fxp"), &back), kFileLoaded);
  EXPECT_EQ(std::memcmp(&back, &bank[3], sizeof back), 0);

  ASSERT_TRUE(SaveMidiCCMap(dir.file("m.mmp"), bank[2].midiControllerMap));
  // Four bytes in front and 2315 entries of two bytes each: 4 + 4630.
  EXPECT_EQ(readAll(dir.file("m.mmp")).size(), 4634u);
  int16_t map[qx::kHostParamCount] = {};
  EXPECT_EQ(LoadMidiCCMap(dir.file("m.mmp"), map), kFileLoaded);
  EXPECT_EQ(std::memcmp(map, bank[2].midiControllerMap, sizeof map), 0);
}

// Each kind restores exactly its listed entries and nothing else of the program.
TEST(Files, SubPresetRoundTripsTouchOnlyTheirEntries) {
  QX_HeadlessPlugin plugin(quietHost);  // the per-tag tables give the text slots
  // Sizes are 8 bytes in front, 4 for each value and 260 for a text. Kind 0 has 42 values and one
  // text: 8 + 168 + 260 = 436. Kind 9 has 1536 values: 8 + 6144 = 6152.
  struct Case {
    int kind;
    size_t size;
  } cases[] = {{0, 436}, {5, 436}, {7, 436}, {8, 908}, {9, 6152}, {10, 112},
               {11, 44}, {18, 44}, {19, 52}, {26, 52}};
  TempFolder dir;
  auto source = patternedBank();
  for (const Case& c : cases) {
    const std::string path = dir.file("sub" + std::to_string(c.kind));
    ASSERT_TRUE(SaveSubPreset(c.kind, path, source[7].paramValues, &plugin)) << c.kind;
    EXPECT_EQ(readAll(path).size(), c.size) << c.kind;
    QX_DSP_VST_Program target{};
    // The call gets just the value array, yet text slots of target are filled as well. The pointer
    // must therefore belong to a complete QX_DSP_VST_Program; a bare float array would be overrun.
    EXPECT_EQ(LoadSubPreset(c.kind, path, target.paramValues, &plugin), kSubPresetLoaded) << c.kind;
    std::vector<bool> listed(qx::kHostParamCount, false);
    std::vector<bool> listedText(qx::kTextParamCount, false);
    const QX_SubPresetKind& k = SubPreset_Table[c.kind];
    for (int i = 0; i < QX_SubPresetEntryCount(k); ++i) {
      // An entry is an index with a flag for texts. The first entry of kind 0 is 0x8000, which
      // means text slot 0 and not parameter 0, so the two need separate lists.
      const int tag = k.list[i] & kSubPresetTagMask;
      if (k.list[i] & kSubPresetTextEntry) listedText[tag] = true;
      else listed[tag] = true;
    }
    // The target started as zeros, so an unlisted value that is no longer 0.0 was written by
    // mistake.
    for (int t = 0; t < qx::kHostParamCount; ++t)
      ASSERT_EQ(target.paramValues[t], listed[t] ? source[7].paramValues[t] : 0.0f) << c.kind << " " << t;
    for (int s = 0; s < qx::kTextParamCount; ++s)
      ASSERT_STREQ(target.textSlots[s], listedText[s] ? source[7].textSlots[s] : "") << c.kind;
  }
  // Kinds outside the used range are refused even though sub0 is a valid file. Loading reports
  // this with a result code, saving with false.
  EXPECT_EQ(LoadSubPreset(27, dir.file("sub0"), source[0].paramValues, &plugin), kFileNotLoaded);
  EXPECT_EQ(LoadSubPreset(-1, dir.file("sub0"), source[0].paramValues, &plugin), kFileNotLoaded);
  EXPECT_FALSE(SaveSubPreset(30, dir.file("x"), source[0].paramValues, &plugin));
}

TEST(Files, SubPresetTable) {
  // One or two rows for each group of kinds: drums 0 to 7, then 8, 9 and 10 on their own, fracture
  // rows from 11 and flow rows from 19. Within a group the drum is the offset, so kind 15 is 11 +
  // 4, PERC1.
  struct Case {
    int kind;
    const char *folder, *extension, *loadTitle, *label;
    int x, y, entries;
  } cases[] = {
      {0, "Presets/Kick/", ".DRp", "LOAD KICK SUB-PRESET", "Drumweave Kick Preset (.DRp)", 19, 198, 43},
      {5, "Presets/Perc/", ".DRp", "LOAD PERC SUB-PRESET", "Drumweave Perc Preset (.DRp)", 19, 198, 43},
      {8, "Presets/", ".XXp", "LOAD XX SUB-PRESET", "Drumweave XX Preset (.XXp)", 500, 262, 225},
      {9, "Patterns/", ".Pat", "LOAD PATTERN SUB-PRESET", "Drumweave Pattern Preset (.Pat)", 170, 252, 1536},
      {10, "Presets/", ".FSp", "LOAD FILL SECTION SUB-PRESET", "Drumweave Fill Section Preset (.FSp)", 830, 198, 26},
      {15, "Presets/Fracture/", ".FRr", "LOAD PERC1 FRACTURE SUB-PRESET", "Drumweave Fracture Row Preset (.FRr)", 380, 440, 9},
      {26, "Presets/Flow/", ".FLr", "LOAD CYMBAL FLOW SUB-PRESET", "Drumweave Flow Row Preset (.FLr)", 380, 545, 11},
  };
  for (const Case& c : cases) {
    const QX_SubPresetKind& k = SubPreset_Table[c.kind];
    EXPECT_STREQ(k.folder, c.folder);
    EXPECT_STREQ(k.extension, c.extension);
    EXPECT_STREQ(k.loadTitle, c.loadTitle);
    EXPECT_STREQ(k.fileTypeLabel, c.label);
    EXPECT_EQ(k.menuX, c.x);
    EXPECT_EQ(k.menuY, c.y);
    EXPECT_EQ(QX_SubPresetEntryCount(k), c.entries) << c.kind;
  }
  EXPECT_STREQ(SubPreset_Table[7].saveTitle, "SAVE CYMBAL SUB-PRESET");
  // The text flag with slot 0; plain parameter tags follow it in the list.
  EXPECT_EQ(SubPreset_Table[0].list[0], 0x8000);
  EXPECT_EQ(SubPreset_Table[0].list[1], 1789);
  EXPECT_EQ(SubPreset_Table[0].list[42], 2117);
  EXPECT_EQ(SubPreset_Table[19].list[7], 401);
  EXPECT_EQ(SubPreset_Table[18].list[8], 182 + 7);
  // These kinds have no list, so code that walks the table has to stop at kUsedSubPresetKinds or
  // test for null.
  for (int kind = 27; kind < 30; ++kind) EXPECT_EQ(SubPreset_Table[kind].list, nullptr);
}

// Short, truncated, oversized and garbage files: only a whole file with its magics loads.
TEST(Files, DamagedFilesChangeNothing) {
  TempFolder dir;
  auto bank = patternedBank();
  ASSERT_TRUE(SaveBank(dir.file("b"), bank.get()));
  ASSERT_TRUE(SavePreset(dir.file("p"), &bank[1]));
  ASSERT_TRUE(SaveMidiCCMap(dir.file("m"), bank[1].midiControllerMap));
  const auto goodBank = readAll(dir.file("b")), goodPreset = readAll(dir.file("p")),
             goodMap = readAll(dir.file("m"));
  struct Variant {
    const char* what;
    // A plain function pointer, which works because the lambdas capture nothing. One recipe thus
    // damages the bank, the preset and the map alike. The garbage variant keeps the right length,
    // so there the magic alone decides.
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>&);
    bool loads;
  } variants[] = {
      {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }, false},
      {"magic only", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.begin(), g.begin() + 4); }, false},
      {"one byte short", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.begin(), g.end() - 1); }, false},
      {"garbage", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.size(), 0x5A); }, false},
      {"oversized", [](const std::vector<uint8_t>& g) { auto v = g; v.resize(g.size() + 1000, 7); return v; }, true},
      {"whole", [](const std::vector<uint8_t>& g) { return g; }, true},
  };
  for (const Variant& v : variants) {
    writeAll(dir.file("bank"), v.make(goodBank));
    writeAll(dir.file("preset"), v.make(goodPreset));
    writeAll(dir.file("map"), v.make(goodMap));
    // New and zeroed in each round, so values from an earlier variant that loaded cannot hide a
    // failure.
    std::unique_ptr<QX_DSP_VST_Program[]> b(new QX_DSP_VST_Program[128]());
    EXPECT_EQ(LoadNewBank(dir.file("bank"), b.get()), v.loads ? kFileLoaded : kFileNotLoaded) << v.what;
    // The last parameter of the last program, 1.272314 in the good file. It is nonzero exactly
    // when the load got to the end of the bank.
    EXPECT_EQ(b[127].paramValues[2314] != 0.0f, v.loads) << v.what;
    QX_DSP_VST_Program p{};
    EXPECT_EQ(LoadPreset(dir.file("preset"), &p), v.loads ? kFileLoaded : kFileNotLoaded) << v.what;
    // Preset 1 has 0.010001 at this tag, so zero means that nothing was loaded.
    EXPECT_EQ(p.paramValues[1] != 0.0f, v.loads) << v.what;
    int16_t map[qx::kHostParamCount] = {};
    EXPECT_EQ(LoadMidiCCMap(dir.file("map"), map), v.loads ? kFileLoaded : kFileNotLoaded) << v.what;
  }
  std::unique_ptr<QX_DSP_VST_Program[]> b(new QX_DSP_VST_Program[128]());
  EXPECT_EQ(LoadNewBank(dir.file("missing"), b.get()), kFileNotLoaded);
  EXPECT_EQ(LoadNewBank(dir.path().string(), b.get()), kFileNotLoaded) << "a folder is no file";
}

// A short sub-preset keeps the values past its end, and never writes a partial entry.
TEST(Files, ShortSubPresetKeepsWhatItLacks) {
  QX_HeadlessPlugin plugin(quietHost);
  TempFolder dir;
  auto source = patternedBank();
  ASSERT_TRUE(SaveSubPreset(10, dir.file("fill"), source[0].paramValues, &plugin));
  auto d = readAll(dir.file("fill"));
  // 8 + 12 + 2 = 22 bytes. The entries for tags 198, 199 and 200 are complete; tag 201 has two of
  // its four bytes.
  d.resize(8 + 4 * 3 + 2);  // three whole entries and half of the fourth
  writeAll(dir.file("short"), d);
  QX_DSP_VST_Program target{};
  // The source has 0.000201 at this tag, so 0.5 afterwards shows that neither the full nor a
  // partial value was written.
  target.paramValues[201] = 0.5f;  // the fourth entry
  EXPECT_EQ(LoadSubPreset(10, dir.file("short"), target.paramValues, &plugin), kSubPresetLoaded);
  EXPECT_EQ(target.paramValues[198], source[0].paramValues[198]);
  EXPECT_EQ(target.paramValues[200], source[0].paramValues[200]);
  EXPECT_EQ(target.paramValues[201], 0.5f);

  // The same short length loaded a moment ago, so the refusal can come from the broken magic
  // alone.
  d[0] = 'X';
  writeAll(dir.file("bad"), d);
  EXPECT_EQ(LoadSubPreset(10, dir.file("bad"), target.paramValues, &plugin), kFileNotLoaded);
}

// A save that cannot finish leaves the old file as it was.
TEST(Files, FailedSaveLeavesTheOldFile) {
  TempFolder dir;
  auto bank = patternedBank();
  const std::string path = dir.file("keep.fxb");
  ASSERT_TRUE(SaveBank(path, bank.get()));
  const auto before = readAll(path);
  // Makes the new bank differ from the saved one, so that a save that did go through would show in
  // the comparison.
  bank[0].paramValues[0] = 0.75f;

  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default, SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that SaveBank can report.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowers the soft limit alone; the hard limit stays, since an unprivileged process could not
  // raise it again.
  small.rlim_cur = 100000;  // the write stops short of the bank
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = SaveBank(path, bank.get());
  // Restored before anything is checked, because the limit holds for the whole process and would
  // affect other files written by it.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(readAll(path), before);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  // Counts the regular files in the folder: one means that just keep.fxb is there.
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // The parent folders are missing, and saving does not create them.
  EXPECT_FALSE(SaveBank(dir.file("no/such/folder/x.fxb"), bank.get()));
}

TEST(Files, StoredPathsAreReRooted) {
  // Whatever precedes the tail after the marker is replaced by the root. The path is left as it is
  // when either the path or the root lacks the marker, and that still counts as success.
  struct Case {
    const char *path, *root, *expected;
  } cases[] = {
      {"/Volumes/Old/Drumweave/Elements/Kick/a.ins", "/home/u/.local/share/Drumweave/",
       "/home/u/.local/share/Drumweave/Elements/Kick/a.ins"},
      {"/Drumweave/x.ins", "/Users/Shared/Drumweave/", "/Users/Shared/Drumweave/x.ins"},
      {"/Users/Shared/Drumweave/x.ins", "/Users/Shared/Drumweave/", "/Users/Shared/Drumweave/x.ins"},
      {"/tmp/no-marker.ins", "/Users/Shared/Drumweave/", "/tmp/no-marker.ins"},
      {"/a/Drumweave/b", "/no/marker/here/", "/a/Drumweave/b"},
  };
  for (const Case& c : cases) {
    // SetFilePath rewrites the path in place and takes no size, so the buffer must have the 260
    // bytes of a text slot, even for short paths.
    char path[260];
    std::strcpy(path, c.path);
    EXPECT_TRUE(SetFilePath(path, c.root, "/Drumweave/"));
    EXPECT_STREQ(path, c.expected);
  }
  // A result that would not fit the 260-byte buffer leaves the path as it was.
  char path[260];
  // 13 + 240 = 253 characters, which fit with their NUL. The root below has 52, so the new path
  // would need 52 + 240 = 292.
  std::string longTail = "/x/Drumweave/" + std::string(240, 'a');
  std::strcpy(path, longTail.c_str());
  const std::string longRoot = "/" + std::string(40, 'r') + "/Drumweave/";
  EXPECT_FALSE(SetFilePath(path, longRoot.c_str(), "/Drumweave/"));
  EXPECT_EQ(std::string(path), longTail);
}

TEST(Files, StoredPathsMustStayInsideTheContentRoot) {
  TempContentRoot root;
  // A path needs the marker and may have no "." or ".." segment after it. "Elements/./a.ins" would
  // stay inside the root and is refused all the same.
  struct Case {
    const char* stored;
    bool opens;
  } cases[] = {
      {"/Old/Drumweave/Elements/Kick/a.ins", true},
      {"/Old/Drumweave/../../etc/passwd", false},
      {"/Old/Drumweave/Elements/./a.ins", false},
      {"/Old/Drumweave/Elements/../../x", false},
      {"/etc/passwd", false},
      {"Elements/Kick/a.ins", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string resolved;
    // Resolving works on the text: a.ins is never created here, and the first row still succeeds.
    EXPECT_EQ(QX_ResolveStoredPath(c.stored, resolved), c.opens) << c.stored;
    if (c.opens) {
      EXPECT_EQ(resolved, root.root() + "Elements/Kick/a.ins");
    }
  }
}

TEST(Files, ContentRootAndItsFolders) {
  TempFolder home("dwhome");
  const char* saved[] = {"DRUMWEAVE_CONTENT_ROOT", "XDG_DATA_HOME", "HOME"};
  std::string old[3];
  // Remembers whether a variable was set at all, since a set but empty one must not come back as
  // unset, or the reverse.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(saved[i]);
    had[i] = v != nullptr;
    // Copied at once, because the pointer from getenv may become invalid when setenv changes the
    // variable.
    if (v) old[i] = v;
  }
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  // The steps below follow the order of precedence from the bottom: HOME with .local/share, then
  // XDG_DATA_HOME, then DRUMWEAVE_CONTENT_ROOT, which is taken as it is and counts only if it ends
  // in the marker.
  setenv("DRUMWEAVE_CONTENT_ROOT", "/tmp/not-the-marker/", 1);  // ignored: wrong ending
  EXPECT_EQ(qx::contentRoot(), home.path().string() + "/.local/share/Drumweave/");
  setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  EXPECT_EQ(qx::contentRoot(), (home.path() / "data").string() + "/Drumweave/");
  const std::string custom = (home.path() / "c").string() + "/Drumweave/";
  setenv("DRUMWEAVE_CONTENT_ROOT", custom.c_str(), 1);
  EXPECT_EQ(qx::contentRoot(), custom);
  // The custom root does not exist yet, so this has to create its parent folders too.
  EXPECT_TRUE(qx::createContentFolders());
  for (const char* f : {"Banks", "Presets/Perc", "Presets/Fracture", "Patterns", "Elements/Cymbal", "Impulse"})
    EXPECT_TRUE(std::filesystem::is_directory(custom + f)) << f;
  // The environment belongs to the whole process, so later tests would otherwise look for their
  // content in this temporary home.
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(saved[i], old[i].c_str(), 1);
    else unsetenv(saved[i]);
  }
}

// A new instance takes the content root's default bank when it is whole, and keeps
// its factory bank (without crashing) when it is short or damaged.
TEST(Files, DefaultBankAtConstruction) {
  // Must come before the first plug-in, as the constructor reads the default bank from whatever
  // root is set at that moment.
  TempContentRoot root;
  ASSERT_TRUE(qx::ensureContentFolder("Banks/"));
  auto bank = patternedBank();
  for (int p = 0; p < 128; ++p) bank[p].paramValues[20] = 0.13f;
  std::strcpy(bank[9].programName, "From the default bank");
  const std::string path = root.root() + "Banks/Default.fxb";
  ASSERT_TRUE(SaveBank(path, bank.get()));
  {
    QX_HeadlessPlugin plugin(quietHost);
    EXPECT_STREQ(plugin.getIndexProgramName(9), "From the default bank");
  }
  // The reference instance has to be made without the file, or it would take its names from the
  // bank saved above.
  std::filesystem::remove(path);
  QX_HeadlessPlugin factory(quietHost);  // what an instance has without a default bank
  // One variant has neither the magic nor the length, the other has the right magic and nothing
  // after it.
  for (const std::vector<uint8_t>& damaged :
       {std::vector<uint8_t>(1000, 0x33), std::vector<uint8_t>{'C', 'c', 'n', 'K'}}) {
    writeAll(path, damaged);
    QX_HeadlessPlugin plugin(quietHost);
    EXPECT_STREQ(plugin.getIndexProgramName(9), factory.getIndexProgramName(9));
  }
}

TEST(Files, LoadedNamesAndTextsAreTerminated) {
  TempFolder dir;
  auto bank = patternedBank();
  // Fills the field to its last byte, leaving no NUL. Saving accepts this, so it is the loaders
  // that must terminate the text.
  std::memset(bank[4].programName, 'n', sizeof bank[4].programName);
  std::memset(bank[4].textSlots[2], 't', sizeof bank[4].textSlots[2]);
  ASSERT_TRUE(SaveBank(dir.file("b"), bank.get()));
  ASSERT_TRUE(SavePreset(dir.file("p"), &bank[4]));
  std::unique_ptr<QX_DSP_VST_Program[]> back(new QX_DSP_VST_Program[128]());
  ASSERT_EQ(LoadNewBank(dir.file("b"), back.get()), kFileLoaded);
  // The limit is the size of the field: 25 would mean no NUL was found, while 24 means the last
  // byte became the NUL and the other letters were kept.
  EXPECT_EQ(strnlen(back[4].programName, 25), 24u);
  EXPECT_EQ(strnlen(back[4].textSlots[2], 260), 259u);
  QX_DSP_VST_Program one{};
  ASSERT_EQ(LoadPreset(dir.file("p"), &one), kFileLoaded);
  EXPECT_EQ(strnlen(one.programName, 25), 24u);
}

// Every kind of sub-preset: a file without the magic or too short for it is refused, a
// truncated one loads what it holds, an oversized one ignores the rest.
TEST(Files, DamagedSubPresetsOfEveryKind) {
  QX_HeadlessPlugin plugin(quietHost);
  TempFolder dir;
  auto source = patternedBank();
  for (int kind = 0; kind < kUsedSubPresetKinds; ++kind) {
    const std::string path = dir.file(std::to_string(kind) + ".sub");
    ASSERT_TRUE(SaveSubPreset(kind, path, source[2].paramValues, &plugin));
    const auto whole = readAll(path);
    // The last entry is the first to be lost when a file is cut, so its value tells a complete
    // load from a truncated one. The mask removes the flag bits to give an index into paramValues.
    const int lastTag = SubPreset_Table[kind].list[QX_SubPresetEntryCount(SubPreset_Table[kind]) - 1] & kSubPresetTagMask;
    // Cutting a single byte leaves the last entry incomplete: the load still succeeds, but that
    // entry keeps its old value.
    struct Variant {
      std::vector<uint8_t> bytes;
      int result;
      bool lastEntryLoaded;
    } variants[] = {
        {{}, kFileNotLoaded, false},
        {{'D', 'r', 'W'}, kFileNotLoaded, false},
        {std::vector<uint8_t>(whole.size(), 0x41), kFileNotLoaded, false},
        {std::vector<uint8_t>(whole.begin(), whole.end() - 1), kSubPresetLoaded, false},
        {[&] { auto v = whole; v.resize(v.size() + 777, 9); return v; }(), kSubPresetLoaded, true},
    };
    for (const Variant& v : variants) {
      writeAll(path, v.bytes);
      QX_DSP_VST_Program target{};
      EXPECT_EQ(LoadSubPreset(kind, path, target.paramValues, &plugin), v.result) << kind;
      // Program 2 has values of 0.02 and more, and the target starts at zero, so the two are equal
      // only if the last entry was loaded.
      EXPECT_EQ(target.paramValues[lastTag] == source[2].paramValues[lastTag], v.lastEntryLoaded) << kind;
    }
  }
}
