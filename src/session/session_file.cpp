// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_file.h"

#include <span>

#include "base/run_error.h"
#include "reply/reply_writer.h"

namespace qeltra {

namespace {

std::string_view without_trailing_blanks(std::string_view word) {
    const auto last = word.find_last_not_of(' ');
    return word.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The lines of a session file, each ended by CR LF, in one string of exactly their size.
std::string session_lines(std::string_view key, std::string_view caller, std::string_view mode,
                          std::span<const std::string> words = {}) {
    std::size_t size = key.size() + caller.size() + mode.size() + 3 * CRLF.size();
    for (const std::string& word : words) {
        size += without_trailing_blanks(word).size() + CRLF.size();
    }
    std::string content(size, '\0');
    char* out = content.data();
    const auto put_line = [&out](std::string_view line) {
        out += line.copy(out, line.size());
        out += CRLF.copy(out, CRLF.size());
    };
    put_line(key);
    put_line(caller);
    put_line(mode);
    for (const std::string& word : words) {
        put_line(without_trailing_blanks(word));
    }
    return content;
}

// A session file always has its three header lines; one cut short is read past its end.
std::string read_header_line(InputFile& file) {
    std::string line;
    if (!file.read_line(line)) {
        throw RunError(INPUT_PAST_END);
    }
    return line;
}

// The new content goes to a temporary file that then replaces the session file in one step, so
// a failure part-way (a full disk) leaves the previous session file whole, never a cut one, and
// a run of the same key at the same moment reads either the old file or the new one.
void write_session(Run& run, const std::string& content) {
    TemporaryFile temporary = run.files.create_temporary(run.invocation.session_file_name);
    try {
        temporary.file->write(content);
        temporary.file->close();
        run.files.rename(temporary.name, run.invocation.session_file_name);
    } catch (const RunError&) {
        temporary.file.reset();
        try {
            run.files.remove(temporary.name);
        } catch (const RunError&) {
            // The failure that counts is the first one; a temporary file left over is harmless.
        }
        throw;
    }
}

}  // namespace

void start_session(Run& run, const EntryMode& mode) {
    const Invocation& invocation = run.invocation;
    write_session(run, session_lines(invocation.session_key, invocation.caller, mode.name));
}

LoadedSession load_session(Run& run, Real line_number) {
    const Invocation& invocation = run.invocation;
    LoadedSession loaded{SessionStatus::no_session, {}};
    auto file = run.files.open_read(invocation.session_file_name, SpecialFile::fails);
    if (file == nullptr) {
        return loaded;
    }
    SessionRecord& record = loaded.record;
    // Each header line is compared as soon as it is read: a foreign key is found even in a
    // file cut after its first line.
    const auto foreign = [&] {
        file.reset();
        run.files.remove(invocation.session_file_name);
        loaded.status = SessionStatus::foreign_session;
        return loaded;
    };
    record.session_key = read_header_line(*file);
    if (record.session_key != invocation.session_key) {
        return foreign();
    }
    record.caller = read_header_line(*file);
    if (record.caller != invocation.caller) {
        return foreign();
    }
    // The program writes no other mode; a file with one is no session of this program's.
    const EntryMode* mode = entry_mode_named(read_header_line(*file));
    if (mode == nullptr) {
        return foreign();
    }
    record.mode = *mode;

    if (line_number > static_cast<Real>(mode->lines)) {
        loaded.status = SessionStatus::out_of_range;
        return loaded;
    }

    record.words.resize(mode->slot_count());
    for (std::string& word : record.words) {
        if (!file->read_line(word)) {
            break;
        }
    }
    loaded.status = SessionStatus::loaded;
    return loaded;
}

void save_session(Run& run, const SessionRecord& record) {
    write_session(run,
                  session_lines(record.session_key, record.caller, record.mode.name, record.words));
}

void delete_session(Run& run) {
    run.files.remove(run.invocation.session_file_name);
}

}  // namespace qeltra
