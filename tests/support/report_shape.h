// The layout of a run-time error report, shared by the end-to-end runner
// and the fuzzing outcome check: "Runtime error N at 0xADDR", "  0xADDR"
// again, one "  0xLOCATION" line per call, then an empty line. Every line
// ends in CR LF; every address is 8 uppercase hexadecimal digits; N is
// decimal without leading zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct ReportShape {
  bool ok = false;
  std::string fault;  // what is wrong with the report, when not ok
  int number = -1;
  int calls = 0;              // call lines
  int lines = 0;              // all lines
  std::uint32_t highest = 0;  // the highest address of all lines
};

inline bool is_hex8(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The report's lines, each without its CR LF; false when bytes follow the
// last CR LF.
inline bool split_report(const std::string& report, std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (std::size_t end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(report.substr(at, end - at));
  }
  return at == report.size();
}

// The number of the first line, or -1 when that line is malformed.
inline int error_line_number(const std::string& first, std::string& address) {
  const std::string head = "Runtime error ";
  std::size_t digits_end = first.find_first_not_of("0123456789", head.size());
  if (first.compare(0, head.size(), head) != 0 || digits_end == head.size() ||
      digits_end == std::string::npos || digits_end - head.size() > 5 ||
      (first[head.size()] == '0' && digits_end - head.size() > 1) ||
      first.compare(digits_end, 6, " at 0x") != 0) {
    return -1;
  }
  address = first.substr(digits_end + 6);
  if (!is_hex8(address)) return -1;
  return std::stoi(first.substr(head.size(), digits_end - head.size()));
}

inline bool is_call_line(const std::string& line) {
  return line.size() == 12 && line.compare(0, 4, "  0x") == 0 && is_hex8(line.substr(4));
}

// A report cut short where its own write failed: whole lines that begin a
// well-formed report (at least the first line).
inline ReportShape parse_report_prefix(const std::string& report) {
  ReportShape shape;
  std::vector<std::string> lines;
  if (!split_report(report, lines)) {
    shape.fault = "a line does not end with CR LF";
    return shape;
  }
  std::string address;
  if (lines.empty() || (shape.number = error_line_number(lines[0], address)) < 0) {
    shape.fault = lines.empty() ? "no line" : "first line: " + lines[0];
    return shape;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    bool fits = i == 1 ? lines[i] == "  0x" + address
                       : is_call_line(lines[i]) || (lines[i].empty() && i + 1 == lines.size());
    if (!fits) {
      shape.fault = "line " + std::to_string(i + 1) + ": " + lines[i];
      return shape;
    }
  }
  shape.ok = true;
  shape.lines = static_cast<int>(lines.size());
  return shape;
}

inline ReportShape parse_report(const std::string& report) {
  ReportShape shape;
  std::vector<std::string> lines;
  if (!split_report(report, lines)) {
    shape.fault = "a line does not end with CR LF";
    return shape;
  }
  if (lines.size() < 3) {
    shape.fault = "fewer than three lines";
    return shape;
  }
  const std::string& first = lines[0];
  std::string address;
  if (error_line_number(first, address) < 0) {
    shape.fault = "first line: " + first;
    return shape;
  }
  if (lines[1] != "  0x" + address) {
    shape.fault = "address lines: " + first + " / " + lines[1];
    return shape;
  }
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    if (!is_call_line(lines[i])) {
      shape.fault = "call line: " + lines[i];
      return shape;
    }
  }
  if (!lines.back().empty()) {
    shape.fault = "no empty last line";
    return shape;
  }
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    auto address = static_cast<std::uint32_t>(std::stoul(lines[i].substr(4), nullptr, 16));
    if (address > shape.highest) shape.highest = address;
  }
  shape.ok = true;
  shape.number = error_line_number(first, address);
  shape.calls = static_cast<int>(lines.size()) - 3;
  shape.lines = static_cast<int>(lines.size());
  return shape;
}

}  // namespace test_support
