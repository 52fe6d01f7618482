// The file layer under every loader and save: special files refused without waiting,
// saves that respect read-only files, the umask, the old mode and links.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_ContentRoot.h"
#include "QX_DSP_VST.h"
#include "QX_DSP_VST_Resources.h"
#include "QX_FileIO.h"
#include "QX_Files.h"
#include "QX_Resources.h"
#include "host_fixture.h"
#include "line_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace dwtest;

using dwtest::readText;

namespace {

enum class Special { Fifo, Folder, Socket, Device };

struct SpecialCase {
  const char* what;
  Special kind;
};

const SpecialCase kSpecials[] = {
    {"a FIFO", Special::Fifo},
    {"a folder", Special::Folder},
    {"a Unix socket", Special::Socket},
    {"a device (a link to /dev/null)", Special::Device},
};

void makeSpecial(Special kind, const std::string& path) {
  switch (kind) {
    case Special::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Special::Folder: ASSERT_TRUE(fs::create_directory(path)); break;
    case Special::Device: fs::create_symlink("/dev/null", path); break;
    case Special::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, path.c_str());
      const int s = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(s, 0);
      EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      close(s);  // the socket file stays
      break;
    }
  }
}

// Runs work on another thread and gives it a few seconds: a regression that blocks on a
// FIFO fails the test instead of hanging it, because the FIFO at fifoPath then gets
// writers, each of which lets a blocked open or read return. A hang guard, not a timing
// check.
template <class Work>
bool returnsWithoutWaiting(const std::string& fifoPath, Work work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  do {
    const int writer = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
  return false;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool save(const std::string& path, const std::string& text) {
  return qx::writeFileSafely(path, {{text.data(), text.size()}});
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a folder holds besides the given names: a save that leaves nothing behind
// shows nothing here.
std::vector<std::string> strayFiles(const fs::path& folder, std::vector<std::string> expected) {
  std::vector<std::string> stray;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
  }
  return stray;
}

const unsigned char* factoryBank() {
  QX_Resource r;
  if (!QX_FindResource(qx::kFactoryBankResource, r)) return nullptr;
  return r.data + qx::kBankImageHeaderSize;
}

}  // namespace

TEST(ReadFilePrefix, RefusesEverythingButARegularFileAtOnce) {
  TempFolder dir;
  for (const SpecialCase& c : kSpecials) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("special");
    fs::remove_all(path);
    makeSpecial(c.kind, path);
    bool read = true;
    std::vector<uint8_t> out{1, 2, 3};
    ASSERT_TRUE(returnsWithoutWaiting(path, [&] { read = qx::readFilePrefix(path, 100, out); }));
    EXPECT_FALSE(read);
    EXPECT_TRUE(out.empty());
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(qx::readFilePrefix("/dev/null", 100, out)) << "a device named directly";
  EXPECT_FALSE(qx::readFilePrefix(dir.file("missing"), 100, out));

  // A regular file, also behind a link, is read up to the limit.
  writeText(dir.file("plain"), "0123456789");
  fs::create_symlink(dir.file("plain"), dir.file("link"));
  for (const char* name : {"plain", "link"}) {
    ASSERT_TRUE(qx::readFilePrefix(dir.file(name), 4, out)) << name;
    EXPECT_EQ(std::string(out.begin(), out.end()), "0123") << name;
  }
  ASSERT_TRUE(qx::readFilePrefix(dir.file("plain"), 100, out));
  EXPECT_EQ(out.size(), 10u);
}

// Every loader reads through the same layer, so none of them waits on a FIFO.
TEST(ReadFilePrefix, LoadersRefuseAFifoAtOnce) {
  TempFolder dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  TempContentRoot emptyRoot;
  QX_HeadlessPlugin plugin(quietHost);
  std::unique_ptr<QX_DSP_VST_Program[]> bank(new QX_DSP_VST_Program[qx::kProgramCount]());
  int bankResult = 0, presetResult = 0, subPresetResult = 0, mapResult = 0;
  ASSERT_TRUE(returnsWithoutWaiting(fifo, [&] {
    bankResult = LoadNewBank(fifo, bank.get());
    presetResult = LoadPreset(fifo, &bank[0]);
    subPresetResult = LoadSubPreset(0, fifo, bank[0].paramValues, &plugin);
    mapResult = LoadMidiCCMap(fifo, bank[0].midiControllerMap);
  }));
  EXPECT_EQ(bankResult, kFileNotLoaded);
  EXPECT_EQ(presetResult, kFileNotLoaded);
  EXPECT_EQ(subPresetResult, kFileNotLoaded);
  EXPECT_EQ(mapResult, kFileNotLoaded);
}

// Whatever sits at Banks/Default.fxb, the plug-in is made at once; only a bank file
// replaces the factory bank.
TEST(ReadFilePrefix, SpecialDefaultBankLeavesTheFactoryBank) {
  ASSERT_NE(factoryBank(), nullptr);
  for (const SpecialCase& c : kSpecials) {
    SCOPED_TRACE(c.what);
    TempContentRoot root;
    ASSERT_TRUE(qx::ensureContentFolder("Banks/"));
    const std::string path = root.root() + "Banks/Default.fxb";
    makeSpecial(c.kind, path);
    std::unique_ptr<QX_DSP_VST> plugin;
    ASSERT_TRUE(returnsWithoutWaiting(path, [&] { plugin = std::make_unique<QX_HeadlessPlugin>(quietHost); }));
    EXPECT_EQ(std::memcmp(plugin->bank.records, factoryBank(), qx::kBankSize), 0);
  }

  // The control: a bank file at the same place is loaded.
  TempContentRoot root;
  ASSERT_TRUE(qx::ensureContentFolder("Banks/"));
  std::unique_ptr<QX_DSP_VST_Program[]> bank(new QX_DSP_VST_Program[qx::kProgramCount]());
  std::strcpy(bank[0].programName, "From the file");
  ASSERT_TRUE(SaveBank(root.root() + "Banks/Default.fxb", bank.get()));
  const auto plugin = std::make_unique<QX_HeadlessPlugin>(quietHost);
  EXPECT_STREQ(plugin->bank.records[0].programName, "From the file");
}

TEST(WriteFileSafely, RefusesTargetsItMustNotReplace) {
  struct Case {
    const char* what;
    mode_t mode;
  } cases[] = {{"read-only for all", 0444}, {"read-only for the owner", 0400}, {"no access", 0000}};
  TempFolder dir;
  const std::string path = dir.file("target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_FALSE(save(path, "new"));
    EXPECT_EQ(modeOf(path), c.mode);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(readText(path), "old");
    EXPECT_EQ(strayFiles(dir.path(), {"target"}), std::vector<std::string>{});
    fs::remove(path);
  }
  for (const SpecialCase& c : kSpecials) {
    SCOPED_TRACE(c.what);
    makeSpecial(c.kind, path);
    const auto kindBefore = fs::symlink_status(path).type();
    EXPECT_FALSE(save(path, "new"));
    EXPECT_EQ(fs::symlink_status(path).type(), kindBefore);
    EXPECT_EQ(strayFiles(dir.path(), {"target"}), std::vector<std::string>{});
    fs::remove_all(path);
  }
}

TEST(WriteFileSafely, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  TempFolder dir;
  const mode_t previous = umask(022);
  const struct {
    mode_t umask, mode;
  } fresh[] = {{077, 0600}, {022, 0644}, {002, 0664}, {0, 0666}};
  for (const auto& c : fresh) {
    umask(c.umask);
    const std::string path = dir.file("new" + std::to_string(c.umask));
    EXPECT_TRUE(save(path, "new"));
    EXPECT_EQ(modeOf(path), c.mode) << "umask 0" << std::oct << c.umask;
  }
  umask(022);
  for (mode_t mode : {0640, 0600, 0604, 0664}) {
    const std::string path = dir.file("old" + std::to_string(mode));
    writeText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_TRUE(save(path, "new"));
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(modeOf(path), mode) << "mode 0" << std::oct << mode;
  }
  umask(previous);
}

// A link whose final target lies inside the content root is saved through; any other
// link is refused and changes nothing.
TEST(WriteFileSafely, LinksAreFollowedOnlyIntoTheContentRoot) {
  TempContentRoot root;
  ASSERT_TRUE(qx::ensureContentFolder("Presets/"));
  TempFolder outside("dwoutside");
  const std::string inside = root.root() + "Presets/a.fxp";
  const std::string elsewhere = outside.file("b.fxp");
  const std::string viaLink = outside.file("hop");  // a link to the file inside
  struct Case {
    const char* what;
    std::string linkDir, pointsAt, changed;  // changed: the file that gets the new text
  } cases[] = {
      {"link outside to a file inside", outside.path().string(), inside, inside},
      {"link inside to a file inside", root.root() + "Presets", inside, inside},
      {"link to a link to a file inside", outside.path().string(), viaLink, inside},
      {"link inside to a file outside", root.root() + "Presets", elsewhere, ""},
      {"link outside to a file outside", outside.path().string(), elsewhere, ""},
      {"link out of the root with ..", root.root() + "Presets", root.root() + "../b.fxp", ""},
      {"dangling link into the root", root.root() + "Presets", root.root() + "Presets/none.fxp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(inside, "inside");
    writeText(elsewhere, "elsewhere");
    writeText(root.root() + "../b.fxp", "next to the root");
    fs::remove(viaLink);
    fs::create_symlink(inside, viaLink);
    const std::string link = c.linkDir + "/link.fxp";
    fs::remove(link);
    fs::create_symlink(c.pointsAt, link);

    EXPECT_EQ(save(link, "new"), !c.changed.empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.pointsAt);
    EXPECT_EQ(readText(inside), c.changed == inside ? "new" : "inside");
    EXPECT_EQ(readText(elsewhere), "elsewhere");
    EXPECT_EQ(readText(root.root() + "../b.fxp"), "next to the root");
    EXPECT_EQ(strayFiles(root.root() + "Presets", {"a.fxp", "link.fxp"}), std::vector<std::string>{});
    EXPECT_EQ(strayFiles(outside.path(), {"b.fxp", "hop", "link.fxp"}), std::vector<std::string>{});
    fs::remove(link);
  }

  // A plain path is saved wherever it is, inside the root or not.
  EXPECT_TRUE(save(outside.file("plain.fxp"), "plain"));
  EXPECT_EQ(readText(outside.file("plain.fxp")), "plain");
}
