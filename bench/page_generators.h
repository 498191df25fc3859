// Generated pages of several shapes, for measuring the engine at any size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ovix::bench {

struct PageShape {
    const char* name;
    std::string (*generate)(std::size_t target_bytes);
    // The largest size the default table runs (0: no cap of its own). The shapes built to
    // find superlinear costs grow their rules and their elements together.
    double max_mb = 0;
};

std::string article_page(std::size_t target_bytes);
std::string many_rules_page(std::size_t target_bytes);
std::string links_page(std::size_t target_bytes);
std::string dashboard_page(std::size_t target_bytes);
// Rows of a five-column table with a header group and a caption, about 84 bytes a row.
std::string table_page(std::size_t target_bytes);
std::string deep_nesting_page(std::size_t target_bytes);
std::string open_script_page(std::size_t target_bytes);
std::string attribute_rules_page(std::size_t target_bytes);
std::string far_ancestor_rules_page(std::size_t target_bytes);
std::string wrapped_far_ancestor_rules_page(std::size_t target_bytes);
std::string universal_rules_page(std::size_t target_bytes);
std::string centred_flex_nesting_page(std::size_t target_bytes);

// Hostile pages, sized by input bytes like the rest: runs of `<` that start no tag,
// a flat list of sibling paragraphs, and one `div` nested in the next all the way down.
std::string lt_runs_page(std::size_t target_bytes);
std::string siblings_page(std::size_t target_bytes);
std::string nested_divs_page(std::size_t target_bytes);

// The shapes the per-stage table runs.
const std::vector<PageShape>& page_shapes();
// The hostile shapes; whole-process runs only (`ovix-bench --page`).
const std::vector<PageShape>& hostile_shapes();

}  // namespace ovix::bench
