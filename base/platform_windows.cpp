// The platform layer's calls on Windows: the standard handles through
// WriteFile and ReadFile (never the C library's text mode, which would turn
// every LF the programs write into CR LF), the environment in the console's
// code page, the console control handler, the process heap, and files
// opened by name. A refusal of the host is given to the callers as the C
// library's error number of the same meaning, as on a POSIX host, so that
// the report and the driver's messages read the same everywhere.
#if defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <cstdlib>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "base/host_error.hpp"
#include "base/host_file.hpp"
#include "base/platform.hpp"
#include "base/platform_host.hpp"

namespace arith::platform {

namespace {

// What a program sees as its exit status after the console's own handling
// of Ctrl-C ended it.
constexpr UINT control_c_exit_status = 0xC000013A;

// ERROR_DISK_QUOTA_EXCEEDED, which not every set of headers names.
constexpr DWORD disk_quota_exceeded = 1295;

// The host's error codes as the C library's numbers of the same meaning.
struct windows_to_c {
    DWORD windows_error;
    int c_error;
};
constexpr windows_to_c error_table[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},     {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_ACCESS, EACCES},    {ERROR_INVALID_DRIVE, ENODEV},
    {ERROR_WRITE_PROTECT, EROFS},      {ERROR_NOT_READY, EAGAIN},
    {ERROR_WRITE_FAULT, EIO},          {ERROR_READ_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},          {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DISK_FULL, ENOSPC},         {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_BROKEN_PIPE, EPIPE},        {ERROR_NO_DATA, EPIPE},
    {ERROR_DIRECTORY, ENOTDIR},        {disk_quota_exceeded, quota_exceeded_error},
};

int c_error_of(DWORD windows_error) {
    for (const windows_to_c& row : error_table) {
        if (row.windows_error == windows_error) {
            return row.c_error;
        }
    }
    return EIO;
}

// One call takes at most this many bytes; a larger count is a short write
// that the caller carries on from, as with a POSIX write.
constexpr std::size_t largest_transfer = 0x40000000;

DWORD transfer_size(std::size_t count) {
    return static_cast<DWORD>(count < largest_transfer ? count : largest_transfer);
}

// A write or read that waits on the host is cancelled by the catcher's
// thread once the interrupt is recorded (see console_control), and comes
// back with what it took; the recorded interrupt makes it return.
write_outcome host_write_stdout(const void* bytes, std::size_t count) {
    if (interrupt.pending != 0) {
        return {0, 0};
    }
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) {
        return {0, EBADF};
    }
    DWORD written = 0;
    interrupt.waiting = 1;
    const BOOL done = ::WriteFile(out, bytes, transfer_size(count), &written, nullptr);
    const DWORD error = ::GetLastError();
    interrupt.waiting = 0;
    if (done == 0 && interrupt.pending == 0) {
        return {0, c_error_of(error)};
    }
    return {written, 0};
}

bool host_write_stderr(const void* bytes, std::size_t count) {
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err == INVALID_HANDLE_VALUE || err == nullptr) {
        return false;
    }
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (::WriteFile(err, p, transfer_size(count), &written, nullptr) == 0 || written == 0) {
            return false;
        }
        p += written;
        count -= written;
    }
    return true;
}

// From a console, the line the user typed and its CR LF, once Enter is
// pressed; from a file or a pipe, its bytes as they are.
std::size_t host_read_stdin(void* bytes, std::size_t count) {
    if (interrupt.pending != 0) {
        return 0;
    }
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr) {
        return 0;
    }
    DWORD taken = 0;
    interrupt.waiting = 1;
    const BOOL done = ::ReadFile(in, bytes, transfer_size(count), &taken, nullptr);
    interrupt.waiting = 0;
    if (done == 0 || interrupt.pending != 0) {
        return 0;
    }
    return taken;
}

// The environment as bytes of the console's code page (the one the console
// shows the programs' bytes in), or of the system's code page for a program
// that has no console; made once, on the first call, and kept.
const char* const* host_environment() {
    static char** table = nullptr;
    if (table != nullptr) {
        return table;
    }
    wchar_t* block = ::GetEnvironmentStringsW();
    if (block == nullptr) {
        return nullptr;
    }
    UINT code_page = ::GetConsoleOutputCP();
    if (code_page == 0) {
        code_page = ::GetACP();
    }
    std::size_t strings = 0;
    std::size_t bytes = 0;
    for (const wchar_t* s = block; *s != L'\0'; s += ::lstrlenW(s) + 1) {
        ++strings;
        const int n = ::WideCharToMultiByte(code_page, 0, s, -1, nullptr, 0, nullptr, nullptr);
        bytes += n > 0 ? static_cast<std::size_t>(n) : 2;
    }
    const HANDLE heap = ::GetProcessHeap();
    void* memory = ::HeapAlloc(heap, 0, (strings + 1) * sizeof(char*) + bytes);
    if (memory == nullptr) {
        ::FreeEnvironmentStringsW(block);
        return nullptr;
    }
    char** entries = static_cast<char**>(memory);
    char* text = reinterpret_cast<char*>(entries + strings + 1);
    std::size_t i = 0;
    for (const wchar_t* s = block; *s != L'\0'; s += ::lstrlenW(s) + 1) {
        int n = ::WideCharToMultiByte(code_page, 0, s, -1, text, static_cast<int>(bytes), nullptr,
                                      nullptr);
        if (n <= 0) {
            // A string the code page cannot hold at all is left empty-named,
            // never matched, rather than ending the environment early.
            text[0] = '=';
            text[1] = '\0';
            n = 2;
        }
        entries[i++] = text;
        text += n;
        bytes -= static_cast<std::size_t>(n);
    }
    entries[i] = nullptr;
    ::FreeEnvironmentStringsW(block);
    table = entries;
    return table;
}

void* host_allocate(std::size_t size) {
    return std::malloc(size);
}

void host_release(void* block) {
    std::free(block);
}

void host_exit(int status) {
    ::ExitProcess(static_cast<UINT>(status));
}

// The interrupt's catcher, and the program's own thread, whose write or read
// waiting on the host the catcher's thread cancels once the interrupt is
// recorded. While the interrupt is held, one that comes is kept back.
void (*interrupt_catcher)(int) = nullptr;
HANDLE program_thread = nullptr;
volatile LONG interrupt_kept_back = 0;
volatile LONG interrupt_is_held = 0;

void deliver_interrupt() {
    void (*catcher)(int) = interrupt_catcher;
    if (catcher == nullptr) {
        return;
    }
    catcher(SIGINT);
    if (interrupt.pending != 0 && interrupt.waiting != 0 && program_thread != nullptr) {
        (void)::CancelSynchronousIo(program_thread);
    }
}

BOOL WINAPI console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (interrupt_is_held != 0) {
        interrupt_kept_back = 1;
        return TRUE;
    }
    deliver_interrupt();
    return TRUE;
}

bool host_handle_interrupt(void (*catcher)(int)) {
    if (catcher == nullptr) {
        if (interrupt_catcher != nullptr) {
            interrupt_catcher = nullptr;
            (void)::SetConsoleCtrlHandler(console_control, FALSE);
        }
        return true;
    }
    if (program_thread == nullptr) {
        (void)::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                                &program_thread, THREAD_ALL_ACCESS, FALSE, 0);
    }
    const bool was_installed = interrupt_catcher != nullptr;
    interrupt_catcher = catcher;
    if (!was_installed) {
        (void)::SetConsoleCtrlHandler(console_control, TRUE);
    }
    return true;
}

void host_hold_interrupt(bool held) {
    interrupt_is_held = held ? 1 : 0;
    if (!held && interrupt_kept_back != 0) {
        interrupt_kept_back = 0;
        deliver_interrupt();
    }
}

} // namespace

const host_calls host_calls_of_this_host{
    host_write_stdout, host_write_stderr, host_read_stdin,       host_environment,    host_allocate,
    host_release,      host_exit,         host_handle_interrupt, host_hold_interrupt,
};

bool environment_names_ignore_case() {
    return true;
}

// The console's own handling of Ctrl-C ends the process with this status,
// and nothing else is the host's default.
void end_by_interrupt(int) {
    ::ExitProcess(control_c_exit_status);
}

void end_by_default_interrupt(int) {
    ::ExitProcess(control_c_exit_status);
}

// A console's handle has a console mode; a file's or a pipe's has none.
bool stderr_is_terminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A write to a pipe whose reader is gone fails with an error by itself.
void ignore_write_signals() {}

namespace {

// The kind of an open handle: a file on disk, a folder, or anything else.
file_kind kind_of(HANDLE h) {
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        return file_kind::other;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info) != 0 &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return file_kind::directory;
    }
    return file_kind::regular;
}

} // namespace

bool open_for_reading(const char* path, open_file& file, int& error) {
    // A folder opens only when asked for as one; it is then recognised and
    // refused by name, as on a POSIX host, not as access denied.
    const HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = c_error_of(::GetLastError());
        return false;
    }
    file.handle = reinterpret_cast<std::intptr_t>(h);
    file.kind = kind_of(h);
    return true;
}

bool open_standard_input(open_file& file, int& error) {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr) {
        error = EBADF;
        return false;
    }
    file.handle = reinterpret_cast<std::intptr_t>(in);
    file.kind = kind_of(in);
    return true;
}

bool read_file(const open_file& file, void* bytes, std::size_t count, std::size_t& taken,
               int& error) {
    DWORD n = 0;
    if (::ReadFile(reinterpret_cast<HANDLE>(file.handle), bytes, transfer_size(count), &n,
                   nullptr) == 0) {
        const DWORD why = ::GetLastError();
        // The writer of a pipe is gone: the end of its bytes.
        if (why == ERROR_BROKEN_PIPE) {
            taken = 0;
            return true;
        }
        error = c_error_of(why);
        return false;
    }
    taken = n;
    return true;
}

void close_file(const open_file& file) {
    (void)::CloseHandle(reinterpret_cast<HANDLE>(file.handle));
}

} // namespace arith::platform

#endif
