// Binding, opening and closing text files, and the standard text files.
#include <cstring>

#include "errors.h"
#include "os.h"
#include "text_file.h"
#include "text_internal.h"

namespace task {

// Holds the code of a failed file operation, 0 when none is pending. While it is nonzero RESET,
// REWRITE and CLOSE return at once, so a failure stays visible until the code is cleared.
std::uint16_t INOUTRES = 0;
const char* INOUTRES_FILE = "";

TextFile INPUT;
TextFile OUTPUT;
TextFile STDOUT;
TextFile STDERR;

namespace {

void open_standard(TextFile& file, int handle, FileMode mode) {
  // ASSIGN zeroes the whole record, so it has to run before the fields below are set.
  ASSIGN(file, "");
  file.handle = handle;
  file.mode = mode;
  file.is_device = mode == FileMode::writing;
}

// One open request, retried once after raising the open-file limit when the
// system says that too many files are open (where it has such a limit).
os::Result open_file(const TextFile& file, os::Result (*open)(const char*)) {
  os::Result opened = open(file.name);
  if (opened.code == err::kTooManyOpenFiles && os::requests.raise_open_limit(10))
    opened = open(file.name);
  return opened;
}

void open_as(TextFile& file, FileMode mode) {
  if (INOUTRES != 0) return;
  file.pos = 0;
  file.end = 0;
  os::Result opened =
      open_file(file, mode == FileMode::reading ? os::requests.open_read : os::requests.open_write);
  // On failure the mode and handle keep their former values, so a file fresh from ASSIGN still
  // counts as closed.
  if (opened.code != 0) {
    text::record_result(file, opened.code);
    return;
  }
  file.handle = static_cast<int>(opened.value);
  file.mode = mode;
  file.is_device = mode == FileMode::writing && os::requests.is_char_device(file.handle);
}

}  // namespace

void text::record_result(const TextFile& file, std::uint16_t code) {
  INOUTRES = code;
  // Points into the file's own record, so a later ASSIGN to that record changes the name seen
  // here.
  INOUTRES_FILE = file.name;
}

void open_standard_files() {
  open_standard(INPUT, 0, FileMode::reading);
  open_standard(OUTPUT, 1, FileMode::writing);
  open_standard(STDOUT, 1, FileMode::writing);
  open_standard(STDERR, 2, FileMode::writing);
  INOUTRES = 0;
}

void release_file_handles() {
  for (TextFile* file : {&INPUT, &OUTPUT, &STDOUT, &STDERR}) {
    // Handles 0 to 2 stay open; only a handle that RESET or REWRITE obtained above them is closed.
    if (file->mode != FileMode::closed && file->handle > 2) os::requests.close(file->handle);
    file->mode = FileMode::closed;
  }
}

void ASSIGN(TextFile& file, std::string_view name) {
  std::memset(&file, 0, sizeof file);
  // A name that would fill the array is cut one byte short, so a zero from the memset still ends
  // it.
  std::size_t length = name.size() < sizeof file.name ? name.size() : sizeof file.name - 1;
  std::memcpy(file.name, name.data(), length);
  file.mode = FileMode::closed;
  file.handle = os::kNoHandle;
}

void RESET(TextFile& file) {
  open_as(file, FileMode::reading);
}

void REWRITE(TextFile& file) {
  open_as(file, FileMode::writing);
}

void CLOSE(TextFile& file) {
  if (INOUTRES != 0) return;
  if (file.mode == FileMode::closed) {
    text::record_result(file, err::kFileNotOpen);
    return;
  }
  // Buffered bytes must go out while the handle is open. If that fails, the file is still closed,
  // and the test below keeps the write's code over one from close.
  if (file.mode == FileMode::writing) text::write_out(file);
  std::uint16_t released = os::requests.close(file.handle);
  if (released != 0 && INOUTRES == 0) text::record_result(file, released);
  file.mode = FileMode::closed;
  file.handle = os::kNoHandle;
  file.pos = 0;
  file.end = 0;
}

}  // namespace task
