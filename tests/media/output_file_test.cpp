/*
 * Checks that output files appear whole or not at all, and that a refused write leaves what was
 * there before. A table of destinations is crossed with four ways of writing; each row builds its
 * place, asks the path check, writes, and then looks at what is left. The remaining tests cover
 * abandoned and failed writes, standard output, writers running at once, and outputs that clash
 * with inputs or each other. The tests share a scratch folder that also holds the temporary
 * directory, so forgotten temporary files can be found. Success is an empty string throughout, and
 * failure is the message itself.
 */
#include "media/output_file.h"

#include "media/file_clash.h"
#include "media/named_output.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "media/png_writer.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so this does not tell a missing file from an empty
// one.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Follows symbolic links and gives 0 when there is nothing to look at. The result includes the
// file type bits, so callers mask it with 07777 to compare permissions.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A scratch folder of its own, with $TMPDIR inside it so that every
// temporary file a writer makes is seen by leftovers().
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rr-output-XXXXXX").string();
    // mkdtemp writes the unique name into the string's own buffer, which is why dir is set from
    // pattern only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::create_directory(dir / "tmp");
    // Saved before it is replaced. An empty optional means the variable was not set, and TearDown
    // then removes it instead of setting it to an empty text.
    if (const char* before = std::getenv("TMPDIR")) oldTmpdir = before;
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    ::umask(022);
  }
  void TearDown() override {
    if (oldTmpdir)
      ::setenv("TMPDIR", oldTmpdir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ignored;
    // Some rows take write permission away from a folder, and its files could not be deleted then.
    // Symbolic links are passed over because changing permissions through one would act on its
    // target.
    for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  // Temporary files left anywhere in the scratch folder.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    // Temporary files are known by the start of their name, ".rr-". A writer that named them
    // differently would go unnoticed here, so the prefix must stay in step with the writers.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.path().filename().string().starts_with(".rr-")) found.push_back(entry.path().string());
    return found;
  }

  fs::path dir;
  std::optional<std::string> oldTmpdir;
};

// The writers every output goes through; each answers the commit's text and
// says what the file must then hold.
enum class Writer { stream, whole, named, png };

Raster testPicture() {
  Raster raster{};
  // Gives the values 0 to 3 in a pattern that repeats after seven pixels: 0, 1, 2, 3, 0, 1, 2.
  // Pixel 6, for instance, is 6 % 4 = 2.
  for (std::size_t i = 0; i < raster.size(); ++i) raster[i] = static_cast<std::uint8_t>(i % 7 % 4);
  return raster;
}

// Sets expected even when the destination will refuse the write, and returns what commit answers
// so that the caller can compare it with the refusal.
std::string write(Writer writer, const std::string& path, std::string& expected) {
  switch (writer) {
    case Writer::stream: {
      // Two short lines, a flush between them and a long block make 100018 bytes, so the data
      // reaches the file in several pieces before the commit.
      expected = "line one\nline two\n" + std::string(100000, 'x');
      OutputFile file(path);
      file.stream() << "line one\n";
      file.stream() << "line two\n" << std::flush;
      file.stream() << std::string(100000, 'x');
      return file.commit();
    }
    case Writer::whole:
      expected = "the whole text\n";
      return writeWholeFile(path, expected);
    case Writer::named: {
      expected = "made by a writer of its own\n";
      NamedOutput output(path);
      // With no name there is nowhere to write, but commit() is still called, because it is what
      // gives the reason in the refused rows.
      if (!output.fileName().empty()) std::ofstream(output.fileName(), std::ios::trunc) << expected;
      return output.commit();
    }
    case Writer::png: {
      // The picture is first encoded into memory to learn the bytes the file must hold. This
      // relies on the encoder giving the same bytes for the same picture.
      std::ostringstream encoded;
      EXPECT_EQ(encodePng(encoded, testPicture()), "");
      expected = encoded.str();
      EXPECT_TRUE(expected.starts_with("\x89PNG"));
      return writePng(path, testPicture());
    }
  }
  // Reached only with a value outside the enum, as each case above returns.
  return "unknown writer";
}

// Kept outside the table because the row's two functions capture nothing: make opens the pipe and
// after reads and closes it.
int pipeEnds[2] = {-1, -1};  // the pipe of the row that writes to one

// The functions are used in the order of the fields: make prepares the place, the path check and
// the write are compared with reason, and after inspects the result.
struct Destination {
  const char* name;
  // Builds the place in `dir` and answers the path to write; empty to skip.
  std::function<std::string(const fs::path& dir)> make;
  const char* reason;  // the checker's and the writer's reason; "" when it goes through
  // What must hold afterwards; `expected` is what was written.
  std::function<void(const fs::path& dir, const std::string& expected)> after;
};

// Rows with an empty reason check that the new contents arrived. The refused ones check that old
// files, links and folders are as they were.
const Destination kDestinations[] = {
    {"NewFile", [](const fs::path& d) { return (d / "new.out").string(); }, "",
     [](const fs::path& d, const std::string& expected) {
       EXPECT_EQ(readFile(d / "new.out"), expected);
       // A new file gets the ordinary 0666 less the umask of 022 set by the fixture, which is
       // 0644.
       EXPECT_EQ(modeOf(d / "new.out") & 07777, 0644u);
     }},
    {"OldFileKeepsItsMode",
     [](const fs::path& d) {
       // The old text is longer than the 15 bytes of the whole-text writer, so a file written over
       // without being cut short would show a leftover tail.
       putFile(d / "old.out", "old contents, longer than any new ones written over them...............");
       ::chmod((d / "old.out").c_str(), 0640);
       return (d / "old.out").string();
     },
     "",
     [](const fs::path& d, const std::string& expected) {
       EXPECT_EQ(readFile(d / "old.out"), expected);
       // 0640 differs from the 0644 of a new file, so a replacement that did not take over the old
       // mode would fail here.
       EXPECT_EQ(modeOf(d / "old.out") & 07777, 0640u);
     }},
    {"SymlinkToFile",
     [](const fs::path& d) {
       putFile(d / "target.out", "old");
       fs::create_symlink("target.out", d / "link.out");
       return (d / "link.out").string();
     },
     "",
     [](const fs::path& d, const std::string& expected) {
       // The link has to survive: the writer must replace the file it points to, since a rename
       // onto the link itself would leave target.out old.
       EXPECT_TRUE(fs::is_symlink(d / "link.out"));
       EXPECT_EQ(readFile(d / "target.out"), expected);
     }},
    {"RelativeSymlinkChainAcrossFolders",
     [](const fs::path& d) {
       fs::create_directories(d / "a" / "b");
       putFile(d / "a" / "target.out", "old");
       // A relative target counts from the folder of its own link. From a/b this leads to
       // a/target.out, while from the scratch folder it would lead outside it.
       fs::create_symlink("../target.out", d / "a" / "b" / "second");  // relative to a/b
       fs::create_symlink("a/b/second", d / "first");
       return (d / "first").string();
     },
     "",
     [](const fs::path& d, const std::string& expected) {
       EXPECT_TRUE(fs::is_symlink(d / "first"));
       EXPECT_TRUE(fs::is_symlink(d / "a" / "b" / "second"));
       EXPECT_EQ(readFile(d / "a" / "target.out"), expected);
       EXPECT_FALSE(fs::exists(d / "a" / "b" / "target.out"));
     }},
    {"DanglingSymlinkIntoFolder",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       // The link names a file that does not exist yet in a folder that does, so writing through
       // it creates sub/fresh.out.
       fs::create_symlink("sub/fresh.out", d / "link.out");
       return (d / "link.out").string();
     },
     "",
     [](const fs::path& d, const std::string& expected) {
       EXPECT_TRUE(fs::is_symlink(d / "link.out"));
       EXPECT_EQ(readFile(d / "sub" / "fresh.out"), expected);
     }},
    {"DanglingSymlinkIntoMissingFolder",
     [](const fs::path& d) {
       fs::create_symlink("nowhere/fresh.out", d / "link.out");
       return (d / "link.out").string();
     },
     "No such file or directory",
     [](const fs::path& d, const std::string&) {
       EXPECT_TRUE(fs::is_symlink(d / "link.out"));
       // A refused write must not create the missing folder on the way.
       EXPECT_FALSE(fs::exists(d / "nowhere"));
     }},
    {"MissingFolder", [](const fs::path& d) { return (d / "nowhere" / "x.out").string(); },
     "No such file or directory", [](const fs::path& d, const std::string&) { EXPECT_FALSE(fs::exists(d / "nowhere")); }},
    {"Folder",
     [](const fs::path& d) {
       fs::create_directory(d / "folder");
       return (d / "folder").string();
     },
     "Is a directory",
     [](const fs::path& d, const std::string&) {
       EXPECT_TRUE(fs::is_directory(d / "folder"));
       // An empty folder also shows that no temporary file was put inside it.
       EXPECT_TRUE(fs::is_empty(d / "folder"));
     }},
    {"ThroughAFile",
     [](const fs::path& d) {
       putFile(d / "plain", "old");
       return (d / "plain" / "x.out").string();
     },
     "Not a directory", [](const fs::path& d, const std::string&) { EXPECT_EQ(readFile(d / "plain"), "old"); }},
    {"SymlinkLoop",
     [](const fs::path& d) {
       // The two links point at each other, so following them finds no file and the system gives
       // up with an error.
       fs::create_symlink("b", d / "a");
       fs::create_symlink("a", d / "b");
       return (d / "a").string();
     },
     "Too many levels of symbolic links",
     [](const fs::path& d, const std::string&) { EXPECT_TRUE(fs::is_symlink(d / "a")); }},
    {"ReadOnlyFolder",
     [](const fs::path& d) {
       fs::create_directory(d / "ro");
       // The file itself is writable; it is the folder that refuses, as a new file can neither be
       // made in it nor renamed into it.
       putFile(d / "ro" / "old.out", "old");
       ::chmod((d / "ro").c_str(), 0555);
       // Root writes there all the same.
       return ::access((d / "ro").c_str(), W_OK) == 0 ? std::string() : (d / "ro" / "old.out").string();
     },
     "Permission denied", [](const fs::path& d, const std::string&) { EXPECT_EQ(readFile(d / "ro" / "old.out"), "old"); }},
    {"ReadOnlyFile",
     [](const fs::path& d) {
       // In a folder that would take the rename: refused all the same.
       putFile(d / "kept.out", "old");
       ::chmod((d / "kept.out").c_str(), 0444);
       // A rename asks for write permission on the folder, not on the file it replaces. A writer
       // relying on rename alone would therefore replace this read-only file, so its mode has to
       // be looked at separately.
       return (d / "kept.out").string();
     },
     "Permission denied",
     [](const fs::path& d, const std::string&) {
       EXPECT_EQ(readFile(d / "kept.out"), "old");
       EXPECT_EQ(modeOf(d / "kept.out") & 07777, 0444u);
     }},
    {"DeviceNode",
     [](const fs::path& d) {
       // The null device's numbers: written in place, still a device after.
       if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::string();
       // Creating a device node takes special rights, and without them the empty path skips the
       // row. A rename would put an ordinary file in the node's place, which the type check
       // afterwards would show.
       return (d / "null").string();
     },
     "", [](const fs::path& d, const std::string&) { EXPECT_TRUE(fs::is_character_file(d / "null")); }},
    {"LinkToAPipeLikeDevStdout",
     [](const fs::path& d) {
       // /dev/stdout on a pipe: a link to /proc/self/fd/N, whose own link names no file ("pipe:[...]").
       // The pipe holds a whole output, so the writer never waits for a reader.
       if (::pipe(pipeEnds) != 0 || ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20) < 0) return std::string();
       // The pipe was enlarged to 1 << 20 = 1048576 bytes because nothing reads it until the
       // writer is done. The stream writer's 100018 bytes would fill the usual 64 KiB and block.
       fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), d / "stdout");
       return (d / "stdout").string();
     },
     "",
     [](const fs::path&, const std::string& expected) {
       ::close(pipeEnds[1]);
       std::string got;
       char buffer[65536];
       // Read until the end of the data, which comes only once no write end is open. That is why
       // the write end is closed first; otherwise this loop would wait forever.
       for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
       ::close(pipeEnds[0]);
       EXPECT_EQ(got, expected);
     }},
    {"FullDevice", [](const fs::path&) { return std::string("/dev/full"); }, "No space left on device",
     [](const fs::path&, const std::string&) { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
};

// GoogleTest finds these functions by argument type and uses them to print a parameter, so a
// failing row shows its name instead of raw bytes.
void PrintTo(const Destination& destination, std::ostream* out) { *out << destination.name; }
void PrintTo(Writer writer, std::ostream* out) { *out << "writer " << static_cast<int>(writer); }

class Destinations : public Scratch, public ::testing::WithParamInterface<std::tuple<Destination, Writer>> {};

TEST_P(Destinations, AreWrittenWholeOrRefusedWithTheReason) {
  const auto& [destination, writer] = GetParam();
  const std::string path = destination.make(dir);
  if (path.empty()) GTEST_SKIP() << "cannot set up " << destination.name << " here";
  const std::string reason = destination.reason;
  // The message names the path as the caller gave it, even when the trouble lies behind a symbolic
  // link.
  const std::string refusal = reason.empty() ? "" : path + ": " + reason;
  // The full device takes the check (it is writable) and fails the writing.
  EXPECT_EQ(checkOutputPath(path), path == "/dev/full" ? "" : refusal);
  std::string expected;
  // The write comes after the path check on the same place, so a check that left something behind
  // would disturb it.
  EXPECT_EQ(write(writer, path, expected), refusal);
  destination.after(dir, expected);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Destination, Writer>>& info) {
  // Indexed by the value of the enum, so the order must match Writer. NewFile with Writer::stream
  // becomes NewFileStream; test names may hold only letters and digits here, and must be unique.
  static const char* const kWriters[] = {"Stream", "Whole", "Named", "Png"};
  return std::string(std::get<0>(info.param).name) + kWriters[static_cast<int>(std::get<1>(info.param))];
}

// A new kind of writer has to be added here as well as to the enum, to write() and to the names in
// rowName().
INSTANTIATE_TEST_SUITE_P(Table, Destinations,
                         ::testing::Combine(::testing::ValuesIn(kDestinations),
                                            ::testing::Values(Writer::stream, Writer::whole, Writer::named,
                                                              Writer::png)),
                         rowName);

TEST_F(Scratch, AFailedOrAbandonedWriteKeepsTheOldFile) {
  const fs::path path = dir / "game.trace";
  putFile(path, "old trace\n");
  {
    // The block ends without a commit, so the destructor must drop the text. The flush makes sure
    // some of it has already left the stream by then.
    OutputFile abandoned(path);
    abandoned.stream() << "half a trace";
    abandoned.stream().flush();
  }
  EXPECT_EQ(readFile(path), "old trace\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});

  // A file size limit makes the disk refuse the second write.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again without special rights. With SIGXFSZ
  // ignored, a write past 4096 bytes fails with an error instead of ending the process.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  OutputFile file(path);
  file.stream() << std::string(200000, 'x');
  const std::string early = file.error();
  // Both answers are stored and checked after the limit is back, as the limit holds for any file
  // the process writes, including a test log.
  const std::string answer = file.commit();
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(early, path.string() + ": File too large");  // a run can stop as soon as it fails
  EXPECT_EQ(answer, path.string() + ": File too large");
  // A second commit must repeat the first failure and not turn it into a success.
  EXPECT_EQ(file.commit(), answer);
  EXPECT_TRUE(file.stream().bad());
  EXPECT_EQ(readFile(path), "old trace\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Scratch, StandardOutputIsStreamedInOrderAndNamedOutputsCopyIntoIt) {
  const fs::path captured = dir / "stdout";
  // Text already waiting in the stream goes out first, or it would end up in the captured file.
  std::cout.flush();
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  // No flush follows, so this text may still be waiting when the first writer starts. The writers
  // have to keep it ahead of their own, as the final comparison shows.
  std::cout << "before ";
  std::string answers;
  {
    OutputFile out("-");
    out.stream() << "streamed ";
    answers += out.commit();
  }
  answers += writeWholeFile("-", "whole ");
  {
    NamedOutput named("-");
    // The stream is a temporary object and closes at the end of this statement, so the file is
    // complete before commit copies it.
    std::ofstream(named.fileName()) << "named";
    answers += named.commit();
  }
  // Must come before the descriptor is put back, so that the remaining text reaches the captured
  // file.
  std::cout.flush();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(answers, "");
  EXPECT_EQ(readFile(captured), "before streamed whole named");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Scratch, NamedOutputKeepsTheExtensionAndCleansUpWithoutCommit) {
  const fs::path path = dir / "game.mp4";
  putFile(path, "old video");
  {
    NamedOutput output(path);
    // Being in the same folder keeps the temporary file on the same file system, where a rename
    // can put it in place in one step.
    EXPECT_EQ(fs::path(output.fileName()).parent_path(), dir);
    EXPECT_EQ(fs::path(output.fileName()).extension(), ".mp4");  // encoders choose the format by it
    // Nothing commits this output, so leaving the block must delete the half-made file and leave
    // the old video alone.
    std::ofstream(output.fileName()) << "a failed encoding";
  }
  EXPECT_EQ(readFile(path), "old video");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Scratch, WritersAtOnceEachLeaveAWholeFile) {
  const fs::path path = dir / "shared.out";
  // The texts differ in letter and length so that a mixture shows. If b were written over a in
  // place, 200000 b's would be followed by 100000 a's, which equals neither.
  const std::string a(300000, 'a');
  const std::string b(200000, 'b');
  // The first round creates the file and the later ones replace it. Repeating gives the threads
  // more chances to overlap.
  for (int round = 0; round < 20; ++round) {
    // Each thread has its own string for its answer, and both are read only after the joins, so
    // they need no lock.
    std::string errorA, errorB;
    std::thread first([&] { errorA = writeWholeFile(path, a); });
    std::thread second([&] { errorB = writeWholeFile(path, b); });
    first.join();
    second.join();
    ASSERT_EQ(errorA + errorB, "");
    const std::string now = readFile(path);
    // Either text may win, since the order of the two threads is open.
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Scratch, OutputsAreDistinctFromInputsAndEachOther) {
  putFile(dir / "game.keys", "0 space\n");
  putFile(dir / "replay.keys", "0 space\n");
  fs::create_directory(dir / "sub");
  fs::create_symlink("game.keys", dir / "keys-link");
  // A hard link has a path of its own that resolves to nothing else, so only the identity of the
  // file itself can show that the two are one.
  fs::create_hard_link(dir / "game.keys", dir / "keys-hard");
  // The target does not exist yet, so there is no file to compare. The clash has to be found from
  // the place the link leads to.
  fs::create_symlink("sub/new.trace", dir / "trace-link");
  const std::string d = dir.string();
  const std::vector<RunFile> inputs = {{"--keys", d + "/game.keys"}, {"--replay", d + "/replay.keys"}};
  struct Case {
    const char* name;
    std::vector<RunFile> outputs;
    std::string clash;  // "" when the outputs may go ahead
  };
  // The clash text starts with the first path of the pair. The part "also given as" is added when
  // the two paths are spelt differently, and is absent when replay.keys is named the same way
  // twice.
  const Case cases[] = {
      {"all apart", {{"--trace", d + "/a.trace"}, {"--record", d + "/b.keys"}, {"--screenshot", "-"}}, ""},
      {"over an input", {{"--record", d + "/replay.keys"}},
       d + "/replay.keys: --record would overwrite the --replay input"},
      {"symlink to an input", {{"--record", d + "/keys-link"}},
       d + "/keys-link: --record would overwrite the --keys input (also given as " + d + "/game.keys)"},
      {"hard link to an input", {{"--trace", d + "/keys-hard"}},
       d + "/keys-hard: --trace would overwrite the --keys input (also given as " + d + "/game.keys)"},
      {"an input spelt another way", {{"--trace", d + "/sub/../game.keys"}},
       d + "/sub/../game.keys: --trace would overwrite the --keys input (also given as " + d + "/game.keys)"},
      {"one new file twice", {{"--trace", d + "/sub/new.trace"}, {"--record", d + "/./sub/new.trace"}},
       d + "/sub/new.trace: --trace and --record name the same file (also given as " + d + "/./sub/new.trace)"},
      {"a dangling link to another output", {{"--trace", d + "/trace-link"}, {"--screenshot", d + "/sub/new.trace"}},
       d + "/trace-link: --trace and --screenshot name the same file (also given as " + d + "/sub/new.trace)"},
      {"both to standard output", {{"--trace", "-"}, {"--record", "-"}},
       "-: --trace and --record would both write to standard output"},
  };
  for (const Case& c : cases) EXPECT_EQ(checkDistinctFiles(inputs, c.outputs), c.clash) << c.name;
  // The whole check looks at each output's place first.
  EXPECT_EQ(checkRunFiles(inputs, {{"--trace", d + "/none/x"}, {"--record", d + "/game.keys"}}),
            d + "/none/x: No such file or directory");
  // A single output may go to standard output, which has no place on disk to check.
  EXPECT_EQ(checkRunFiles(inputs, {{"--trace", "-"}, {"--record", d + "/b.keys"}}), "");
  // The checks only look at the paths, so they must leave no temporary files of their own.
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rr
