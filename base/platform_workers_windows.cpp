// The platform layer's threads on Windows, through the host's own calls: the
// C++ library of the win32 thread model has no std::thread.
#if defined(_WIN32)

#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "base/platform.hpp"

namespace arith::platform {

namespace {

struct worker_call {
    void (*work)(void* context);
    void* context;
};

DWORD WINAPI run_worker(LPVOID parameter) {
    const auto* call = static_cast<const worker_call*>(parameter);
    call->work(call->context);
    return 0;
}

} // namespace

// A thread that cannot be made leaves its share to those that could (the
// callers take their work from a common counter, so that one is enough), and
// with none at all the calling thread does it.
void run_workers(unsigned count, void (*work)(void* context), void* context) {
    worker_call call{work, context};
    std::vector<HANDLE> threads;
    for (unsigned i = 0; i < count; ++i) {
        const HANDLE thread = ::CreateThread(nullptr, 0, run_worker, &call, 0, nullptr);
        if (thread != nullptr) {
            threads.push_back(thread);
        }
    }
    if (threads.empty()) {
        work(context);
    }
    for (const HANDLE thread : threads) {
        (void)::WaitForSingleObject(thread, INFINITE);
        (void)::CloseHandle(thread);
    }
}

unsigned processor_count() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors >= 1 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

} // namespace arith::platform

#endif
