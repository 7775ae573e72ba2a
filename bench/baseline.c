// SPDX-License-Identifier: GPL-3.0-or-later
/* The least a request can cost: what any run of qeltra must do, and nothing more.
 *
 * It creates KEY.OUT, named from a first argument "@KEY" as qeltra names its reply (1.OUT
 * otherwise), writes a reply of 20 lines of 40 bytes with one write and exits. It is linked
 * like qeltra, so the difference between the two is the cost of the program, not of the way
 * it is linked. Other arguments are accepted and ignored, so both get the same command line. */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

enum { REPLY_LINES = 20, NAME_BYTES = 256 };

/* 38 characters and CR LF, like a line of a reply. */
static const char LINE[] = "Enter BR L to obtain Locator from Lat.\r\n";
#define LINE_BYTES (sizeof LINE - 1)
_Static_assert(LINE_BYTES == 40, "a reply line is 40 bytes");

int main(int argc, char** argv) {
    char name[NAME_BYTES] = "1.OUT";
    if (argc > 1 && argv[1][0] == '@') {
        const char* key = argv[1] + 1;
        const size_t length = strlen(key);
        if (length > 0 && length + sizeof ".OUT" <= sizeof name) {
            memcpy(name, key, length);
            memcpy(name + length, ".OUT", sizeof ".OUT");
        }
    }

    char reply[REPLY_LINES * LINE_BYTES];
    for (size_t i = 0; i < REPLY_LINES; ++i) {
        memcpy(reply + i * LINE_BYTES, LINE, LINE_BYTES);
    }

    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return 1;
    }
    const ssize_t written = write(fd, reply, sizeof reply);
    if (close(fd) != 0 || written != (ssize_t)sizeof reply) {
        return 1;
    }
    return 0;
}
