/* The floor of the whole-process figure: a static C program that writes the
   bytes of a correct self-test run with one write call and exits with 0.
   Built twice, for the record spacing of each program. */
#include <unistd.h>

#ifdef MINIMAL_SECOND_PROGRAM
#define LIST_FIELD "        4.5000000"
#else
#define LIST_FIELD "         4.5000000"
#endif

static const char run_bytes[] = "   4.500\r\n" LIST_FIELD "\r\n"
                                "this machine can multiply\r\n"
                                " and divide!\r\n"
                                "Stop - Program terminated.\r\n";

int main(void) {
    const ssize_t n = write(1, run_bytes, sizeof run_bytes - 1);
    return n == (ssize_t)(sizeof run_bytes - 1) ? 0 : 1;
}
