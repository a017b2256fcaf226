/*
 * Puts a faulty write and a faulty allocation in front of the host's own calls, as a stored plan
 * directs. install_faults keeps the plan and swaps the calls in; from then on each write to
 * standard output is counted and compared with the plan, and whatever is not meant to fail passes
 * through to the host. The error names are a separate lookup by which a caller can fill in the
 * plan.
 */
#include "tools/script_faults.hpp"

#include <cerrno>

#include "base/host_error.hpp"
#include "base/platform.hpp"

namespace arith::script {

namespace {

fault_plan plan;
std::uint64_t writes_made = 0;

platform::write_outcome faulty_write(const void* bytes, std::size_t count) {
    ++writes_made;
    // The count starts at 1, so index 0 matches no write. With index 3, writes 1 and 2 pass, the
    // third fails and the fourth passes again.
    if (writes_made == plan.fail_write_index) {
        if (plan.short_write) {
            // All but the last byte go through.
            if (count <= 1) {
                return {0, 0};
            }
            // A write of 80 bytes hands the host 79, and the outcome is the host's own.
            return platform::host().write_stdout(bytes, count - 1);
        }
        return {0, plan.write_error};
    }
    return platform::host().write_stdout(bytes, count);
}

void* faulty_allocate(std::size_t size) {
    if (plan.fail_unit_creation) {
        return nullptr;
    }
    return platform::host().allocate(size);
}

platform::host_calls faulty_host;

// The host errors a failed write can be given, by name.
constexpr struct {
    const char* name;
    int error;
} host_errors[] = {
    {"EPERM", EPERM},
    {"ENOENT", ENOENT},
    {"EINTR", EINTR},
    {"EIO", EIO},
    {"ENXIO", ENXIO},
    {"EBADF", EBADF},
    {"EAGAIN", EAGAIN},
    {"ENOMEM", ENOMEM},
    {"EACCES", EACCES},
    {"EFAULT", EFAULT},
    {"ENODEV", ENODEV},
    {"EINVAL", EINVAL},
    {"ENFILE", ENFILE},
    {"EMFILE", EMFILE},
    {"EFBIG", EFBIG},
    {"ENOSPC", ENOSPC},
    {"EROFS", EROFS},
    {"EPIPE", EPIPE},
    {"EDQUOT", quota_exceeded_error},
    {"EWOULDBLOCK", EWOULDBLOCK},
    {"ENOTDIR", ENOTDIR},
    {"ECONNRESET", ECONNRESET},
    {"ENOTCONN", ENOTCONN},
};

} // namespace

int host_error_by_name(const std::string& name) {
    for (const auto& row : host_errors) {
        if (name == row.name) {
            return row.error;
        }
    }
    // No row holds 0, so it can stand for an unknown name.
    return 0;
}

std::string host_error_names() {
    std::string names;
    for (const auto& row : host_errors) {
        names += names.empty() ? "" : " ";
        names += row.name;
    }
    return names;
}

void install_faults(const fault_plan& p) {
    plan = p;
    faulty_host = platform::host();
    faulty_host.write_stdout = faulty_write;
    faulty_host.allocate = faulty_allocate;
    platform::replace_calls(faulty_host);
}

} // namespace arith::script
