#include "session/worksheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "geodesy/coordinate_entry.h"
#include "geodesy/great_circle.h"
#include "reply/fixed_replies.h"

namespace qeltra {

namespace {

// Column width of a word on the worksheet, and the blanks before a line's words.
constexpr std::size_t DMS_WORD_WIDTH = 8;
constexpr std::size_t DECIMAL_WORD_WIDTH = 25;
constexpr std::size_t DMS_INDENT = 37;
constexpr std::size_t DECIMAL_INDENT = 30;

constexpr std::string_view DMS_HEADINGS[] = {"1. First Location's  ", "2. First Location's  ",
                                             "3. Second Location's ", "4. Second Location's "};
constexpr std::string_view DECIMAL_HEADINGS[] = {"1. First Location's   ",
                                                 "2. Second Location's  "};

struct Prompt {
    std::string_view which;
    std::string_view what;
    std::string_view command_form;
};

// The prompt after a line entry, chosen by the line just entered; none after the last line or
// a line number with a fraction.
std::optional<Prompt> next_line_prompt(std::string_view mode, Real line_number) {
    if (mode == DECIMAL_MODE) {
        if (line_number == 1) {
            return Prompt{"second", DECIMAL_ENTRY, "BR 2 Latitude Longitude"};
        }
        return std::nullopt;
    }
    if (line_number == 1) {
        return Prompt{"first", LON_LABEL, "BR 2 Deg Min Sec E/W"};
    }
    if (line_number == 2) {
        return Prompt{"second", LAT_LABEL, "BR 3 Deg Min Sec N/S"};
    }
    if (line_number == 3) {
        return Prompt{"second", LON_LABEL, "BR 4 Deg Min Sec E/W"};
    }
    return std::nullopt;
}

// The first slot of an entry line: lines 2 to 4 start after the lines before them.
double first_slot(std::string_view mode, Real line_number) {
    if (mode == DECIMAL_MODE) {
        return line_number == 2 ? 3 : line_number;
    }
    if (line_number == 2) {
        return 5;
    }
    if (line_number == 3) {
        return 9;
    }
    if (line_number == 4) {
        return 13;
    }
    return line_number;
}

// Stores the line's words; with a fraction in the line number a word's slot is rounded to the
// nearest whole number, halves to the even one, so two words may share a slot (the later one
// stays) and a word whose slot rounds to 0 is dropped.
void store_words(SessionRecord& record, const Invocation& invocation, Real line_number) {
    const double first = first_slot(record.mode, line_number);
    const std::size_t count = record.mode == DECIMAL_MODE ? 2 : 4;
    for (std::size_t i = 1; i <= count; ++i) {
        const double slot = std::nearbyint(first + static_cast<double>(i) - 1);
        if (slot >= 1 && slot <= static_cast<double>(record.slot_count())) {
            record.words[static_cast<std::size_t>(slot) - 1] = invocation.word(i);
        }
    }
}

bool is_complete(const SessionRecord& record) {
    return std::ranges::none_of(record.words, [](const std::string& word) { return word.empty(); });
}

void write_confirmation_request(ReplyWriter& reply, std::string_view mode) {
    reply.write_line("If all entries are correct enter:");
    reply.write_line("BR Y");
    reply.write_line("To edit any line re-enter it's number as # below with correct data");
    reply.write_line(mode == DECIMAL_MODE ? "BR # Latitude Longitude" : "BR # Deg Min Sec N/S-E/W");
}

}  // namespace

void Worksheet::enter_line(Run& run, Real line_number) {
    LoadedSession loaded = SessionFile::load_session(run, line_number);
    if (loaded.status == SessionStatus::out_of_range) {
        return;
    }
    if (loaded.status != SessionStatus::loaded) {
        write_menu_reply(run.reply, run.invocation.reply_file_name);
        return;
    }
    SessionRecord& record = loaded.record;
    store_words(record, run.invocation, line_number);

    // An incomplete worksheet is built before the rewrite, so the words are stored in their
    // worksheet form: a word longer than its column is stored cut.
    const bool complete = is_complete(record);
    std::string text;
    if (!complete) {
        text = build_worksheet_text(record);
    }
    SessionFile::save_session(run, record);
    if (complete) {
        text = build_worksheet_text(record);
    }

    ReplyWriter& reply = run.reply;
    reply.open_reply(run.invocation.reply_file_name);
    reply.write_text(text);
    reply.end_line();
    reply.write_line("");
    if (complete) {
        write_confirmation_request(reply, record.mode);
    } else if (const auto prompt = next_line_prompt(record.mode, line_number)) {
        write_entry_prompt(reply, prompt->which, prompt->what, prompt->command_form);
    }
    reply.close_reply();
}

void Worksheet::confirm_entries(Run& run) {
    LoadedSession loaded = SessionFile::load_session(run, 0);
    if (loaded.status != SessionStatus::loaded) {
        write_menu_reply(run.reply, run.invocation.reply_file_name);
        return;
    }
    SessionFile::delete_session(run);
    SessionRecord& record = loaded.record;
    // The words are decoded as stored, before the worksheet puts them into its columns.
    const Positions positions = record.mode == DECIMAL_MODE
                                    ? CoordinateEntry::decode_decimal_entries(record.words)
                                    : CoordinateEntry::decode_dms_entries(record.words);
    const std::string text = build_worksheet_text(record);
    GreatCircle::write_bearing_answer(run.reply, run.invocation.reply_file_name, text,
                                      positions.lat1, positions.lon1, positions.lat2,
                                      positions.lon2);
}

std::string Worksheet::build_worksheet_text(SessionRecord& record) {
    const bool decimal = record.mode == DECIMAL_MODE;
    const std::size_t width = decimal ? DECIMAL_WORD_WIDTH : DMS_WORD_WIDTH;
    // A word longer than its column is cut; the blanks that fill a shorter one go only into the
    // text, since a stored word drops its trailing blanks anyway.
    for (std::string& word : record.words) {
        if (word.size() > width) {
            word.resize(width);
        }
    }
    const std::size_t per_line = decimal ? 2 : 4;
    const std::size_t lines = record.slot_count() / per_line;
    const std::size_t indent = decimal ? DECIMAL_INDENT : DMS_INDENT;
    const std::string_view label = decimal ? DECIMAL_LABEL : LAT_LABEL;  // all labels: one length
    const std::size_t heading = (decimal ? DECIMAL_HEADINGS[0] : DMS_HEADINGS[0]).size();
    const std::size_t block = heading + label.size() + 2 * CRLF.size() + indent + per_line * width;
    // The text starts as blanks: the indent and the fill after each word are then in place.
    std::string text(lines * block + (lines - 1) * CRLF.size(), ' ');
    char* out = text.data();
    const auto put = [&out](std::string_view piece) {
        if (!piece.empty()) {  // an empty view may have no data at all
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
    };
    for (std::size_t k = 0; k < lines; ++k) {
        if (k > 0) {
            put(CRLF);
        }
        if (decimal) {
            put(DECIMAL_HEADINGS[k]);
            put(DECIMAL_LABEL);
        } else {
            put(DMS_HEADINGS[k]);
            put(k % 2 == 0 ? LAT_LABEL : LON_LABEL);
        }
        put(CRLF);
        out += indent;
        for (std::size_t i = 0; i < per_line; ++i) {
            const std::string& word = record.words[k * per_line + i];
            put(word);
            out += width - word.size();
        }
        put(CRLF);
    }
    return text;
}

}  // namespace qeltra
