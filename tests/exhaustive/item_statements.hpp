// The output statements of the two real items, one statement per pattern,
// with every byte they hand the host taken into a digest.
//
// A statement is the self-test's own: begin, one item, end, on the console
// unit, under the self-test's edit list for the F item. Its console is a sink
// installed in the platform layer: what the statements write reaches no
// file, and each write call adds to the digest, in order,
//   'W', the write's length, its bytes      for a write to standard output,
//   'E', the write's length, its bytes      for a write to standard error,
// then, when the statement returns, '.'. A length is written 7 bits a byte,
// the lowest first, with the top bit set on every byte but the last. A
// statement that ends the run adds 'X' and the exit status (4 bytes, the
// least significant first) in place of its '.'.
//
// The statements use the one console of the process (run state, units,
// record buffer), so one process runs one run at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/build.hpp"
#include "fnv_digest.hpp"
#include "slices.hpp"

namespace arith::exhaustive {

enum class item_kind : std::uint8_t {
    f_item,    // under the edit list "(1x,f8.3)"
    list_item, // list-directed
};

struct item_path {
    const char* name;
    item_kind kind;
    const build_description* build;
};

inline constexpr unsigned item_path_count = 4;
extern const item_path item_paths[item_path_count];

// Called when a statement ended the run, with the index of the pattern after
// that statement's and the digest so far. The run is over and its process
// can go on with no other: it must not return.
using run_end_handler = void (*)(std::uint64_t next, const fnv_digest& so_far);

// Where set, each write of the statements, as the tag and bytes it adds to
// the digest, and each statement's end ('.', no bytes) or end of the run
// ('X', the status's 4 bytes) go to it too: what --show prints.
using statement_tracer = void (*)(unsigned tag, const void* bytes, std::size_t count);
void trace_item_statements(statement_tracer tracer);

// Opens a fresh console of `path`'s build on the sink (the whole run state
// reset first) and runs `path`'s statement for the patterns from index
// `start` on, into `d`. The first statement is thus the run's first output,
// as the self-test's formatted statement is; every later one follows a
// record, as its list-directed statement does.
void digest_item_statements(const item_path& path, const slice_patterns& patterns,
                            std::uint64_t start, fnv_digest& d, run_end_handler run_ended);

} // namespace arith::exhaustive
