// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/country_answer.h"

#include <optional>
#include <string_view>

#include "answers/bearing_answer.h"
#include "answers/instructions.h"
#include "answers/locator_answers.h"
#include "country/call_sign.h"
#include "country/country_file_reading.h"
#include "country/country_lookup.h"
#include "geodesy/grid_locator.h"
#include "geodesy/precise_great_circle.h"
#include "reply/echoed_word.h"
#include "reply/folded_line.h"
#include "reply/menu.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

std::string two_digits(int zone) {
    return (zone < 10 ? "0" : "") + std::to_string(zone);
}

// "Sorry, K1ABCDEFGHIJKLMNOP has 17 characters; a call sign has 1 to 16", or "Sorry, K1-ABC has
// - at character 3; a call sign has A to Z, 0 to 9 or / there".
constexpr std::string_view SORRY = "Sorry, ";
constexpr std::string_view HAS = " has ";
constexpr std::string_view CALL_SIGN_LENGTHS = " characters; a call sign has 1 to ";
constexpr std::string_view AT_CHARACTER = " at character ";
constexpr std::string_view CALL_SIGN_CHARACTERS = "; a call sign has A to Z, 0 to 9";
constexpr std::string_view OR_SLASH_THERE = " or / there";
constexpr std::string_view THERE = " there";

// `word` in its plain characters (reply/echoed_word.h), so that the length and the position count
// the user's characters.
std::string call_sign_refusal_line(const std::string& word, const CallSignFault& fault) {
    const std::string lead = std::string(SORRY) + echoed_word(word) + std::string(HAS);
    if (fault.kind == CallSignFault::Kind::length) {
        return lead + std::to_string(word.size()) + std::string(CALL_SIGN_LENGTHS) +
               std::to_string(MAX_CALL_SIGN);
    }
    const std::size_t i = fault.position - 1;
    const bool slash_there = i > 0 && i + 1 < word.size() && word[i - 1] != '/';
    return lead + word[i] + std::string(AT_CHARACTER) + std::to_string(fault.position) +
           std::string(CALL_SIGN_CHARACTERS) + std::string(slash_there ? OR_SLASH_THERE : THERE);
}

// "Sorry, the country file /usr/share/hamradio-files/cty.dat is not there; the sysop sets
// country-file", or "... is wrong at line 12; the sysop gets a fresh one".
constexpr std::string_view THE_COUNTRY_FILE = "Sorry, the country file ";
constexpr std::string_view FILE_MISSING = " is not there";
constexpr std::string_view FILE_UNREADABLE = " cannot be read";
constexpr std::string_view FILE_OVER = " is over ";
constexpr std::string_view FILE_BYTES = " bytes";
constexpr std::string_view SYSOP_SETS_IT = "; the sysop sets country-file";
constexpr std::string_view FILE_WRONG_AT = " is wrong at line ";
constexpr std::string_view SYSOP_GETS_ANOTHER = "; the sysop gets a fresh one";

std::string country_file_refusal_line(const std::string& path, CountryFileText::Kind file) {
    std::string lead = std::string(THE_COUNTRY_FILE) + path;
    switch (file) {
        case CountryFileText::Kind::missing:
            return lead + std::string(FILE_MISSING) + std::string(SYSOP_SETS_IT);
        case CountryFileText::Kind::unreadable:
            return lead + std::string(FILE_UNREADABLE) + std::string(SYSOP_SETS_IT);
        case CountryFileText::Kind::too_large:
            return lead + std::string(FILE_OVER) + std::to_string(MAX_COUNTRY_FILE) +
                   std::string(FILE_BYTES) + std::string(SYSOP_SETS_IT);
        case CountryFileText::Kind::read:
            break;
    }
    return lead;
}

// The call's country from the file, or the one line that refuses: a call sign that is none,
// a file that cannot be used.
void write_call_to_country(ReplyWriter& reply, std::string call, std::string from,
                           const std::string& country_file, FileSystem& files) {
    upper_case_letters(call);
    upper_case_letters(from);
    // In its plain characters a word is a call sign exactly when it is one as typed.
    const std::string plain_call = plain_characters(call);
    if (const std::optional<CallSignFault> fault = call_sign_fault(plain_call)) {
        write_folded_line(reply, call_sign_refusal_line(plain_call, *fault));
        return;
    }
    if (const std::optional<std::string> refusal = locator_refusal(from)) {
        write_folded_line(reply, *refusal);
        return;
    }
    const CountryLookup lookup = look_up_country(files, country_file, read_call_sign(call));
    if (lookup.file != CountryFileText::Kind::read) {
        write_folded_line(reply, country_file_refusal_line(country_file, lookup.file));
        return;
    }
    const CountryFinding& finding = lookup.finding;
    if (finding.kind == CountryFinding::Kind::malformed) {
        write_folded_line(reply, std::string(THE_COUNTRY_FILE) + country_file +
                                     std::string(FILE_WRONG_AT) + std::to_string(finding.line) +
                                     std::string(SYSOP_GETS_ANOTHER));
        return;
    }
    write_country_answer(reply, call, from, finding);
}

constexpr std::string_view COUNTRY_INSTRUCTIONS[] = {
    "Bearing and distance to the country of a call sign or prefix",
    "The country's reference point in the sysop's country file is used.",
    "",
    "Enter the call sign and a locator as follows",
    "",
    "BR P Callsign Locator"};
// The form that starts from the home locator.
constexpr std::string_view COUNTRY_HOME_FORM = "BR P Callsign";
constexpr std::string_view TOO_MANY_WORDS = "Sorry, too many words: BR P Callsign Locator at most";
constexpr std::string_view NO_HOME_REFUSAL =
    "Sorry, no home locator is set here: enter BR P Callsign Locator";

// After the call: "K1ABC/MM is maritime mobile: at sea, in no country"; after "Sorry, " and
// the call: "Sorry, QQ1ABC begins with no prefix of the country file".
constexpr std::string_view MARITIME = " is maritime mobile: at sea, in no country";
constexpr std::string_view AERONAUTICAL = " is aeronautical mobile: in the air, in no country";
constexpr std::string_view NO_PREFIX = " begins with no prefix of the country file";
// The country's line: "K1ABC: United States (K), NA, CQ 05, ITU 08".
constexpr std::string_view CQ_ZONE = ", CQ ";
constexpr std::string_view ITU_ZONE = ", ITU ";
// "From JO65FR to its reference point:", then the paths, then the bearing back.
constexpr std::string_view FROM = "From ";
constexpr std::string_view TO_REFERENCE_POINT = " to its reference point:";
constexpr std::string_view AND_BACK = "And back:";
constexpr std::string_view NONE_FROM_A_POLE = " none: the reference point is a pole";
constexpr std::string_view NOT_THE_STATION = "Not the station's: BR G with its locator";

}  // namespace

void answer_call_to_country(Run& run) {
    const Invocation& invocation = run.invocation;
    const std::optional<std::string>& home = run.settings.home;
    ReplyWriter& reply = start_reply(run);
    if (invocation.word(1).empty()) {
        write_instructions(reply, COUNTRY_INSTRUCTIONS, COUNTRY_HOME_FORM, home);
        return;
    }
    if (!invocation.word(3).empty()) {
        reply.write_line(TOO_MANY_WORDS);
    } else if (!invocation.word(2).empty()) {
        write_call_to_country(reply, invocation.word(1), invocation.word(2),
                              run.settings.country_file, run.files);
    } else if (home) {
        write_call_to_country(reply, invocation.word(1), *home, run.settings.country_file,
                              run.files);
    } else {
        reply.write_line(NO_HOME_REFUSAL);
    }
    write_trailer(reply, menu_verbs(run.settings));
}

void write_country_answer(ReplyWriter& reply, std::string_view call, const std::string& from,
                          const CountryFinding& finding) {
    switch (finding.kind) {
        case CountryFinding::Kind::maritime:
            reply.write_line(std::string(call) + std::string(MARITIME));
            return;
        case CountryFinding::Kind::aeronautical:
            reply.write_line(std::string(call) + std::string(AERONAUTICAL));
            return;
        case CountryFinding::Kind::none:
        case CountryFinding::Kind::malformed:
            reply.write_line(std::string(SORRY) + std::string(call) + std::string(NO_PREFIX));
            return;
        case CountryFinding::Kind::found:
            break;
    }
    const Country& country = finding.country;
    reply.write_line(std::string(call) + ": " + country.name + " (" + country.prefix + "), " +
                     country.continent + std::string(CQ_ZONE) + two_digits(country.cq_zone) +
                     std::string(ITU_ZONE) + two_digits(country.itu_zone));
    reply.write_line(std::string(FROM) + from + std::string(TO_REFERENCE_POINT));
    const CellCentre home = cell_centre(from);
    // A cell's centre is never a pole, so the way there always has an azimuth, or is too close
    // or antipodal; the way back has none from a reference point at a pole.
    const BearingAnswer there = precise_path_answer({home.lat, home.lon, country.lat, country.lon});
    write_path_answer(reply, there);
    if (there.kind == BearingAnswer::Kind::paths) {
        reply.write_text(AND_BACK);
        const Positions back(store_real(country.lat), store_real(country.lon), store_real(home.lat),
                             store_real(home.lon));
        if (starts_at_pole(back)) {
            reply.write_line(NONE_FROM_A_POLE);
        } else {
            write_azimuth(
                reply,
                precise_path_answer({country.lat, country.lon, home.lat, home.lon}).short_az);
        }
    }
    reply.write_line(NOT_THE_STATION);
}

}  // namespace qeltra
