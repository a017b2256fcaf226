// arithscript: runs statements of a small script through the run-time support
// of one build, in place of the self-test, so that every output, error and
// termination path can be exercised from outside.
//
//   arithscript [--build arithtest|arithtest2] [OPTION]... (FILE | - | -e STATEMENT...)
//
// Everything that can go wrong before the run (the command line, the script
// file, a malformed line, memory for the script) ends with a message on
// standard error and exit status 2; the run itself allocates nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "base/host_file.hpp"
#include "base/platform.hpp"
#include "realops/engine.hpp"
#include "runtime/lifecycle.hpp"
#include "tools/engine_check.hpp"
#include "tools/script.hpp"
#include "tools/script_answers.hpp"
#include "tools/script_faults.hpp"

namespace {

using arith::script::fault_plan;
using arith::script::statement;

constexpr int usage_status = 2;

constexpr const char* short_usage =
    "usage: arithscript [--build arithtest|arithtest2] [--fail-unit-creation]\n"
    "                   [--fail-write K ERR] (FILE | - | -e STATEMENT...)\n"
    "       arithscript --engine-check [COUNT] [--seed S] [OPTION]...\n"
    "       arithscript --help | --version\n";

// The help after its usage and the statements (which the parser's table
// gives): every line within 80 columns.
constexpr const char* values_and_options =
    R"(
Values:
  REAL     0x and eight hexadecimal digits (the bit pattern), or a decimal
           literal such as 4.5, -2.5E1 or 1e-45, rounded to the nearest single
           precision; one that rounds to a subnormal or to zero is taken so,
           one beyond the largest single (3.4028235e38) is refused; no word
           stands for an infinity or a NaN: give its pattern (0x7F800000)
  INTEGER  decimal digits with an optional sign, from -2147483648 to 2147483647
  TEXT     in double quotes, with \" for a quote, \\ for a backslash and \xHH
           for any byte

Options:
  --build arithtest|arithtest2  the build whose run-time support runs the
                                script (default arithtest)
  --fail-unit-creation          the console units cannot be created at start-up
  --fail-write K ERR            the K-th write to standard output (from 1)
                                fails with the host error ERR (such as EIO or
                                ENOSPC), or with ERR short writes all but its
                                last byte
  -e STATEMENT                  one line of the script; repeat for more
  FILE                          the script, one statement a line; - is
                                standard input
  --                            ends the options: what follows is FILE
  --help                        this text
  --version                     the version, and the arithmetic of each build
The value of a long option may follow it after = (--build=arithtest2), and
a statement may follow -e at once (-estop).

Environment:
  NO87     with --build arithtest, the arithmetic is done in software; a value
           that holds more than blanks is written before the first record

The engine check, in place of a script:
  --engine-check [COUNT]        COUNT operations (default 100000) of each kind
                                the programs use, each through the hardware
                                engine and the software engine: product, sum,
                                quotient, compare, store (an extended value
                                into a Real), octal-steps and table-steps (the
                                extended steps of arithtest's and arithtest2's
                                decimal conversions); the stored patterns and
                                all six conditions must agree. One line per
                                disagreement, then "N passed, M failed"
  --seed S                      the seed of the operands (default 1): the same
                                operands on every host
  --threads N                   the threads to share the work (default one per
                                core)
  --operands                    writes the operands only, one line each
  --host-single                 the software engine's product and sum against
                                the host's own single-precision multiply and
                                add: the check made where there is no x87 unit
  --wrong-hardware OP[:FLAG]    plants a fault: where the first operand is odd,
                                the hardware side's OP is wrong in its last bit,
                                or its condition FLAG (invalid, denormal,
                                zero-divide, overflow, underflow or inexact) is
                                the wrong way

Exit status:
  0    the run ended: a stop, the end of the script, or arithtest2
       interrupted by Ctrl-C; the engine check found no disagreement
  1    the run ended through the error report, or the host refused or cut
       short a write to standard output or of an answer to standard error;
       the engine check found a disagreement, or its lines were lost
  2    the command line or the script was refused, or the help or version
       could not be written; nothing ran
  130  what a shell shows for a run ended by the signal of Ctrl-C (SIGINT):
       arithtest at once; arithtest2 on a second Ctrl-C before the first
       took effect, or while the last line end waits on a stalled output
  254  arithtest: the guard over static data found a stray write
)";

// The driver's own messages go out through the platform layer, as the
// run's bytes do: the same bytes on every host, with no C library's text
// mode between.
void say(const std::string& text) {
    (void)arith::platform::write_stderr(text.data(), text.size());
}

// Writes `text` to standard output and ends the process: 0 when every byte
// went out, the refusal's status otherwise.
[[noreturn]] void answer(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const arith::platform::write_outcome out =
            arith::platform::write_stdout(text.data() + done, text.size() - done);
        if (out.error != 0 || out.written == 0) {
            std::exit(usage_status);
        }
        done += out.written;
    }
    std::exit(0);
}

[[noreturn]] void refuse(const std::string& why) {
    say("arithscript: " + why + "\n" + short_usage);
    std::exit(usage_status);
}

[[noreturn]] void refuse_file(const std::string& what, const char* file, int error) {
    say("arithscript: " + what + " " + file + ": " + std::strerror(error) + "\n");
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

// The whole of a script: a file, or standard input for "-". One that is no
// regular file (a pipe, a FIFO, a terminal) is read to its end; a directory
// is refused by name. The bytes go straight into the text, a piece at a
// time: nothing large lives on the stack, which may be small.
std::string read_script(const char* file) {
    namespace platform = arith::platform;
    const bool is_stdin = std::strcmp(file, "-") == 0;
    const char* name = is_stdin ? "standard input" : file;
    platform::open_file script{};
    int error = 0;
    if (!(is_stdin ? platform::open_standard_input(script, error)
                   : platform::open_for_reading(file, script, error))) {
        refuse_file("cannot open", name, error);
    }
    if (script.kind == platform::file_kind::directory) {
        say(std::string("arithscript: ") + name + " is a directory, not a script\n");
        std::exit(usage_status);
    }
    constexpr std::size_t piece = 65536;
    std::string text;
    for (;;) {
        const std::size_t held = text.size();
        text.resize(held + piece);
        std::size_t taken = 0;
        const bool read = platform::read_file(script, text.data() + held, piece, taken, error);
        text.resize(held + taken);
        if (!read) {
            refuse_file("cannot read", name, error);
        }
        if (taken == 0) {
            break;
        }
    }
    // Standard input stays open: a pause statement reads its end.
    if (!is_stdin) {
        platform::close_file(script);
    }
    return text;
}

// Parses one line of the script, or ends the process naming what is wrong.
void parse_or_refuse(const std::string& line, std::size_t number,
                     std::vector<statement>& statements) {
    arith::script::parse_error error;
    if (!arith::script::parse_line(line, static_cast<unsigned>(number), statements, error)) {
        say("arithscript: line " + std::to_string(error.line) + ": " + error.message + "\n");
        std::exit(usage_status);
    }
}

// The build that `--build` names, by the name it carries, or nullptr.
constexpr const arith::build_description* builds[] = {&arith::arithtest_build,
                                                      &arith::arithtest2_build};

const arith::build_description* build_named(const std::string& name) {
    for (const arith::build_description* b : builds) {
        if (name == b->name) {
            return b;
        }
    }
    return nullptr;
}

// The engine check, on the arguments after --engine-check. Kept out of
// line: its locals would otherwise join the frame of run(), and with it the
// stack depths the report shows of every script's run.
[[noreturn]] ARITH_OUT_OF_LINE void engine_check(int count, char** arguments) {
    arith::check::check_settings settings;
    std::string error;
    if (!arith::check::parse_check_arguments(count, arguments, settings, error)) {
        refuse(error);
    }
    std::exit(arith::check::run_engine_check(settings));
}

// The version, then the arithmetic each build runs on here: the x87 unit
// where this build has it, and the software engine where NO87 asks for it or
// where there is no unit to run on.
std::string version_text() {
    const bool x87 = &arith::hardware_engine() != &arith::software_engine();
    const arith::arith_engine& software = arith::software_engine();
    std::string text = "arithscript " ARITH_VERSION "\n";
    for (const arith::build_description* b : builds) {
        text += std::string(b->name) + ": " + (x87 ? "x87" : software.name) + " arithmetic";
        if (b->reads_no87 && x87) {
            text += std::string(", ") + software.name + " with NO87";
        }
        text += "\n";
    }
    return text;
}

// The statements live until the process ends: the run never returns.
std::vector<statement> statements;

[[noreturn]] void show_help() {
    answer(std::string(short_usage) +
           "\nStatements, one a line (a blank line or one that begins with # is skipped):\n" +
           arith::script::statement_help() + values_and_options);
}

[[noreturn]] void run(int argc, char** argv) {
    const arith::build_description* build = &arith::arithtest_build;
    fault_plan plan;
    std::vector<std::string> lines;
    bool have_expressions = false;
    bool options_ended = false;
    const char* file = nullptr;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A long option is its name, then its first value either after "="
        // in the same argument or as the next argument.
        const std::size_t equals = arg.find('=');
        const bool is_long = !options_ended && arg.size() > 2 && arg.compare(0, 2, "--") == 0;
        const std::string option = is_long ? arg.substr(0, equals) : arg;
        const bool attached = is_long && equals != std::string::npos;
        auto value = [&](bool first) -> std::string {
            if (first && attached) {
                return arg.substr(equals + 1);
            }
            if (i + 1 >= argc) {
                refuse(option + " needs a value");
            }
            return argv[++i];
        };
        auto no_value = [&] {
            if (attached) {
                refuse(option + " takes no value, not " + arith::script::quoted(arg));
            }
        };
        if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
            if (file != nullptr) {
                refuse("only one script file, not also " + arith::script::quoted(arg));
            }
            file = argv[i];
        } else if (arg == "--") {
            options_ended = true;
        } else if (option == "--help") {
            no_value();
            show_help();
        } else if (option == "--version") {
            no_value();
            answer(version_text());
        } else if (option == "--build") {
            const std::string name = value(true);
            build = build_named(name);
            if (build == nullptr) {
                refuse("--build takes arithtest or arithtest2, not " + arith::script::quoted(name));
            }
        } else if (option == "--fail-unit-creation") {
            no_value();
            plan.fail_unit_creation = true;
        } else if (option == "--fail-write") {
            const std::string k = value(true);
            const std::string err = value(false);
            if (!parse_count(k.c_str(), plan.fail_write_index) || plan.fail_write_index == 0) {
                refuse("--fail-write takes first the number of a write, from 1, not " +
                       arith::script::quoted(k));
            }
            if (err == "short") {
                plan.short_write = true;
            } else {
                plan.write_error = arith::script::host_error_by_name(err);
                if (plan.write_error == 0) {
                    refuse("--fail-write takes after the write's number short or one of " +
                           arith::script::host_error_names() + ", not " +
                           arith::script::quoted(err));
                }
            }
        } else if (option == "--engine-check") {
            // A check of the arithmetic, in place of a script: what follows
            // is the check's own.
            no_value();
            if (have_expressions || file != nullptr || plan.fail_unit_creation ||
                plan.fail_write_index != 0) {
                refuse("--engine-check runs alone, with no script or fault");
            }
            engine_check(argc - i - 1, argv + i + 1);
        } else if (arg.compare(0, 2, "-e") == 0) {
            // The statement follows at once (-estop) or as the next argument.
            lines.push_back(arg.size() > 2 ? arg.substr(2) : value(false));
            have_expressions = true;
        } else {
            refuse("unknown option " + arith::script::quoted(arg));
        }
    }
    if (file != nullptr && have_expressions) {
        refuse("a script file or -e statements, not both");
    }
    if (file == nullptr && !have_expressions) {
        refuse("no script");
    }

    if (file != nullptr) {
        const std::string text = read_script(file);
        std::string line;
        std::size_t number = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            line.assign(text, start, end - start);
            parse_or_refuse(line, ++number, statements);
            start = end + 1;
        }
    } else {
        for (std::size_t n = 0; n < lines.size(); ++n) {
            parse_or_refuse(lines[n], n + 1, statements);
        }
    }

    arith::script::install_faults(plan);
    arith::script::install_answer_status();
    arith::script::load_script(statements);
    arith::start_run(*build, arith::script::run_loaded_script);
}

} // namespace

int main(int argc, char** argv) {
    // The run is entered only when the script is parsed, and allocates
    // nothing: an exception can come only from reading and parsing.
    try {
        run(argc, argv);
    } catch (const std::bad_alloc&) {
        static constexpr char message[] = "arithscript: not enough memory for the script\n";
        (void)arith::platform::write_stderr(message, sizeof message - 1);
    } catch (const std::exception& e) {
        say(std::string("arithscript: ") + e.what() + "\n");
    } catch (...) {
        static constexpr char message[] = "arithscript: failed before the run\n";
        (void)arith::platform::write_stderr(message, sizeof message - 1);
    }
    return usage_status;
}
