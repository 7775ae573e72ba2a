// SPDX-License-Identifier: GPL-3.0-or-later
/* The least a one-shot start of a program that answers through qeltra can cost: a process of
 * its own that runs qeltra once and passes its reply on, and does nothing more.
 *
 *   qeltra-launcher DIR PROGRAM KEY WORD...
 *
 * In DIR it runs PROGRAM @KEY [KEY] WORD... with an empty environment (posix_spawn), waits for
 * it, copies KEY.OUT to standard output and removes it. It is linked like the gateway, so that
 * a one-shot start of the gateway set beside it shows what the gateway's own work costs: no
 * lock, no checks, no log, no time limit. Status 0 when the run answered, 1 otherwise. */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

enum { MAX_WORDS = 32, TEXT_BYTES = 256, COPY_BYTES = 65536 };

int main(int argc, char** argv) {
    if (argc < 4 || argc - 4 > MAX_WORDS || chdir(argv[1]) != 0) {
        return 1;
    }
    char key[TEXT_BYTES];
    char caller[TEXT_BYTES];
    char reply_name[TEXT_BYTES];
    if (snprintf(key, sizeof key, "@%s", argv[3]) >= (int)sizeof key ||
        snprintf(caller, sizeof caller, "[%s]", argv[3]) >= (int)sizeof caller ||
        snprintf(reply_name, sizeof reply_name, "%s.OUT", argv[3]) >= (int)sizeof reply_name) {
        return 1;
    }
    char* words[MAX_WORDS + 4] = {argv[2], key, caller};
    for (int i = 4; i < argc; ++i) {
        words[i - 1] = argv[i];
    }
    char* environment[] = {NULL};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[2], NULL, NULL, words, environment) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 1;
    }
    const int reply = open(reply_name, O_RDONLY | O_CLOEXEC);
    if (reply < 0) {
        return 1;
    }
    static char buffer[COPY_BYTES];
    ssize_t got = 0;
    while ((got = read(reply, buffer, sizeof buffer)) > 0) {
        if (write(STDOUT_FILENO, buffer, (size_t)got) != got) {
            return 1;
        }
    }
    return close(reply) == 0 && got == 0 && unlink(reply_name) == 0 ? 0 : 1;
}
