// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "build_settings.h"
#include "gateway/log.h"
#include "gateway/system/file_lock.h"
#include "gateway/system/host_facts.h"
#include "gateway/system/peer_address.h"
#include "gateway/system/streams.h"
#include "gateway/system/trust.h"
#include "settings_syntax/settings_lines.h"
#include "text/characters.h"
#include "text/command_options.h"
#include "text/words.h"

namespace qeltra::gateway {

namespace {

// An idle time longer than a day is a mistake rather than a wish.
constexpr long long MAX_IDLE_SECONDS = 86400;
constexpr unsigned MAX_UMASK = 0777;
constexpr unsigned OTHERS_WRITE = 0002;
constexpr unsigned OWNER_RIGHTS = 0700;
// A session longer than a week is never wanted.
constexpr long long MAX_SESSION_SECONDS = 7 * MAX_IDLE_SECONDS;
// A run takes milliseconds even on a slow machine; five minutes is room for the slowest, and
// keeps the wait of every request (and of every run waiting for its station's lock) bounded.
constexpr long long MAX_RUN_SECONDS = 300;
// More runs a second than a machine gives one session is no limit at all.
constexpr long long MAX_RUNS = 1000;
// Ten years: entries that old are gone by any sysop's wish.
constexpr long long MAX_EXPIRY_DAYS = 3650;
// More entries than this is no limit a directory wants; more new stations an hour from one
// peer than this, none either.
constexpr long long MAX_ENTRIES = 100000000;
constexpr long long MAX_PEER_STATIONS = 100000;
// How much of a word after --once a warning shows.
constexpr std::size_t MAX_SHOWN_WORD = 32;

int usage_error(std::string& errors, const std::string& message) {
    errors +=
        "qeltra-gateway: " + message + "\n" + "Try 'qeltra-gateway --help' for more information.\n";
    return 2;
}

// Succeeds only when the whole text is one number in the given base: "", "12x", " 5" and "+5" give
// nothing, and so does a number too large for long long. A minus sign is accepted, so callers must
// check the lower bound too.
std::optional<long long> whole_number(std::string_view text, int base) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A setting that is a whole number from `least` to `most`, in `unit` (" seconds", " days" or
// none), and where it goes.
struct NumberSetting {
    std::string_view name;
    long long least;
    long long most;
    std::string_view unit;
    void (*set)(Limits&, long long);
};

constexpr std::array<NumberSetting, 10> NUMBER_SETTINGS{{
    {"timeout", 1, MAX_IDLE_SECONDS, " seconds",
     [](Limits& l, long long n) { l.session.idle_time = std::chrono::seconds(n); }},
    {"call-timeout", 1, MAX_IDLE_SECONDS, " seconds",
     [](Limits& l, long long n) { l.session.call_time = std::chrono::seconds(n); }},
    {"session-limit", 1, MAX_SESSION_SECONDS, " seconds",
     [](Limits& l, long long n) { l.session.life = std::chrono::seconds(n); }},
    {"run-limit", 1, MAX_RUN_SECONDS, " seconds",
     [](Limits& l, long long n) { l.run_time = std::chrono::seconds(n); }},
    {"rate", 1, MAX_RUNS, "", [](Limits& l, long long n) { l.rate = static_cast<int>(n); }},
    {"burst", 1, MAX_RUNS, "", [](Limits& l, long long n) { l.burst = static_cast<int>(n); }},
    {"ask-expiry", 0, MAX_EXPIRY_DAYS, " days",
     [](Limits& l, long long n) { l.ask_expiry_days = static_cast<int>(n); }},
    {"max-entries", 0, MAX_ENTRIES, "", [](Limits& l, long long n) { l.max_entries = n; }},
    {"peer-stations", 0, MAX_PEER_STATIONS, "",
     [](Limits& l, long long n) { l.peer_stations = static_cast<int>(n); }},
    {"peer-sessions", 1, MAX_SESSIONS, "",
     [](Limits& l, long long n) { l.peer_sessions = static_cast<int>(n); }},
}};

std::optional<std::string> set_number(const NumberSetting& setting, std::string_view value,
                                      Limits& limits) {
    const auto number = whole_number(value, 10);
    if (!number || *number < setting.least || *number > setting.most) {
        return std::string(setting.name) + " must be " + std::to_string(setting.least) + " to " +
               std::to_string(setting.most) + std::string(setting.unit) + ": '" +
               std::string(value) + "'";
    }
    setting.set(limits, *number);
    return std::nullopt;
}

std::optional<std::string> set_umask(std::string_view value, unsigned& umask) {
    const auto mask = whole_number(value, 8);
    if (!mask || *mask < 0 || *mask > MAX_UMASK) {
        return "umask must be an octal number up to 777: '" + std::string(value) + "'";
    }
    // Files others may write would let any local user change what a station has entered or
    // what the log says; a mask that takes the user's own rights leaves files and the lock
    // folder the gateway itself cannot use.
    if ((*mask & OTHERS_WRITE) == 0) {
        return "umask " + std::string(value) +
               " lets others write qeltra's files: it must keep 002 (as 027 does)";
    }
    if ((*mask & OWNER_RIGHTS) != 0) {
        return "umask " + std::string(value) +
               " takes the gateway user's own rights to its files: it must keep none of 0700 "
               "(as 027 does)";
    }
    umask = static_cast<unsigned>(*mask);
    return std::nullopt;
}

// The node addresses trusted as loopback: numeric addresses or ADDRESS/BITS prefixes, with
// commas or blanks between them; none when empty.
std::optional<std::string> set_trusted_nodes(std::string_view value,
                                             std::vector<AddressPrefix>& nodes) {
    std::vector<AddressPrefix> read;
    for (const std::string& word :
         split_words(value, [](char c) { return c == ',' || is_blank(c); })) {
        const auto prefix = address_prefix(word);
        if (!prefix) {
            return "trusted-nodes must list numeric addresses or ADDRESS/BITS prefixes: '" + word +
                   "'";
        }
        read.push_back(*prefix);
    }
    nodes = std::move(read);
    return std::nullopt;
}

// Sets one of the settings a configuration file may hold too; an error message when the value
// is bad, nothing when the name is no setting.
std::optional<std::string> set_value(std::string_view name, std::string_view value,
                                     Options& options, bool& known) {
    known = true;
    for (const NumberSetting& setting : NUMBER_SETTINGS) {
        if (name == setting.name) {
            return set_number(setting, value, options.limits);
        }
    }
    if (name == "dir" || name == "program") {
        if (!is_absolute_path(value)) {
            return std::string(name) + " must be an absolute path: '" + std::string(value) + "'";
        }
        (name == "dir" ? options.directory : options.program) = value;
    } else if (name == "umask") {
        return set_umask(value, options.umask);
    } else if (name == "trusted-nodes") {
        return set_trusted_nodes(value, options.limits.trusted_nodes);
    } else if (name == "user") {
        if (value.empty()) {
            return std::string("user must name a user");
        }
        options.user = value;
    } else {
        known = false;
    }
    return std::nullopt;
}

// A regular file only, read up to its cap: a directory, a device or a pipe is refused before
// it is opened, and a file that grows past the cap while it is read is refused too. So is one
// another user could have written (trust.h): it says which program runs, and as whom.
std::optional<std::string> read_config(const std::string& path, Options& options) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        return "cannot read " + path + ": " + error.message();
    }
    if (!std::filesystem::is_regular_file(status)) {
        return path + " is not a regular file";
    }
    std::string trusted;
    if (auto refusal = check_trusted_path(path, TrustedKind::configuration_file, trusted)) {
        return refusal;
    }
    bool found = false;
    const std::string text = read_file_within(trusted, MAX_CONFIG_SIZE + 1, found);
    if (!found) {
        return "cannot read " + path;
    }
    if (text.size() > MAX_CONFIG_SIZE) {
        return path + " is larger than " + std::to_string(MAX_CONFIG_SIZE >> 10U) + " KiB";
    }
    return read_config_text(path, text, options);
}

}  // namespace

std::optional<std::string> read_config_text(std::string_view name, std::string_view text,
                                            Options& options) {
    const std::string where(name);
    if (text.find('\0') != std::string_view::npos) {
        return where + " holds a NUL byte: not a text file";
    }
    settings_syntax::SettingsLines lines(text);
    for (settings_syntax::SettingsLine line; lines.next(line);) {
        const std::string at = where + ":" + std::to_string(line.number) + ": ";
        if (line.text.size() > MAX_CONFIG_LINE) {
            return at + "line longer than " + std::to_string(MAX_CONFIG_LINE) + " bytes";
        }
        if (line.kind == settings_syntax::LineKind::nothing) {
            continue;
        }
        if (line.kind == settings_syntax::LineKind::no_equals) {
            return at + "expected 'name = value'";
        }
        bool known = false;
        if (const auto error = set_value(line.name, line.value, options, known)) {
            return at + *error;
        }
        if (!known) {
            return at + "unknown setting '" + std::string(line.name) + "'";
        }
    }
    return std::nullopt;
}

namespace {

void print_modes(std::string& out) {
    out +=
        "Usage: qeltra-gateway [OPTION]... [MODE]\n"
        "Offers qeltra to the users of a packet node or BBS: every request a user types\n"
        "runs qeltra once in the working directory, and its reply goes back to the user.\n"
        "\n"
        "Modes (one interactive session on standard input and output when none is given;\n"
        "the first line is then the user's call sign unless --call gives it):\n"
        "  --ax25 CALL       an AX.25 connection (ax25d): CR line ends, 256-byte packets\n"
        "  --listen [ADDRESS:]PORT\n"
        "                    accept TCP connections (ADDRESS defaults to 127.0.0.1), a\n"
        "                    session for each; the first line is the call sign\n"
        "  --once [--call CALL] WORD...\n"
        "                    answer the one request made of the WORDs and exit (URONode)\n"
        "  --fbb CALL LEVEL FLAGS RECORD WORD...\n"
        "                    one step of an FBB PG session, called by the BBS\n"
        "A mode's arguments come last: whatever follows them is the user's. On Windows\n"
        "only --listen is offered.\n"
        "\n";
}

// The settings, each as an option and, but for a few, a line of the configuration file.
void print_settings(std::string& out) {
    out +=
        "Settings:\n"
        "  --call CALL       the user's call sign\n"
        "  --dir DIR         qeltra's working directory (default: /var/lib/qeltra; on\n"
        "                    Windows the folder of qeltra-gateway.exe)\n"
        "  --program PATH    the qeltra program (default: qeltra beside qeltra-gateway)\n"
        "  --timeout SECONDS idle time after which a session ends, and the longest a\n"
        "                    write waits for the peer (default: 600)\n"
        "  --call-timeout SECONDS\n"
        "                    time for the call sign line (default: 30)\n"
        "  --session-limit SECONDS\n"
        "                    the longest a session lasts (default: 7200)\n"
        "  --run-limit SECONDS\n"
        "                    the longest a run of qeltra lasts, waiting for the station's\n"
        "                    lock included; one still going then is ended and the user\n"
        "                    told (default: 10; at most 300)\n"
        "  --umask MASK      file mode mask for the files qeltra creates (default: 027;\n"
        "                    it must keep 002 and none of 0700; not used on Windows)\n"
        "  --user NAME       the user to switch to, with its groups, when started as root\n"
        "                    (default: qeltra, where the system has that user; as root\n"
        "                    without either the gateway refuses to serve, telling the\n"
        "                    user in one line; root itself only when named); not on\n"
        "                    Windows\n"
        "  --rate N          runs of qeltra a second one session may have (default: 5);\n"
        "                    beyond them the user is told once and the requests wait\n"
        "  --burst N         runs one session may have at once after a pause (default: 10)\n"
        "  --ask-expiry DAYS remove users' entries (KEY.ASK) unused for DAYS days, looked\n"
        "                    for at most once a day (default: 30; 0: never)\n"
        "  --max-entries N   users' entries the directory may hold; beyond them a station\n"
        "                    with none yet is turned away, the others still served\n"
        "                    (default: 10000; 0: no limit)\n"
        "  --peer-stations N new stations (call signs with no entries yet) one address may\n"
        "                    bring in an hour (default: 20; 0: no limit)\n"
        "  --peer-sessions N sessions one address may have at once with --listen (default:\n"
        "                    10; at most 100, the listener's total). Loopback addresses,\n"
        "                    where a node's users all come from, have neither limit\n"
        "  --trusted-nodes ADDRESS[/BITS],...\n"
        "                    the addresses of nodes on other machines whose users all come\n"
        "                    from there: trusted as loopback is, without either limit\n"
        "                    (default: none)\n"
        "  --config FILE     read settings from FILE instead of /etc/qeltra-gateway.conf\n"
        "                    (read when present; not on Windows): lines 'name = value'\n"
        "                    for the settings above but --call, without '--', such as\n"
        "                    'dir = DIR' or 'timeout = SECONDS'. A '#' at the start of\n"
        "                    a line, or after a blank, starts a comment. --listen reads\n"
        "                    it again on SIGHUP. Only a file of root's or the gateway\n"
        "                    user's that others cannot write, in folders no other user\n"
        "                    can change, is read\n"
        "  --allow-remote    let --listen take an address other than loopback: anyone who\n"
        "                    reaches the port can then claim any call sign\n";
}

void print_actions(std::string& out) {
    out +=
        "  --check           check the settings, the working directory (as each session\n"
        "                    does, as the --user served as), the program, the help file\n"
        "                    and QELTRA.CFG (qeltra --check-settings), report, and exit\n"
        "                    (status 1 on a problem)\n"
        "  --stats [FILE]    summarise the gateway's log in FILE (or standard input) by\n"
        "                    day and call sign, and exit; from the system log:\n"
        "      journalctl -o short-iso -t qeltra-gateway | qeltra-gateway --stats\n"
        "                    Lines over 16 KiB are skipped and counted. Status 1, and no\n"
        "                    table, when FILE cannot be read, holds a zero byte, or has\n"
        "                    lines but none of the gateway's log\n"
        "  --help            show this help and exit\n"
        "  --version         show the version and exit\n"
        "\n"
        "Options take their value as '--dir DIR' or '--dir=DIR'; later ones win.\n";
}

}  // namespace

std::string usage_text() {
    std::string out;
    print_modes(out);
    print_settings(out);
    print_actions(out);
    return out;
}

namespace {

// Whether the default configuration file is read first: not when --config names another, and
// not for the options that read no settings.
bool reads_default_config(int argc, char** argv) {
    if (default_config_file().empty()) {
        return false;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view name = option_argument(arg).name;
        if (arg == "--once" || arg == "--fbb") {
            break;
        }
        if (name == "--config" || name == "--help" || name == "--version" || name == "--stats") {
            return false;
        }
    }
    std::error_code error;
    return std::filesystem::exists(std::string(default_config_file()), error);
}

// A word after --once that looks like an option is the user's all the same (a node passes the
// user's words there); the sysop who meant it as an option hears of it.
void warn_of_options_in_request(const std::vector<std::string>& words, std::string& errors) {
    for (const std::string& word : words) {
        if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
            errors += "qeltra-gateway: warning: " + shown_text(word, MAX_SHOWN_WORD) +
                      " after --once is a word of the request, not an option\n";
        }
    }
}

// The settings a configuration file may hold too, as options.
bool is_setting(std::string_view name) {
    constexpr std::array<std::string_view, 5> OTHERS = {"dir", "program", "umask", "user",
                                                        "trusted-nodes"};
    return std::any_of(NUMBER_SETTINGS.begin(), NUMBER_SETTINGS.end(),
                       [&](const NumberSetting& setting) { return name == setting.name; }) ||
           std::find(OTHERS.begin(), OTHERS.end(), name) != OTHERS.end();
}

// The command line, read one argument at a time.
class Arguments {
  public:
    Arguments(int argc, char** argv, Options& options, std::string& errors)
        : argc_(argc), argv_(argv), options_(options), errors_(errors) {}

    // The exit status when the program should stop at once (help, version, bad usage).
    std::optional<int> read() {
        for (i_ = 1; i_ < argc_; ++i_) {
            const std::string_view arg = argv_[i_];
            if (arg == "--once" || arg == "--fbb") {
                return take_mode(arg == "--once" ? Mode::Once : Mode::Fbb);
            }
            if (auto stop = take_option(arg)) {
                return stop;
            }
        }
        return std::nullopt;
    }

  private:
    // --once or --fbb: every argument after it is the host's.
    std::optional<int> take_mode(Mode mode) {
        options_.mode = mode;
        ++i_;
        if (mode == Mode::Once && i_ + 1 < argc_ && std::string_view(argv_[i_]) == "--call") {
            options_.call = argv_[i_ + 1];
            i_ += 2;
        }
        options_.words.assign(argv_ + i_, argv_ + argc_);
        if (mode == Mode::Fbb && options_.words.size() < 4) {
            return usage_error(errors_,
                               "--fbb needs the call sign, level, flags and record number");
        }
        if (mode == Mode::Once) {
            warn_of_options_in_request(options_.words, errors_);
        }
        return std::nullopt;
    }

    std::optional<int> take_option(std::string_view arg) {
        const OptionArgument option = option_argument(arg);
        if (arg == "--help" || arg == "--version") {
            print_text(arg == "--help" ? usage_text()
                                       : "qeltra-gateway " + std::string(qeltra::VERSION) + "\n");
            return 0;
        }
        if (arg == "--allow-remote" || arg == "--check") {
            (arg == "--check" ? options_.check : options_.allow_remote) = true;
            return std::nullopt;
        }
        if (option.name == "--stats") {
            // The log's file is optional: a next argument that starts with '-' is not one.
            options_.stats = true;
            if (option.value) {
                options_.stats_file = *option.value;
            } else if (i_ + 1 < argc_ && argv_[i_ + 1][0] != '-') {
                options_.stats_file = argv_[++i_];
            }
            return std::nullopt;
        }
        return take_valued(arg, option);
    }

    // An option with a value, given as "--name=value" or as the next argument.
    std::optional<int> take_valued(std::string_view arg, const OptionArgument& option) {
        const std::string_view name = option.name;
        const bool own =
            name == "--ax25" || name == "--listen" || name == "--call" || name == "--config";
        if (!own && !(name.starts_with("--") && is_setting(name.substr(2)))) {
            return usage_error(errors_, "unknown option '" + std::string(arg) + "'");
        }
        const auto taken = option_value(option, argc_, argv_, i_);
        if (!taken) {
            return usage_error(errors_, "missing value for " + std::string(name));
        }
        const std::string value(*taken);
        std::optional<std::string> error;
        if (name == "--ax25") {
            options_.mode = Mode::Ax25;
            options_.call = value;
        } else if (name == "--listen") {
            options_.mode = Mode::Listen;
            options_.listen = value;
        } else if (name == "--call") {
            options_.call = value;
        } else if (name == "--config") {
            error = read_config(value, options_);
        } else {
            bool known = false;
            error = set_value(name.substr(2), value, options_, known);
        }
        return error ? std::optional<int>(usage_error(errors_, *error)) : std::nullopt;
    }

    int argc_;
    char** argv_;
    Options& options_;
    std::string& errors_;
    int i_ = 1;
};

std::optional<int> parse_arguments(int argc, char** argv, Options& options, std::string& errors) {
    if (reads_default_config(argc, argv)) {
        if (const auto error = read_config(std::string(default_config_file()), options)) {
            return usage_error(errors, *error);
        }
    }
    return Arguments(argc, argv, options, errors).read();
}

}  // namespace

std::optional<int> parse_options(int argc, char** argv, Options& options) {
    std::string errors;
    const auto status = parse_arguments(argc, argv, options, errors);
    print_text(errors, true);
    return status;
}

std::optional<std::string> reread_options(int argc, char** argv, Options& options) {
    std::string errors;
    Options fresh;
    if (parse_arguments(argc, argv, fresh, errors)) {
        // The first line, without the program's name it begins with on the command line.
        constexpr std::string_view NAME = "qeltra-gateway: ";
        std::string text = errors;
        text.resize(std::min(text.size(), text.find('\n')));
        if (text.starts_with(NAME)) {
            text.erase(0, NAME.size());
        }
        return text;
    }
    options = fresh;
    return std::nullopt;
}

}  // namespace qeltra::gateway
