// The platform layer's threads on a POSIX host. The run-time is built
// without exceptions, so the threads are the host's own, whose refusal is a
// status rather than a throw.
#if !defined(_WIN32)

#include <vector>

#include <pthread.h>
#include <unistd.h>

#include "base/platform.hpp"

namespace arith::platform {

namespace {

struct worker_call {
    void (*work)(void* context);
    void* context;
};

void* run_worker(void* parameter) {
    const auto* call = static_cast<const worker_call*>(parameter);
    call->work(call->context);
    return nullptr;
}

} // namespace

// A thread that cannot be made leaves its share to those that could (the
// callers take their work from a common counter, so that one is enough), and
// with none at all the calling thread does it.
void run_workers(unsigned count, void (*work)(void* context), void* context) {
    worker_call call{work, context};
    std::vector<pthread_t> threads;
    threads.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        pthread_t thread{};
        if (::pthread_create(&thread, nullptr, run_worker, &call) == 0) {
            threads.push_back(thread);
        }
    }
    if (threads.empty()) {
        work(context);
    }
    for (const pthread_t thread : threads) {
        (void)::pthread_join(thread, nullptr);
    }
}

unsigned processor_count() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online >= 1 ? static_cast<unsigned>(online) : 1u;
}

} // namespace arith::platform

#endif
