// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/worksheet.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "build_settings.h"
#include "reply/echoed_word.h"
#include "reply/menu.h"
#include "session/coordinate_entry.h"
#include "session/entry_check.h"

namespace qeltra {

namespace {

// Column labels of the prompts and of the worksheet headings; the blanks line them up.
constexpr std::string_view LAT_LABEL = "Latitude  - degrees  minutes  seconds  N/S";
constexpr std::string_view LON_LABEL = "Longitude - degrees  minutes  seconds  E/W";
constexpr std::string_view DECIMAL_LABEL = "Decimal degree latitude - Decimal degree longitude";
// What the prompts for decimal entries ask for.
constexpr std::string_view DECIMAL_ENTRY = "Decimal degree Latitude & Longitude";

// The texts of one entry line: its worksheet heading, and the prompt that asks for it,
// "Enter the <which> Location's <what> as follows" and then the form of the command to send.
struct EntryLineTexts {
    std::string_view heading;  // before the label; every heading of a mode has one length
    std::string_view label;    // after the heading; every label has one length
    std::string_view which;
    std::string_view what;
    std::string_view command_form;
};

constexpr EntryLineTexts DMS_LINES[] = {
    {"1. First Location's  ", LAT_LABEL, "first", LAT_LABEL, "BR 1 Deg Min Sec N/S"},
    {"2. First Location's  ", LON_LABEL, "first", LON_LABEL, "BR 2 Deg Min Sec E/W"},
    {"3. Second Location's ", LAT_LABEL, "second", LAT_LABEL, "BR 3 Deg Min Sec N/S"},
    {"4. Second Location's ", LON_LABEL, "second", LON_LABEL, "BR 4 Deg Min Sec E/W"},
};
constexpr EntryLineTexts DECIMAL_LINES[] = {
    {"1. First Location's   ", DECIMAL_LABEL, "first", DECIMAL_ENTRY, "BR 1 Latitude Longitude"},
    {"2. Second Location's  ", DECIMAL_LABEL, "second", DECIMAL_ENTRY, "BR 2 Latitude Longitude"},
};
static_assert(std::size(DMS_LINES) == DMS_MODE.lines);
static_assert(std::size(DECIMAL_LINES) == DECIMAL_MODE.lines);

// Blanks before the words of a compact worksheet's line: they start under the text after the
// line's number, "1. ".
constexpr std::size_t COMPACT_INDENT = 3;

std::span<const EntryLineTexts> line_texts(const EntryMode& mode) {
    return mode == DECIMAL_MODE ? std::span<const EntryLineTexts>(DECIMAL_LINES) : DMS_LINES;
}

// A text with each run of blanks made one blank.
std::string single_blanks(std::string_view text) {
    std::string single;
    for (const char c : text) {
        if (c != ' ' || single.empty() || single.back() != ' ') {
            single += c;
        }
    }
    return single;
}

// The blanks that line up the labels with the worksheet's columns make four prompts of mode M
// 81 characters long; a compact reply writes them with single blanks.
void write_entry_prompt(ReplyWriter& reply, const EntryLineTexts& line) {
    reply.write_text("Enter the ");
    reply.write_text(line.which);
    reply.write_text(" Location's ");
    reply.write_text(reply.compact() ? single_blanks(line.what) : std::string(line.what));
    reply.write_line(" as follows");
    reply.write_line(line.command_form);
}

// The number of an entry line, or none for a line number with a fraction.
std::optional<std::size_t> whole_line(Real line_number) {
    const double whole = std::floor(line_number);
    if (whole != line_number) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(whole);
}

// The first slot of an entry line: each whole line starts after the lines before it, and a
// line number with a fraction is taken as a slot number itself.
double first_slot(const EntryMode& mode, Real line_number) {
    if (const auto line = whole_line(line_number)) {
        return static_cast<double>((*line - 1) * mode.words_per_line + 1);
    }
    return line_number;
}

// Stores the line's words; with a fraction in the line number a word's slot is rounded to the
// nearest whole number, halves to the even one, so two words may share a slot (the later one
// stays) and a word whose slot rounds to 0 is dropped.
void store_words(SessionRecord& record, const Invocation& invocation, Real line_number) {
    const double first = first_slot(record.mode, line_number);
    for (std::size_t i = 1; i <= record.mode.words_per_line; ++i) {
        const double slot = std::nearbyint(first + static_cast<double>(i) - 1);
        if (slot >= 1 && slot <= static_cast<double>(record.words.size())) {
            record.words[static_cast<std::size_t>(slot) - 1] = invocation.word(i);
        }
    }
}

bool is_complete(const SessionRecord& record) {
    return std::ranges::none_of(record.words, [](const std::string& word) { return word.empty(); });
}

// A word longer than its column is cut; the blanks that fill a shorter one go only into the
// worksheet text, since a stored word drops its trailing blanks anyway.
void cut_words_to_columns(SessionRecord& record) {
    for (std::string& word : record.words) {
        if (word.size() > record.mode.word_width) {
            word.resize(record.mode.word_width);
        }
    }
}

// The prompt after a line entry, chosen by the line just entered: the one for the next line,
// none after the last line or a line number with a fraction.
const EntryLineTexts* next_line_prompt(const EntryMode& mode, Real line_number) {
    const auto line = whole_line(line_number);
    if (!line || *line >= mode.lines) {
        return nullptr;
    }
    return &line_texts(mode)[*line];
}

void write_confirmation_request(ReplyWriter& reply, const EntryMode& mode) {
    reply.write_line("If all entries are correct enter:");
    reply.write_line("BR Y");
    reply.write_line("To edit any line re-enter it's number as # below with correct data");
    reply.write_line(mode == DECIMAL_MODE ? "BR # Latitude Longitude" : "BR # Deg Min Sec N/S-E/W");
}

void write_out_of_range_reply(Run& run) {
    ReplyWriter& reply = start_reply(run);
    reply.write_line("Line number out of range, try again or");
    reply.write_line("Enter BR ?                    for HELP");
}

// With entry checks: a whole line whose words cannot be a position is refused, and the session
// file keeps what it held. A line number with a fraction is no line of its own and is not checked.
// enter_line calls it when the settings turn entry checks on.
bool refuse_line_entry(Run& run, const EntryMode& mode, Real line_number) {
    const auto line = whole_line(line_number);
    if (!line) {
        return false;
    }
    const auto fault = entry_line_fault(mode, *line, run.invocation.arg_words);
    if (!fault) {
        return false;
    }
    ReplyWriter& reply = start_reply(run);
    reply.write_line("Line " + std::to_string(*line) + " not entered: " + std::string(*fault));
    reply.write_line("Enter it again as follows");
    reply.write_line(line_texts(mode)[*line - 1].command_form);
    return true;
}

// The lines of a session with an empty slot, which BR Y with entry checks asks for.
std::vector<std::size_t> lines_with_empty_slots(const SessionRecord& record) {
    const EntryMode& mode = record.mode;
    std::vector<std::size_t> empty_lines;
    for (std::size_t line = 1; line <= mode.lines; ++line) {
        const auto words = std::span<const std::string>(record.words)
                               .subspan((line - 1) * mode.words_per_line, mode.words_per_line);
        if (std::ranges::any_of(words, [](const std::string& word) { return word.empty(); })) {
            empty_lines.push_back(line);
        }
    }
    return empty_lines;
}

}  // namespace

void start_entries(Run& run, const EntryMode& mode) {
    start_session(run, mode);
    ReplyWriter& reply = start_reply(run);
    write_entry_prompt(reply, line_texts(mode)[0]);
    if (mode == DECIMAL_MODE) {
        reply.write_line("");
        reply.write_line(BEARING_CREDIT);
        reply.write_line(TITLE_LINE);
    }
}

void enter_line(Run& run, Real line_number) {
    LoadedSession loaded = load_session(run, line_number);
    if (loaded.status == SessionStatus::out_of_range) {
        write_out_of_range_reply(run);
        return;
    }
    if (loaded.status != SessionStatus::loaded) {
        write_menu(start_reply(run), menu_verbs(run.settings));
        return;
    }
    SessionRecord& record = loaded.record;
    if (run.settings.entry_checks) {
        if (refuse_line_entry(run, record.mode, line_number)) {
            return;
        }
    }
    store_words(record, run.invocation, line_number);

    // While the worksheet is incomplete its words are stored as it shows them, a word longer
    // than its column cut; the entry that completes it stores every word whole, and BR Y
    // decodes the words as stored (WorksheetEntry.LongWordIsStoredCutUntilComplete).
    const bool complete = is_complete(record);
    if (!complete) {
        cut_words_to_columns(record);
    }
    save_session(run, record);

    ReplyWriter& reply = start_reply(run);
    reply.write_text(shown_worksheet_text(record, run.settings.compact_replies));
    reply.end_line();
    reply.write_line("");
    if (complete) {
        write_confirmation_request(reply, record.mode);
    } else if (const EntryLineTexts* prompt = next_line_prompt(record.mode, line_number)) {
        write_entry_prompt(reply, *prompt);
    }
}

FinishedEntries finish_entries(Run& run) {
    const LoadedSession loaded = load_session(run, 0);
    if (loaded.status != SessionStatus::loaded) {
        return {};
    }
    const SessionRecord& record = loaded.record;
    FinishedEntries entries{FinishedEntries::Outcome::lines_empty, record.mode, {}, {}, {}};
    if (run.settings.entry_checks) {
        entries.empty_lines = lines_with_empty_slots(record);
        if (!entries.empty_lines.empty()) {
            return entries;
        }
    }
    delete_session(run);
    entries.outcome = FinishedEntries::Outcome::finished;
    entries.worksheet_text = shown_worksheet_text(record, run.settings.compact_replies);
    entries.positions = record.mode == DECIMAL_MODE ? decode_decimal_entries(record.words)
                                                    : decode_dms_entries(record.words);
    return entries;
}

std::string compact_worksheet_text(const SessionRecord& record) {
    const EntryMode& mode = record.mode;
    const std::span<const EntryLineTexts> lines = line_texts(mode);
    const auto words = std::span<const std::string>(record.words);
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto line_words = words.subspan(k * mode.words_per_line, mode.words_per_line);
        if (std::ranges::all_of(line_words, [](const std::string& word) { return word.empty(); })) {
            continue;
        }
        if (!text.empty()) {
            text += CRLF;
        }
        text += lines[k].heading;
        text += lines[k].label;
        text += CRLF;
        text.append(COMPACT_INDENT, ' ');
        std::string row;
        for (const std::string& word : line_words) {
            // In the user's characters, plain ASCII, each cut to its column.
            const std::string shown = plain_characters(word).substr(0, mode.word_width);
            row += shown;
            row.append(mode.word_width - shown.size(), ' ');
        }
        text += std::string_view(row).substr(0, row.find_last_not_of(' ') + 1);
        text += CRLF;
    }
    return text;
}

std::string shown_worksheet_text(const SessionRecord& record, bool compact) {
    return compact ? compact_worksheet_text(record) : worksheet_text(record);
}

std::string_view entry_line_form(const EntryMode& mode, std::size_t line) {
    return line_texts(mode)[line - 1].command_form;
}

std::string worksheet_text(const SessionRecord& record) {
    const EntryMode& mode = record.mode;
    const std::span<const EntryLineTexts> lines = line_texts(mode);
    const std::size_t width = mode.word_width;
    const std::size_t block = lines[0].heading.size() + lines[0].label.size() + 2 * CRLF.size() +
                              mode.indent + mode.words_per_line * width;
    // The text starts as blanks: the indent and the fill after each word are then in place.
    std::string text(lines.size() * block + (lines.size() - 1) * CRLF.size(), ' ');
    char* out = text.data();
    const auto put = [&out](std::string_view piece) { out += piece.copy(out, piece.size()); };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            put(CRLF);
        }
        put(lines[k].heading);
        put(lines[k].label);
        put(CRLF);
        out += mode.indent;
        for (std::size_t i = 0; i < mode.words_per_line; ++i) {
            const std::string_view word =
                std::string_view(record.words.at(k * mode.words_per_line + i)).substr(0, width);
            put(word);
            out += width - word.size();
        }
        put(CRLF);
    }
    return text;
}

}  // namespace qeltra
