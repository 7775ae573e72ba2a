// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs in a real directory: a fuzzed command line, session file and help file, then the
// files the run leaves and the status it returns.
//
// Input: the command line, then optionally "\n#####\n" and the session file KEY.ASK, then
// optionally "\n#####\n" and the help file QELTRA.REP. NUL bytes in the command line split it
// into process arguments, which the program joins as it joins its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "fuzz_check.h"
#include "platform/console.h"
#include "platform/native_platform.h"
#include "program/error_trap.h"
#include "program/request.h"
#include "run/invocation.h"
#include "run/run.h"

namespace {

constexpr std::string_view MARKER = "\n#####\n";
constexpr std::string_view HELP_NAME = "QELTRA.REP";
// Left in KEY.OUT before the run; no reply can be this text, since every reply ends with CR LF.
constexpr std::string_view STALE_REPLY = "reply of an earlier run";

// No terminal, as under a host: the run does no cursor work at all.
class NullConsole final : public qeltra::Console {
  public:
    std::optional<qeltra::CursorPosition> cursor() override { return std::nullopt; }
    void move_cursor(qeltra::CursorPosition /*position*/) override {}
    void clear_screen() override {}
    void bell() override {}
    void write_line(std::string_view /*text*/) override {}
};

using Directory = std::map<std::string, std::string>;

// The directory the runs work in, made once per process, and the one to come back to, so that
// libFuzzer's own files (corpus, artifacts) go where it was told.
struct Places {
    std::string work;
    int work_fd = -1;
    int home_fd = -1;
};

Places& places() {
    static Places p;
    return p;
}

void remove_work_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(places().work, ignored);
}

std::string path_of(const std::string& name) {
    return places().work + "/" + name;
}

void clear_directory() {
    for (const auto& entry : std::filesystem::directory_iterator(places().work)) {
        std::filesystem::remove_all(entry.path());
    }
}

Directory snapshot() {
    Directory files;
    for (const auto& entry : std::filesystem::directory_iterator(places().work)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// False when the name cannot be made (a key too long for a file name): the run then meets
// the same refusal itself.
bool put_file(Directory& given, const std::string& name, std::string_view content) {
    std::ofstream out(path_of(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
        return false;
    }
    given[name] = std::string(content);
    return true;
}

std::string command_text(std::string_view line) {
    const std::vector<std::string> arguments = qeltra::fuzz::process_arguments(line);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return qeltra::command_text_of(static_cast<int>(argv.size()), argv.data());
}

// The help file as the reply shows it: lines ended by CR LF, LF or CR, each written with CR LF.
std::string help_as_replied(std::string_view help) {
    std::string text;
    std::size_t at = 0;
    while (at < help.size()) {
        const auto end = help.find_first_of("\r\n", at);
        const auto stop = end == std::string_view::npos ? help.size() : end;
        text.append(help.substr(at, stop - at));
        text += "\r\n";
        at = stop;
        if (at < help.size()) {
            at += help.substr(at, 2) == "\r\n" ? 2 : 1;
        }
    }
    return text;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void check_error_log(const Directory& after, std::string_view line) {
    const auto log = after.find(std::string(qeltra::ERROR_LOG_NAME));
    FUZZ_CHECK(log != after.end(), line);
    const std::string separator = std::string(66, '-') + "\r\n";
    const std::string& entry = log->second;
    // The directory starts without a log, so it holds the one entry of this run.
    FUZZ_CHECK(entry.rfind("*** Qeltra *** Execution error #", 0) == 0, entry);
    FUZZ_CHECK(ends_with(entry, separator), entry);
    FUZZ_CHECK(entry.find(separator) == entry.size() - separator.size(), entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qeltra-run-fuzzer-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    places().work = pattern;
    places().work_fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    places().home_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (places().work_fd < 0 || places().home_fd < 0) {
        std::perror("open");
        std::exit(2);
    }
    std::atexit(remove_work_directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto first_marker = input.find(MARKER);
    const std::string_view line = input.substr(0, first_marker);
    std::optional<std::string_view> session;
    std::optional<std::string_view> help;
    if (first_marker != std::string_view::npos) {
        const std::string_view rest = input.substr(first_marker + MARKER.size());
        const auto second_marker = rest.find(MARKER);
        session = rest.substr(0, second_marker);
        if (second_marker != std::string_view::npos) {
            help = rest.substr(second_marker + MARKER.size());
        }
    }

    const std::string text = command_text(line);
    std::optional<qeltra::Invocation> invocation;
    bool refused = false;
    try {
        if (qeltra::Invocation parsed; qeltra::parse_invocation(text, parsed)) {
            invocation = std::move(parsed);
        }
    } catch (const qeltra::RunError& error) {
        FUZZ_CHECK(error.code() == qeltra::BAD_FILE_NAME, text);
        refused = true;
    }

    clear_directory();
    Directory given;
    if (help) {
        put_file(given, std::string(HELP_NAME), *help);
    }
    const std::string session_name = invocation ? invocation->session_file_name : "LO.ASK";
    const std::string reply_name = invocation ? invocation->reply_file_name : "LO.OUT";
    if (session) {
        put_file(given, session_name, *session);
    }
    const bool had_stale_reply = put_file(given, reply_name, STALE_REPLY);
    FUZZ_CHECK(snapshot() == given, text);

    static const auto files = qeltra::native_file_system();
    NullConsole console;
    static const auto clock = qeltra::native_clock();
    qeltra::Run run(*files, console, *clock);
    FUZZ_CHECK(::fchdir(places().work_fd) == 0, "fchdir");
    const int status = qeltra::run_request(run, text);
    FUZZ_CHECK(::fchdir(places().home_fd) == 0, "fchdir");
    const Directory after = snapshot();

    FUZZ_CHECK(status == 0 || status == 1, text);
    const bool has_log = after.count(std::string(qeltra::ERROR_LOG_NAME)) != 0;
    if (status == 1) {
        check_error_log(after, text);
    } else {
        FUZZ_CHECK(!has_log, text);
    }
    if (help) {
        const auto kept = after.find(std::string(HELP_NAME));
        FUZZ_CHECK(kept != after.end() && kept->second == *help, text);
    }

    if (!invocation) {
        // No request touches nothing; a refused key touches nothing but the log.
        Directory expected = given;
        if (refused) {
            FUZZ_CHECK(status == 1, text);
            expected[std::string(qeltra::ERROR_LOG_NAME)] =
                after.at(std::string(qeltra::ERROR_LOG_NAME));
        } else {
            FUZZ_CHECK(status == 0, text);
        }
        FUZZ_CHECK(after == expected, text);
        return 0;
    }

    // Only the key's two files, the log and the help file; temporary files are gone.
    for (const auto& [name, content] : after) {
        FUZZ_CHECK(name == reply_name || name == session_name || name == qeltra::ERROR_LOG_NAME ||
                       name == HELP_NAME,
                   name);
    }
    if (status != 0) {
        return 0;
    }
    // The stale reply cannot be made only for a name the file system refuses, and then the
    // run fails too.
    FUZZ_CHECK(had_stale_reply, text);
    const auto reply = after.find(reply_name);
    FUZZ_CHECK(reply != after.end(), text);
    FUZZ_CHECK(reply->second != STALE_REPLY && ends_with(reply->second, "\r\n"), reply->second);

    const std::string& verb = invocation->verb;
    if (verb == "Q" || verb == "Y") {
        FUZZ_CHECK(after.count(session_name) == 0, text);
    }
    if (verb == "M" || verb == "D") {
        const auto started = after.find(session_name);
        FUZZ_CHECK(started != after.end(), text);
        FUZZ_CHECK(started->second == invocation->session_key + "\r\n" + invocation->caller +
                                          "\r\n" + verb + "\r\n",
                   started->second);
    }
    if ((verb == "H" || verb == "?") && help) {
        FUZZ_CHECK(reply->second.rfind(help_as_replied(*help), 0) == 0, reply->second);
    }
    return 0;
}
