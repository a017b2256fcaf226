// arithscript: runs statements of a small script through the run-time support
// of one build, in place of the self-test, so that every output, error and
// termination path can be exercised from outside.
//
//   arithscript [--build arithtest|arithtest2] [OPTION]... (FILE | -e STATEMENT...)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/build.hpp"
#include "runtime/lifecycle.hpp"
#include "tools/script.hpp"
#include "tools/script_faults.hpp"

namespace {

using arith::script::fault_plan;
using arith::script::statement;

constexpr int usage_status = 2;

[[noreturn]] void refuse(const std::string& why) {
    (void)std::fprintf(stderr, "arithscript: %s\n", why.c_str());
    (void)std::fprintf(stderr,
                       "usage: arithscript [--build arithtest|arithtest2] [--fail-unit-creation]"
                       " [--fail-write K ERR] (FILE | -e STATEMENT...)\n");
    std::exit(usage_status);
}

bool parse_count(const char* text, std::uint64_t& value) {
    if (*text == '\0') {
        return false;
    }
    std::uint64_t v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || v > 100000000000UL) {
            return false;
        }
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    value = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const arith::build_description* build = &arith::arithtest_build;
    fault_plan plan;
    std::vector<std::string> lines;
    bool have_expressions = false;
    const char* file = nullptr;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) {
                refuse(std::string(option) + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--build" || arg.rfind("--build=", 0) == 0) {
            const std::string name = arg == "--build" ? value("--build") : arg.substr(8);
            if (name == "arithtest") {
                build = &arith::arithtest_build;
            } else if (name == "arithtest2") {
                build = &arith::arithtest2_build;
            } else {
                refuse("unknown build \"" + name + "\"");
            }
        } else if (arg == "--fail-unit-creation") {
            plan.fail_unit_creation = true;
        } else if (arg == "--fail-write") {
            const std::string k = value("--fail-write");
            const std::string err = value("--fail-write");
            if (!parse_count(k.c_str(), plan.fail_write_index) || plan.fail_write_index == 0) {
                refuse("--fail-write needs a write number from 1");
            }
            if (err == "short") {
                plan.short_write = true;
            } else {
                plan.write_error = arith::script::host_error_by_name(err);
                if (plan.write_error == 0) {
                    refuse("unknown host error \"" + err + "\"");
                }
            }
        } else if (arg == "-e") {
            lines.push_back(value("-e"));
            have_expressions = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            refuse("unknown option \"" + arg + "\"");
        } else if (file != nullptr) {
            refuse("only one script file");
        } else {
            file = argv[i];
        }
    }
    if (file != nullptr && have_expressions) {
        refuse("a script file or -e statements, not both");
    }
    if (file == nullptr && !have_expressions) {
        refuse("no script");
    }
    if (file != nullptr) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            refuse(std::string("cannot read ") + file);
        }
        std::ostringstream whole;
        whole << in.rdbuf();
        std::string text = whole.str();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    static std::vector<statement> statements;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        arith::script::parse_error error;
        if (!arith::script::parse_line(lines[n], static_cast<unsigned>(n + 1), statements, error)) {
            (void)std::fprintf(stderr, "arithscript: line %u: %s\n", error.line,
                               error.message.c_str());
            return usage_status;
        }
    }

    arith::script::install_faults(plan);
    arith::script::load_script(statements);
    arith::start_run(*build, arith::script::run_loaded_script);
}
