// Reading a file that the user named: the statement driver's script. The
// host's refusals come back as the C library's error numbers, on every host
// the same, so that the message naming them reads the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith::platform {

enum class file_kind : std::uint8_t {
    regular,   // a file of the file system
    directory, // opened, but it holds no bytes to read
    other,     // a pipe, a FIFO, a terminal or a console: read to its end
};

struct open_file {
    std::intptr_t handle; // the host's handle, meaningful to the calls below only
    file_kind kind;
};

// Opens `path` for reading. False, with `error` the C library's error number
// for the host's refusal, when it cannot be opened.
bool open_for_reading(const char* path, open_file& file, int& error);
// Standard input, to be read as a file is; never closed with close_file.
bool open_standard_input(open_file& file, int& error);
// Reads up to `count` bytes into `bytes`; `taken` is 0 at the end of the
// file. False, with `error`, when the host fails the read.
bool read_file(const open_file& file, void* bytes, std::size_t count, std::size_t& taken,
               int& error);
void close_file(const open_file& file);

} // namespace arith::platform
