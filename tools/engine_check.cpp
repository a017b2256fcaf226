// The engine check's run: the operations cut into chunks of consecutive
// operands, the chunks made in batches shared between threads, and each
// batch's lines written in order once the batch is made, so that the output
// is the same however many threads there are.
#include "tools/engine_check.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/platform.hpp"
#include "realops/extended_steps.hpp"

namespace arith::check {

namespace {

constexpr std::uint64_t chunk_size = 4096;
// Chunks per thread in a batch: enough that the threads finish a batch at
// nearly the same time.
constexpr std::size_t chunks_per_thread = 32;

// The lines and count of one chunk.
struct chunk_result {
    std::string lines;
    std::uint64_t failed = 0;
};

class check_run {
  public:
    check_run(const check_settings& settings, std::span<const check_operation> operations,
              const char* checked_side, unsigned threads)
        : settings_(settings), operations_(operations), checked_side_(checked_side),
          threads_(threads), chunks_per_kind_((settings.count + chunk_size - 1) / chunk_size),
          chunks_(chunks_per_kind_ * operations.size()), results_(chunks_per_thread * threads) {}

    // Every chunk, written out in order; the number of disagreements.
    std::uint64_t run() {
        const bool progress = platform::stderr_is_terminal() && !settings_.list_operands;
        auto shown_at = std::chrono::steady_clock::now();
        std::uint64_t failed = 0;
        for (batch_first_ = 0; batch_first_ < chunks_; batch_first_ = batch_end_) {
            batch_end_ = std::min(chunks_, batch_first_ + results_.size());
            next_.store(batch_first_);
            if (threads_ == 1) {
                work();
            } else {
                platform::run_workers(threads_, work_on, this);
            }
            for (std::size_t j = batch_first_; j < batch_end_; ++j) {
                chunk_result& result = results_[j - batch_first_];
                failed += result.failed;
                write(result.lines);
                result = chunk_result{};
            }
            if (progress) {
                show_progress(batch_end_, shown_at);
            }
        }
        if (progress) {
            const std::string blank = "\r" + std::string(progress_width, ' ') + "\r";
            (void)platform::write_stderr(blank.data(), blank.size());
        }
        return failed;
    }

    bool output_lost() const { return lost_; }

    // Bytes for standard output, all of them, in writes of at most 32 KiB;
    // once a write fails or takes nothing, the rest is dropped and the loss
    // remembered.
    void write(const std::string& bytes) {
        constexpr std::size_t most_per_write = 32768;
        std::size_t at = 0;
        while (!lost_ && at < bytes.size()) {
            const platform::write_outcome w = platform::write_stdout(
                bytes.data() + at, std::min(bytes.size() - at, most_per_write));
            if (w.error != 0 || w.written == 0) {
                lost_ = true;
            }
            at += w.written;
        }
    }

  private:
    static void work_on(void* run) { static_cast<check_run*>(run)->work(); }

    // Takes the batch's chunks one at a time until none is left.
    void work() {
        for (;;) {
            const std::size_t j = next_.fetch_add(1);
            if (j >= batch_end_) {
                return;
            }
            results_[j - batch_first_] = make_chunk(j);
        }
    }

    chunk_result make_chunk(std::size_t j) const {
        const check_operation& operation = operations_[j / chunks_per_kind_];
        const std::uint64_t first = (j % chunks_per_kind_) * chunk_size;
        const std::uint64_t last = std::min(first + chunk_size, settings_.count);
        chunk_result result;
        for (std::uint64_t i = first; i < last; ++i) {
            random_stream rng(settings_.seed, operation.stream, i);
            const check_operands operands = operation.draw(rng);
            if (settings_.list_operands) {
                result.lines += operation.name;
                result.lines += ' ';
                operation.put_operands(operands, result.lines);
                result.lines += '\n';
                continue;
            }
            const check_outcome reference = operation.reference(operands);
            const check_outcome checked = with_planted_fault(settings_.fault, operation, operands,
                                                             operation.checked(operands));
            const bool agree = operation.agree != nullptr ? operation.agree(checked, reference)
                                                          : checked == reference;
            if (!agree) {
                ++result.failed;
                std::string& line = result.lines;
                line += operation.name;
                line += ' ';
                operation.put_operands(operands, line);
                line += ": ";
                line += checked_side_;
                line += ' ';
                operation.put_outcome(checked, line);
                line += ", software ";
                operation.put_outcome(reference, line);
                line += '\n';
            }
        }
        return result;
    }

    static constexpr std::size_t progress_width = 60;

    // At most five times a second: how many operations are done.
    void show_progress(std::size_t chunks_done,
                       std::chrono::steady_clock::time_point& shown_at) const {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown_at < std::chrono::milliseconds(200)) {
            return;
        }
        shown_at = now;
        const std::uint64_t total = settings_.count * operations_.size();
        const std::uint64_t done =
            std::min<std::uint64_t>(total, static_cast<std::uint64_t>(chunks_done) * chunk_size);
        char text[progress_width + 8];
        const int n = std::snprintf(text, sizeof text, "\rengine check: %llu of %llu (%llu%%)",
                                    static_cast<unsigned long long>(done),
                                    static_cast<unsigned long long>(total),
                                    static_cast<unsigned long long>(done * 100 / total));
        if (n > 0) {
            (void)platform::write_stderr(text,
                                         std::min(static_cast<std::size_t>(n), sizeof text - 1));
        }
    }

    const check_settings& settings_;
    std::span<const check_operation> operations_;
    const char* checked_side_; // "hardware" or "host", as the lines name it
    unsigned threads_;
    std::size_t chunks_per_kind_;
    std::size_t chunks_;
    std::vector<chunk_result> results_; // the batch's chunks, made, not yet written
    std::size_t batch_first_ = 0;       // the batch's chunks, first and past the last
    std::size_t batch_end_ = 0;
    std::atomic<std::size_t> next_{0}; // the batch's next chunk to make
    bool lost_ = false;
};

std::string decimal(std::uint64_t value) {
    return std::to_string(value);
}

// The first line: what is compared with what, on how many operands.
std::string first_line(const check_settings& settings, std::span<const check_operation> operations,
                       bool on_unit) {
    std::string line = "engine check, seed " + decimal(settings.seed) + ": ";
    if (on_unit) {
        line += "the hardware engine against the software engine, ";
    } else {
        line += "the software engine against this host's single-precision arithmetic";
        line += hardware_steps() == nullptr ? " (no x87 unit here), " : ", ";
    }
    line += decimal(settings.count) + " of each of";
    for (const check_operation& operation : operations) {
        line += ' ';
        line += operation.name;
    }
    line += on_unit ? "; the stored patterns and all six conditions"
                    : "; the stored patterns (a NaN agrees with any NaN), invalid and overflow";
    const std::string fault = planted_fault_text(settings.fault, on_unit ? "hardware" : "host");
    if (!fault.empty()) {
        line += "; planted: " + fault;
    }
    return line + "\n";
}

} // namespace

int run_engine_check(const check_settings& settings) {
    // The operands listed are those of the operations named, whatever this
    // host checks: a seed's list is the same on every host.
    const std::span<const check_operation> operations =
        settings.list_operands
            ? (settings.host_single ? host_single_operations() : engine_operations())
            : checked_operations(settings.host_single);
    const bool on_unit = operations.data() == engine_operations().data();
    unsigned threads = settings.threads;
    if (threads == 0) {
        threads = platform::processor_count();
    }
    const std::uint64_t chunks =
        ((settings.count + chunk_size - 1) / chunk_size) * operations.size();
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, chunks));

    check_run run(settings, operations, on_unit ? "hardware" : "host", threads);
    if (!settings.list_operands) {
        run.write(first_line(settings, operations, on_unit));
    }
    const std::uint64_t failed = run.run();
    if (!settings.list_operands) {
        const std::uint64_t total = settings.count * operations.size();
        run.write(decimal(total - failed) + " passed, " + decimal(failed) + " failed\n");
    }
    if (run.output_lost()) {
        const std::string message =
            "arithscript: the engine check's lines could not all be written\n";
        (void)platform::write_stderr(message.data(), message.size());
        return 1;
    }
    return failed != 0 ? 1 : 0;
}

} // namespace arith::check
