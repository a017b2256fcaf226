// The engine check's part of the command line.
#include <string>

#include "realops/extended_steps.hpp"
#include "tools/engine_check.hpp"
#include "tools/script.hpp"

namespace arith::check {

namespace {

// Decimal digits up to `limit`; false for anything else.
bool parse_number(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
    // Twenty digits are enough for UINT64_MAX, 18446744073709551615; leading zeros count towards
    // the length.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    std::uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests v * 10 + digit against the limit before computing it, so that nothing wraps. With
        // limit 1024 and v = 102, a 4 gives 1020 / 10 = 102 and passes, while a 5 gives 1019 / 10
        // = 101 and is refused. The limit must be at least 9, or limit - digit itself could wrap.
        if (v > (limit - digit) / 10) {
            return false;
        }
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

constexpr std::uint64_t most_operations = 1000000000000ull; // 10^12 of each kind
constexpr std::uint64_t most_threads = 1024;

} // namespace

std::span<const check_operation> checked_operations(bool host_single) {
    return host_single || hardware_steps() == nullptr ? host_single_operations()
                                                      : engine_operations();
}

bool parse_check_arguments(int count, const char* const* arguments, check_settings& settings,
                           std::string& error) {
    std::string wrong;
    bool planted = false;
    for (int i = 0; i < count; ++i) {
        const std::string arg = arguments[i];
        // Takes the next argument whatever it looks like, even one that starts with a dash, and
        // moves the loop's own i past it, so that it is not read again as an option.
        const auto value = [&](std::string& out) {
            if (i + 1 >= count) {
                error = arg + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        // The count is recognised in first place only; a bare number further on falls through to
        // the refusal at the end.
        if (i == 0 && !arg.empty() && arg[0] != '-') {
            if (!parse_number(arg, most_operations, settings.count) || settings.count == 0) {
                error = "--engine-check takes a count of operations from 1 to 10^12, not " +
                        script::quoted(arg);
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(text)) {
                return false;
            }
            if (!parse_number(text, UINT64_MAX, settings.seed)) {
                error = "--seed takes decimal digits, not " + script::quoted(text);
                return false;
            }
        } else if (arg == "--threads") {
            std::uint64_t threads = 0;
            if (!value(text)) {
                return false;
            }
            // Zero in the settings stands for one thread per core, so it is refused here as a
            // number.
            if (!parse_number(text, most_threads, threads) || threads == 0) {
                error = "--threads takes a number from 1 to 1024, not " + script::quoted(text);
                return false;
            }
            settings.threads = static_cast<unsigned>(threads);
        } else if (arg == "--operands") {
            settings.list_operands = true;
        } else if (arg == "--host-single") {
            settings.host_single = true;
        } else if (arg == "--wrong-hardware") {
            if (!value(wrong)) {
                return false;
            }
            planted = true;
        } else {
            error = "--engine-check takes no " + script::quoted(arg);
            return false;
        }
    }
    // Resolved after the loop because --host-single may follow --wrong-hardware, and it decides
    // which table the name is looked up in. Of several --wrong-hardware options the last one
    // counts.
    if (planted) {
        return parse_planted_fault(wrong, checked_operations(settings.host_single), settings.fault,
                                   error);
    }
    return true;
}

} // namespace arith::check
