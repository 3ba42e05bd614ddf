// The catalogue against the tables people read: the README's tables of
// error numbers and the ERRORS section of each manual page must list exactly
// the catalogue's numbers (a page, those its program can give), each with the
// catalogue's words at the start of its meaning; the tables may say more.
#include "errors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Listing = std::map<int, std::vector<std::string>>;  // number: each meaning given for it

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_number(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The rows of the README's tables headed "| N | meaning |": N and the
// meaning cell.
Listing readme_listing(const std::string& text) {
  Listing listing;
  std::istringstream lines(text);
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (line.rfind("| N | meaning |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (line.rfind('|', 0) != 0) {
      in_table = false;
      continue;
    }
    if (!in_table) continue;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|'))
      cells.push_back(trimmed(cell));
    if (cells.size() >= 2 && is_number(cells[0])) listing[std::stoi(cells[0])].push_back(cells[1]);
  }
  return listing;
}

// The text of a page's lines with the formatting taken out: a macro line
// (".I name", ".BR FILES ,") gives its words, "\-" is a minus.
std::string page_text(const std::vector<std::string>& lines) {
  std::string text;
  for (std::string line : lines) {
    if (line.rfind('.', 0) == 0) {
      std::size_t space = line.find(' ');
      line = space == std::string::npos ? "" : line.substr(space + 1);
    }
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at))
      line.replace(at, 2, "-");
    for (std::size_t at = line.find("\\%"); at != std::string::npos; at = line.find("\\%", at))
      line.erase(at, 2);
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

// The page as one system shows it: a source holds the text of every system,
// and what belongs to one alone stands between a line .\" {SYSTEM and a
// line .\" } of their own.
std::string for_system(const std::string& source, const std::string& system) {
  std::string page;
  std::istringstream lines(source);
  std::string line;
  std::string block;  // the system of the block the line is in, if any
  bool in_block = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".\\\" {", 0) == 0) {
      in_block = true;
      block = line.substr(5);
      continue;
    }
    if (in_block && line == ".\\\" }") {
      in_block = false;
      continue;
    }
    if (!in_block || block == system) page += line + "\n";
  }
  return page;
}

// The entries of a page's ERRORS section: ".TP", ".B N", then the meaning up
// to the next paragraph macro.
Listing page_listing(const std::string& page) {
  Listing listing;
  std::istringstream lines(page);
  std::string line;
  bool in_errors = false;
  int number = -1;
  std::vector<std::string> meaning;
  std::string previous;
  auto finish = [&] {
    if (number >= 0) listing[number].push_back(page_text(meaning));
    number = -1;
    meaning.clear();
  };
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) {
      finish();
      in_errors = line == ".SH ERRORS";
    } else if (in_errors && (line.rfind(".TP", 0) == 0 || line.rfind(".PP", 0) == 0)) {
      finish();
    } else if (in_errors && previous.rfind(".TP", 0) == 0 && line.rfind(".B ", 0) == 0 &&
               is_number(line.substr(3))) {
      number = std::stoi(line.substr(3));
    } else if (number >= 0) {
      meaning.push_back(line);
    }
    previous = line;
  }
  finish();
  return listing;
}

bool starts_with_words(const std::string& meaning, const std::string& words) {
  if (meaning.size() < words.size()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    auto a = static_cast<unsigned char>(meaning[i]);
    auto b = static_cast<unsigned char>(words[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  // The words end where the meaning's words end, not inside one.
  return meaning.size() == words.size() ||
         std::isalnum(static_cast<unsigned char>(meaning[words.size()])) == 0;
}

// What is wrong with `listing` against the catalogue less `left_out`: one
// line for each number missing, added or given other words.
std::vector<std::string> complaints(const Listing& listing, const std::set<int>& left_out) {
  std::vector<std::string> found;
  std::set<int> expected;
  for (const task::err::Entry& entry : task::err::kCatalogue) {
    if (left_out.count(entry.number) == 0) expected.insert(entry.number);
  }
  for (int number : expected) {
    if (listing.count(number) == 0) found.push_back(std::to_string(number) + " is not listed");
  }
  for (const auto& [number, meanings] : listing) {
    const char* words = task::err::words(static_cast<std::uint16_t>(number));
    if (expected.count(number) == 0) {
      found.push_back(std::to_string(number) + " is listed but " +
                      (words == nullptr ? "not in the catalogue" : "left out for this table"));
      continue;
    }
    for (const std::string& meaning : meanings) {
      if (!starts_with_words(meaning, words)) {
        found.push_back(std::to_string(number) + " reads \"" + meaning + "\", not \"" + words +
                        "\"");
      }
    }
  }
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The numbers each page leaves out, because its program cannot give them:
// no program uses a file it has not opened (103, 104, 105), makes a heap
// request the heap refuses as invalid (204) or uses floating point (205,
// 206, 207); and only Windows tells a write-protected medium (150).
const std::set<int> kNoProgram = {103, 104, 105, 204, 205, 206, 207};

struct System {
  const char* name;
  std::set<int> cannot_give;  // beyond kNoProgram
};

const System kSystems[] = {{"linux", {150}}, {"windows", {}}};

struct Page {
  const char* name;
  std::set<int> cannot_give;  // what its program cannot give beyond kNoProgram
};

const Page kPages[] = {
    {"partcount.1", {203, 216}},
    {"spreadcut.1", {200, 202, 203, 215}},
    {"treeorder.1", {106, 200, 202, 203, 215, 216}},
};

std::set<int> left_out_of(const Page& page, const System& system) {
  std::set<int> left_out = kNoProgram;
  left_out.insert(page.cannot_give.begin(), page.cannot_give.end());
  left_out.insert(system.cannot_give.begin(), system.cannot_give.end());
  return left_out;
}

TEST(Catalogue, NumbersAreDistinctIncreasingAndBelow256) {
  int previous = 0;
  for (const task::err::Entry& entry : task::err::kCatalogue) {
    EXPECT_GT(entry.number, previous) << entry.words;
    EXPECT_LT(entry.number, 256) << entry.words;
    EXPECT_NE(entry.words[0], '\0') << entry.number;
    previous = entry.number;
  }
}

TEST(Catalogue, ReadmeListsExactlyItsNumbersAndWords) {
  const std::string readme = read_file(README_PATH);
  ASSERT_FALSE(readme.empty()) << "cannot read " << README_PATH;
  EXPECT_EQ(joined(complaints(readme_listing(readme), {})), "");
}

TEST(Catalogue, EachPageListsExactlyTheNumbersItsProgramCanGive) {
  for (const Page& page : kPages) {
    const std::string text = read_file(std::string(MAN_DIR) + "/" + page.name);
    ASSERT_FALSE(text.empty()) << "cannot read " << page.name;
    for (const System& system : kSystems) {
      EXPECT_EQ(joined(complaints(page_listing(for_system(text, system.name)),
                                  left_out_of(page, system))),
                "")
          << page.name << " for " << system.name;
    }
  }
}

// The check sees a page whose row was changed: other words, another number,
// or a row taken out.
TEST(Catalogue, ChangedPageRowIsFound) {
  const Page& page = kPages[0];
  const std::string text = read_file(std::string(MAN_DIR) + "/" + page.name);
  ASSERT_FALSE(text.empty());
  const System& system = kSystems[0];
  const std::set<int> left_out = left_out_of(page, system);
  struct Change {
    const char* from;
    const char* to;
  };
  const Change kChanges[] = {
      {".B 5\nAccess denied", ".B 5\nAccess refused"},
      {".B 4\n", ".B 14\n"},
      {".TP\n.B 5\n", ".PP\n"},
  };
  for (const Change& change : kChanges) {
    std::string changed = text;
    std::size_t at = changed.find(change.from);
    ASSERT_NE(at, std::string::npos) << change.from;
    changed.replace(at, std::string(change.from).size(), change.to);
    EXPECT_FALSE(complaints(page_listing(for_system(changed, system.name)), left_out).empty())
        << change.to;
  }
}

}  // namespace
