#include "session/session_file.h"

#include <cstring>
#include <span>

#include "base/run_error.h"
#include "build_settings.h"

namespace qeltra {

namespace {

// Entry lines per mode: four lines of four words, or two lines of two.
constexpr std::size_t DMS_SLOTS = 16;
constexpr std::size_t DECIMAL_SLOTS = 4;
constexpr Real DMS_LAST_LINE = 4;
constexpr Real DECIMAL_LAST_LINE = 2;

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
        if (!line.empty()) {  // an empty view may have no data at all
            std::memcpy(out, line.data(), line.size());
            out += line.size();
        }
        std::memcpy(out, CRLF.data(), CRLF.size());
        out += CRLF.size();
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

void write_entry_prompt(ReplyWriter& reply, std::string_view which, std::string_view what,
                        std::string_view command_form) {
    reply.write_text("Enter the ");
    reply.write_text(which);
    reply.write_text(" Location's ");
    reply.write_text(what);
    reply.write_line(" as follows");
    reply.write_line(command_form);
}

std::size_t slot_count_of(std::string_view mode) {
    return mode == DECIMAL_MODE ? DECIMAL_SLOTS : DMS_SLOTS;
}

void SessionFile::start_session(Run& run, std::string_view mode) {
    const Invocation& invocation = run.invocation;
    write_session(run, session_lines(invocation.session_key, invocation.caller, mode));

    ReplyWriter& reply = run.reply;
    reply.open_reply(invocation.reply_file_name);
    if (mode == DMS_MODE) {
        write_entry_prompt(reply, "first", LAT_LABEL, "BR 1 Deg Min Sec N/S");
    } else {
        write_entry_prompt(reply, "first", DECIMAL_ENTRY, "BR 1 Latitude Longitude");
        reply.write_line("");
        reply.write_line(BEARING_CREDIT);
        reply.write_line(TITLE_LINE);
    }
    reply.close_reply();
}

LoadedSession SessionFile::load_session(Run& run, Real line_number) {
    const Invocation& invocation = run.invocation;
    LoadedSession loaded{SessionStatus::no_session, {}};
    auto file = run.files.open_read(invocation.session_file_name);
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
    record.mode = read_header_line(*file);
    // The program writes no other mode; a file with one is no session of this program's.
    if (record.mode != DMS_MODE && record.mode != DECIMAL_MODE) {
        return foreign();
    }

    const Real last_line = record.mode == DECIMAL_MODE ? DECIMAL_LAST_LINE : DMS_LAST_LINE;
    if (line_number > last_line) {
        file.reset();
        ReplyWriter& reply = run.reply;
        reply.open_reply(invocation.reply_file_name);
        reply.write_line("Line number out of range, try again or");
        reply.write_line("Enter BR ?                    for HELP");
        reply.close_reply();
        loaded.status = SessionStatus::out_of_range;
        return loaded;
    }

    record.words.resize(slot_count_of(record.mode));
    for (std::string& word : record.words) {
        if (!file->read_line(word)) {
            break;
        }
    }
    loaded.status = SessionStatus::loaded;
    return loaded;
}

void SessionFile::save_session(Run& run, const SessionRecord& record) {
    write_session(run, session_lines(record.session_key, record.caller, record.mode, record.words));
}

void SessionFile::delete_session(Run& run) {
    run.files.remove(run.invocation.session_file_name);
}

}  // namespace qeltra
