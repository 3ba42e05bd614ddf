// The contract of the request table (os.h), one set of rows held against
// both the system's own requests, in a scratch directory, and the system
// held in memory that the other unit rows run on. A row that one of them
// cannot show skips there with its reason. No row needs the exit, so they
// all run wherever the unit rows run.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "errors.h"
#include "memory_system.h"
#include "os.h"

namespace {

namespace err = task::err;
using task::os::requests;

// Where the rows' files lie, and what the medium cannot show (a reason, or
// nullptr when it can).
class Medium {
 public:
  // The test holds its medium through a `unique_ptr` to this base, so the destructor has to be
  // virtual for the system medium to remove its directory.
  virtual ~Medium() = default;
  // The name under which the requests find `file`.
  virtual std::string name(const std::string& file) const = 0;
  virtual void put(const std::string& file, const std::string& bytes) = 0;
  // The bytes of `file`, or "(none)" when there is no such file.
  virtual std::string bytes(const std::string& file) const = 0;
  virtual void make_directory(const std::string& file) = 0;
  // A reason returned here makes every row with `needs_directories` skip; nullptr lets those rows
  // run.
  virtual const char* no_directories() const = 0;
  // The name of a file on a full medium, "" with `reason` set when there is
  // none.
  virtual std::string full_medium(const char*& reason) = 0;
};

// A missing file must not read like an empty one: the row on open_write expects "" for a file just
// created, which this value can't match.
constexpr const char* kNoFile = "(none)";

// The system's own requests in a directory of the row's own: under the
// system's directory for temporary files, or in the current one where there
// is none (a host that gives a program its current directory alone).
class SystemMedium : public Medium {
 public:
  // A random name is tried until mkdir makes a new directory. Only EEXIST brings another try, so
  // two runs at the same time don't share files; any other error ends the loop.
  SystemMedium() {
    struct stat info;
    // The base carries its own slash or is empty, giving "/tmp/requests-N" or the relative
    // "requests-N".
    const std::string base = ::stat("/tmp", &info) == 0 && S_ISDIR(info.st_mode) ? "/tmp/" : "";
    std::random_device seed;
    std::mt19937_64 names(seed());
    do {
      dir_ = base + "requests-" + std::to_string(names());
    } while (::mkdir(dir_.c_str(), 0700) != 0 && errno == EEXIST);
  }
  ~SystemMedium() override { remove_tree(dir_); }

  std::string name(const std::string& file) const override { return dir_ + "/" + file; }
  // A fatal assertion leaves only the function it stands in, so after a failed open here the row
  // still goes on, with the failure recorded.
  void put(const std::string& file, const std::string& bytes) override {
    std::FILE* out = std::fopen(name(file).c_str(), "wb");
    ASSERT_NE(out, nullptr) << name(file);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  std::string bytes(const std::string& file) const override {
    std::FILE* in = std::fopen(name(file).c_str(), "rb");
    if (in == nullptr) return kNoFile;
    std::string bytes;
    // `c` is an int so that a byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(in)) != EOF;)
      bytes.push_back(static_cast<char>(c));
    std::fclose(in);
    return bytes;
  }
  void make_directory(const std::string& file) override {
    ASSERT_EQ(::mkdir(name(file).c_str(), 0700), 0) << name(file);
  }
  const char* no_directories() const override { return nullptr; }
  std::string full_medium(const char*& reason) override {
    struct stat info;
    // Opening /dev/full works and each write to it fails with ENOSPC. The check for a character
    // device keeps an ordinary file of that name from being taken for it.
    if (::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode)) return "/dev/full";
    reason = "this system shows no full device (/dev/full)";
    return "";
  }

 private:
  // Whether opendir succeeds decides the case: a directory is emptied first, since rmdir refuses
  // one that still has entries, and anything else is unlinked. "." and ".." must be passed over,
  // or the recursion would never end and would climb out of the tree.
  static void remove_tree(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string inner = path;
        inner += '/';
        inner += name;
        remove_tree(inner);
      }
      ::closedir(dir);
      ::rmdir(path.c_str());
    } else {
      ::unlink(path.c_str());
    }
  }

  std::string dir_;
};

// Files are entries of `system_.files` under their bare names, so there is nothing on disk to
// clean up.
class HeldMedium : public Medium {
 public:
  std::string name(const std::string& file) const override { return file; }
  void put(const std::string& file, const std::string& bytes) override {
    system_.files[file] = bytes;
  }
  std::string bytes(const std::string& file) const override {
    auto found = system_.files.find(file);
    return found != system_.files.end() ? found->second : kNoFile;
  }
  // Does nothing: the rows that call it set `needs_directories`, and the test skips those when
  // `no_directories` gives a reason.
  void make_directory(const std::string&) override {}
  const char* no_directories() const override { return test_support::MemorySystem::kNoDirectories; }
  // Marks the name "full" in the held system and leaves `reason` alone; the name returned is not
  // empty, so the row doesn't skip.
  std::string full_medium(const char*&) override {
    system_.full.insert("full");
    return "full";
  }

 private:
  test_support::MemorySystem system_;
};

// One clause of the contract. `check` is a plain function pointer, so a row's lambda can't capture
// anything and reaches its files only through the medium. `name` becomes part of the test's name
// and so must be unique and made of letters, digits and underscores.
struct Row {
  const char* name;
  bool needs_directories;
  void (*check)(Medium& medium);
};

// Opens `file` with `open`, for the rows that need it open; kNoHandle when
// it fails, the failure recorded.
int opened(task::os::Result (*open)(const char*), const std::string& file) {
  const task::os::Result result = open(file.c_str());
  EXPECT_EQ(result.code, 0) << file;
  return result.code == 0 ? static_cast<int>(result.value) : task::os::kNoHandle;
}

const Row kRows[] = {
    {"missing_file_gives_2", false,
     [](Medium& medium) {
       EXPECT_EQ(requests.open_read(medium.name("absent").c_str()).code, err::kFileNotFound);
     }},
    {"missing_directory_on_the_way_gives_3", true,
     [](Medium& medium) {
       const std::string file = medium.name("absent/t.in");
       // POSIX reports ENOENT both for a missing file and for a missing directory before it, so
       // for reading, errno alone can't separate this row from the one above.
       EXPECT_EQ(requests.open_read(file.c_str()).code, err::kPathNotFound);
       EXPECT_EQ(requests.open_write(file.c_str()).code, err::kPathNotFound);
     }},
    {"directory_gives_5", true,
     [](Medium& medium) {
       medium.make_directory("dir");
       const std::string dir = medium.name("dir");
       // POSIX lets a directory be opened for reading, so the refusal expected here doesn't follow
       // from a plain open; opening one for writing fails with EISDIR.
       EXPECT_EQ(requests.open_read(dir.c_str()).code, err::kAccessDenied);
       EXPECT_EQ(requests.open_write(dir.c_str()).code, err::kAccessDenied);
     }},
    {"open_write_creates_a_file_or_cuts_it_to_length_0", false,
     [](Medium& medium) {
       medium.put("old", "7 3\r\n");
       // "new" doesn't exist yet and "old" holds 5 bytes; both must end as "", which for "new"
       // also proves that the file was created.
       for (const char* file : {"new", "old"}) {
         const int handle = opened(requests.open_write, medium.name(file));
         ASSERT_NE(handle, task::os::kNoHandle);
         EXPECT_EQ(requests.close(handle), 0);
         EXPECT_EQ(medium.bytes(file), "") << file;
       }
     }},
    {"read_gives_the_bytes_then_0_at_the_end", false,
     [](Medium& medium) {
       medium.put("in", "ab");
       const int handle = opened(requests.open_read, medium.name("in"));
       ASSERT_NE(handle, task::os::kNoHandle);
       unsigned char buffer[256];
       const task::os::Result first = requests.read(handle, buffer, sizeof buffer);
       EXPECT_EQ(first.code, 0);
       ASSERT_EQ(first.value, 2);
       EXPECT_EQ(std::string(buffer, buffer + 2), "ab");
       // The end of the file is a success with a count of 0, not an error. The first read asked
       // for 256 bytes and got 2, so a short count is no error either.
       const task::os::Result end = requests.read(handle, buffer, sizeof buffer);
       EXPECT_EQ(end.code, 0);
       EXPECT_EQ(end.value, 0);
       EXPECT_EQ(requests.close(handle), 0);
     }},
    {"write_puts_the_bytes_in_the_file", false,
     [](Medium& medium) {
       const int handle = opened(requests.open_write, medium.name("out"));
       ASSERT_NE(handle, task::os::kNoHandle);
       const unsigned char answer[] = {'2', '1', '\r', '\n'};
       const task::os::Result put = requests.write(handle, answer, sizeof answer);
       EXPECT_EQ(put.code, 0);
       EXPECT_EQ(put.value, 4);
       EXPECT_EQ(requests.close(handle), 0);
       EXPECT_EQ(medium.bytes("out"), "21\r\n");
     }},
    {"every_handle_lies_above_the_standard_ones", false,
     [](Medium& medium) {
       medium.put("in", "");
       const int read_handle = opened(requests.open_read, medium.name("in"));
       const int write_handle = opened(requests.open_write, medium.name("out"));
       // 0, 1 and 2 are the standard handles. Both files are open at once here, so the second
       // handle is tested while the first is still taken.
       EXPECT_GT(read_handle, 2);
       EXPECT_GT(write_handle, 2);
       EXPECT_EQ(requests.close(read_handle), 0);
       EXPECT_EQ(requests.close(write_handle), 0);
     }},
    {"close_releases_the_handle", false,
     [](Medium& medium) {
       medium.put("in", "ab");
       const int handle = opened(requests.open_read, medium.name("in"));
       ASSERT_NE(handle, task::os::kNoHandle);
       EXPECT_EQ(requests.close(handle), 0);
       unsigned char buffer[256];
       // Nothing may be opened between the close and these two calls: POSIX gives out the lowest
       // free descriptor, so the old number could become valid again.
       EXPECT_EQ(requests.read(handle, buffer, sizeof buffer).code, err::kInvalidHandle);
       EXPECT_EQ(requests.close(handle), err::kInvalidHandle);
     }},
    {"write_to_a_full_medium_gives_112", false,
     [](Medium& medium) {
       const char* reason = nullptr;
       const std::string file = medium.full_medium(reason);
       if (file.empty()) GTEST_SKIP() << reason;
       const int handle = opened(requests.open_write, file);
       ASSERT_NE(handle, task::os::kNoHandle);
       const unsigned char byte = '1';
       // The open has to succeed; the full medium shows only at the write, even of a single byte.
       EXPECT_EQ(requests.write(handle, &byte, 1).code, err::kDiskFull);
       requests.close(handle);
     }},
};

// Without this, GoogleTest would print the row as raw bytes, addresses included.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

enum class Kind { system, memory };

void PrintTo(Kind kind, std::ostream* os) {
  *os << (kind == Kind::system ? "the system's requests" : "the system in memory");
}

class Requests : public ::testing::TestWithParam<std::tuple<Kind, Row>> {};

// Each pair of kind and row gets a fresh medium, so rows can reuse names such as "in" and "out".
// It is destroyed when the test returns, also after a skip.
TEST_P(Requests, KeepTheContract) {
  const auto& [kind, row] = GetParam();
  std::unique_ptr<Medium> medium;
  if (kind == Kind::system) {
    medium = std::make_unique<SystemMedium>();
  } else {
    medium = std::make_unique<HeldMedium>();
  }
  if (row.needs_directories && medium->no_directories() != nullptr) {
    GTEST_SKIP() << medium->no_directories();
  }
  row.check(*medium);
}

INSTANTIATE_TEST_SUITE_P(Rows, Requests,
                         ::testing::Combine(::testing::Values(Kind::system, Kind::memory),
                                            ::testing::ValuesIn(kRows)),
                         [](const auto& info) {
                           // Gives names such as "memory_directory_gives_5". The prefix keeps them
                           // unique, since each row appears once for each kind.
                           const char* kind =
                               std::get<0>(info.param) == Kind::system ? "system" : "memory";
                           return std::string(kind) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
