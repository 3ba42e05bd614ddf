// spreadcut end to end: "epidemic.in" in, "epidemic.out" out.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

using e2e::Env;
using e2e::kAbsent;
using e2e::kAnyOutput;
using e2e::kNoInput;
using e2e::kUntouched;
using e2e::Row;

// "5 4; 1 2; 1 3" as the lines of a file, each ended by CR LF.
std::string lines(std::string_view text) {
  std::string file;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find("; ", start);
    file += text.substr(start, end - start);
    file += "\r\n";
    if (end == std::string_view::npos) return file;
    start = end + 2;
  }
}

std::string edge(int a, int b) {
  return std::to_string(a) + " " + std::to_string(b) + "\r\n";
}

// Node 1 joined to each of 2..nodes.
std::string star(int nodes) {
  std::string file = edge(nodes, nodes - 1);
  for (int i = 2; i <= nodes; ++i)
    file += edge(1, i);
  return file;
}

// The path 1 2, 2 3, ..., nodes-1 nodes.
std::string chain(int nodes) {
  std::string file = edge(nodes, nodes - 1);
  for (int i = 1; i < nodes; ++i)
    file += edge(i, i + 1);
  return file;
}

// N = 300 and `count` edge lines: the star of 299 nodes, then the edge 300 300
// over and over. Node 300 is never queued, so every expansion of the 299
// queued nodes scans all of those edges.
std::string star_and_loops(int count) {
  std::string file = edge(300, count);
  for (int i = 2; i <= 299; ++i)
    file += edge(1, i);
  for (int i = 298; i < count; ++i)
    file += edge(300, 300);
  return file;
}

const std::vector<Row> kRows = {
    // Trees.
    {"one_node", lines("1 0"), "1\r\n"},
    {"single_child_counts_nothing", lines("2 1; 2 1"), "1\r\n"},
    {"star_of_four_leaves", lines("5 4; 1 2; 1 3; 1 4; 1 5"), "4\r\n"},
    {"binary_tree_of_seven", lines("7 6; 1 2; 1 3; 2 4; 2 5; 3 6; 3 7"), "3\r\n"},
    {"most_children_cut", lines("10 9; 1 2; 1 3; 1 4; 2 5; 2 6; 3 7; 4 8; 4 9; 4 10"), "5\r\n"},
    {"grandchild_tie_break", lines("11 10; 1 2; 1 3; 2 4; 2 5; 3 6; 3 7; 6 8; 6 9; 7 10; 7 11"),
     "3\r\n"},
    {"mixed_order_and_direction",
     lines("11 10; 5 6; 11 9; 3 1; 10 9; 2 5; 8 5; 2 1; 9 3; 4 7; 4 1"), "4\r\n"},
    {"ties_on_three_levels",
     lines("14 13; 1 2; 1 3; 1 4; 2 5; 2 6; 3 7; 3 8; 4 9; 6 10; 6 11; 7 12; 8 13; 9 14"), "6\r\n"},
    {"equal_rank_on_two_levels",
     lines("14 13; 1 2; 1 3; 1 4; 2 5; 3 6; 3 7; 4 8; 4 9; 5 10; 7 11; 7 12; 8 13; 9 14"), "5\r\n"},
    // 2 and 3 tie on two children and four grandchildren. Cutting 2 leaves
    // the front 6, 7, which ends one level down; cutting 3 would leave 4, 5,
    // which goes one level further (4 instead of 3).
    {"tie_of_first_two_cuts_the_first",
     lines("15 14; 1 2; 1 3; 2 4; 2 5; 3 6; 3 7; 4 8; 4 9; 5 10; 5 11; 6 12; 6 13; 6 14; 7 15"),
     "3\r\n"},
    // 2 is chosen over 3; 4 ties with 2 and takes over, so 2's children 5, 6
    // are the next front and go two levels further. Keeping 2 as the cut
    // would leave 4's children 7, 8, which end one level down (4 instead of 5).
    {"later_entry_of_equal_rank_is_cut",
     lines("16 15; 1 2; 1 3; 1 4; 2 5; 2 6; 4 7; 4 8; 5 9; 5 10; 6 11; 6 12; 7 13; 7 14; 7 15; "
           "8 16"),
     "5\r\n"},
    // MERGE appends: the front under 3 is 3's own child 7, then 4's child 8.
    // The two tie and the first, 7, is cut (in the other order 8 would be,
    // and the walk would go one level further).
    {"gathered_children_follow_bins_own",
     lines("20 19; 1 2; 1 3; 1 4; 2 5; 2 6; 3 7; 4 8; 7 9; 7 10; 8 11; 8 12; 9 13; 9 14; 10 15; "
           "10 16; 11 17; 11 18; 11 19; 12 20"),
     "5\r\n"},
    // MERGE adds the passed node's whole count: 3 gathers node 1's three
    // entries and then holds four, which ranks it above 2.
    {"gathered_count_is_the_passed_nodes_count", lines("3 6; 3 1; 1 1; 1 1; 2 2; 2 2; 3 2"),
     "7\r\n"},
    // Layering: every expansion scans the whole remaining list, children in
    // file order (2 and 3 tie fully; the first is cut, the second's subtree
    // goes on).
    {"edges_before_the_edge_reaching_their_node", lines("8 7; 3 6; 3 7; 3 8; 1 2; 1 3; 2 4; 2 5"),
     "3\r\n"},
    {"children_in_file_order_3_first",
     lines("17 16; 1 3; 1 2; 2 6; 2 7; 3 4; 3 5; 6 8; 6 9; 6 10; 6 11; 7 12; 4 13; 4 14; 5 15; "
           "5 16; 5 17"),
     "3\r\n"},
    {"children_in_file_order_2_first",
     lines("17 16; 1 2; 1 3; 2 6; 2 7; 3 4; 3 5; 6 8; 6 9; 6 10; 6 11; 7 12; 4 13; 4 14; 5 15; "
           "5 16; 5 17"),
     "4\r\n"},
    {"part_not_connected_to_node_1", lines("7 5; 1 2; 1 3; 4 5; 4 6; 4 7"), "2\r\n"},
    // Edge lists that are not trees run as written.
    {"cycle_of_three", lines("3 3; 1 2; 1 3; 2 3"), "2\r\n"},
    {"cycle_of_four", lines("4 4; 1 2; 2 3; 3 4; 4 1"), "2\r\n"},
    {"repeated_edge", lines("3 3; 1 2; 1 2; 1 3"), "3\r\n"},
    {"repeated_edge_alone", lines("2 2; 1 2; 1 2"), "2\r\n"},
    {"self_loop_alone", lines("1 1; 1 1"), "1\r\n"},
    {"self_loop_and_a_child", lines("2 2; 1 1; 1 2"), "2\r\n"},
    // Node 1 is its own child twice: its list is gathered under 2, and 2's
    // front then holds 2, 1, 1.
    {"front_gathered_under_a_passed_node", lines("2 3; 1 2; 1 1; 1 1"), "5\r\n"},
    {"circular_chain_ends_when_c_passes_32767", lines("1 3; 1 1; 1 1; 1 1"), "", 201, 2},
    // Limits of the tables.
    {"star_of_299", star(299), "298\r\n"},
    {"star_of_300_fills_the_queue", star(300), "", 201, 1},
    {"chain_of_299", chain(299), "1\r\n"},
    {"chain_of_300_fills_the_queue", chain(300), "", 201, 1},
    {"n_300_no_edges", lines("300 0"), "1\r\n"},
    {"n_301_no_edges", lines("301 0"), "", 201, 1},
    {"32766_edge_lines", star_and_loops(32766), "298\r\n"},
    {"32767_edge_lines_stop_while_reading", star_and_loops(32767), kAbsent, 201, 1},
    // Node numbers above N, above 300, 0 and negative. A head record that
    // does not exist is nil (216); an index outside 1..300 is 201.
    {"above_n_expanded_with_an_edge_left", lines("3 3; 1 2; 2 4; 4 3"), "", 216, 1},
    {"above_n_expanded_with_no_edge_left", lines("3 2; 1 2; 2 4"), "1\r\n"},
    {"above_n_in_a_front", lines("3 2; 1 2; 1 5"), "", 216, 3},
    {"above_300_expanded_with_an_edge_left", lines("3 3; 1 2; 2 301; 301 3"), "", 201, 1},
    {"above_300_in_a_single_front", lines("3 2; 1 2; 2 400"), "1\r\n"},
    {"above_300_in_a_front", lines("3 2; 1 2; 1 400"), "", 201, 3},
    {"negative_expanded_with_an_edge_left", lines("3 3; 1 -7; -7 2; 1 3"), "", 201, 1},
    {"negative_in_a_front", lines("3 2; 1 -1; 1 2"), "", 201, 3},
    // 0 is an empty queue entry: 5, queued behind it, is never expanded.
    {"zero_child_ends_the_layering", lines("3 3; 1 2; 2 0; 2 5; 5 3"), "1\r\n"},
    // In the first ranking the second entry's head record comes first.
    {"ranking_reaches_the_first_entry_first", lines("1 2; 1 2; 1 0"), "", 216, 3},
    {"ranking_reaches_the_first_entry_first_0", lines("1 2; 1 0; 1 2"), "", 201, 3},
    {"n_0_no_edges", lines("0 0"), "", 216, 2},
    {"n_negative_no_edges", lines("-3 0"), "", 216, 2},
    {"n_0_edge_at_node_1", lines("0 1; 1 2"), "", 216, 1},
    // The edge count.
    {"p_0_reads_no_edge_line", lines("3 0; 1 2; 1 3"), "1\r\n"},
    {"p_negative_reads_no_edge_line", lines("3 -1; 1 2; 1 3"), "1\r\n"},
    {"lines_after_the_p_th_are_not_read", lines("3 1; 1 2; 1 3"), "1\r\n"},
    {"p_above_the_lines_present", lines("3 3; 1 2; 1 3"), kAbsent, 106, 1},
    {"p_above_the_lines_present_blank_lines", lines("3 3; 1 2; 1 3; ; "), kAbsent, 106, 1},
    {"last_line_with_one_number_reads_0", lines("3 2; 1 2; 1"), "", 201, 3},
    // Numbers.
    {"numbers_over_several_lines", "3\r\n2\r\n1 2\r\n1 3\r\n", "2\r\n"},
    {"rest_of_each_line_skipped", "3 2 99\r\n1 2 77\r\n1 3\r\n", "2\r\n"},
    {"lf_line_ends", "3 2\n1 2\n1 3\n", "2\r\n"},
    {"no_final_line_end", "3 2\r\n1 2\r\n1 3", "2\r\n"},
    {"empty_file", "", kAbsent, 106, 1},
    {"n_not_a_number", lines("x 0"), kAbsent, 106, 1},
    {"edge_node_not_a_number", lines("3 2; 1 2; 1 y"), kAbsent, 106, 1},
    {"n_32768", lines("32768 0"), kAbsent, 201, 1},
    {"p_32768", lines("3 32768"), kAbsent, 201, 1},
    {"edge_node_32768", lines("3 1; 1 32768"), kAbsent, 201, 1},
    {"edge_node_minus_32769", lines("3 1; -32769 1"), kAbsent, 201, 1},
    {"out_of_range_before_a_malformed_item", lines("3 1; 32768 y"), kAbsent, 201, 1},
    // The files.
    {"missing_input_leaves_output",
     kNoInput,
     kUntouched,
     2,
     1,
     {.existing_output = "old answer\r\n"}},
    {"failure_after_creating_empties_the_output",
     lines("301 0"),
     "",
     201,
     1,
     {.existing_output = "old answer\r\n"}},
    {"existing_output_replaced",
     lines("5 4; 1 2; 1 3; 1 4; 1 5"),
     "4\r\n",
     0,
     0,
     {.existing_output = "old answer, longer than the new one\r\n"}},
    {"output_is_a_directory",
     lines("1 0"),
     kUntouched,
     5,
     1,
     {.output = e2e::OutputKind::directory}},
    {"output_on_a_full_device",
     lines("1 0"),
     kAnyOutput,
     101,
     1,
     {.output = e2e::OutputKind::symlink_to_dev_full}},
};

E2E_SUITE(Spreadcut, e2e::Program::spreadcut, kRows);
// The same rows through the build with the plain method.
E2E_TWIN_SUITE(SpreadcutTwin, e2e::Program::spreadcut, SPREADCUT_LITERAL_PATH, kRows);

}  // namespace
