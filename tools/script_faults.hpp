// The faults the driver plays into the host calls: a failed or short write,
// console units that cannot be created.
#pragma once

#include <cstdint>
#include <string>

namespace arith::script {

struct fault_plan {
    bool fail_unit_creation = false;
    std::uint64_t fail_write_index = 0; // 0: no write fails
    bool short_write = false;
    int write_error = 0;
};

// The host error number for a name such as "EIO"; 0 when unknown.
int host_error_by_name(const std::string& name);

// Every name host_error_by_name knows, in one line, separated by blanks.
std::string host_error_names();

// Installs the plan over the real host calls.
void install_faults(const fault_plan& plan);

} // namespace arith::script
