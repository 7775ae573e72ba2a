// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/country_answer.h"

#include <optional>
#include <string_view>

#include "answers/bearing_answer.h"
#include "answers/locator_answers.h"
#include "base/letter_case.h"
#include "country/call_sign.h"
#include "country/country_file_reading.h"
#include "geodesy/grid_locator.h"
#include "geodesy/precise_great_circle.h"
#include "reply/menu.h"

namespace qeltra {

namespace {

constexpr std::string_view COUNTRY_INSTRUCTIONS[] = {
    "Bearing and distance to the country of a call sign or prefix",
    "The country's reference point in the sysop's country file is used.",
    "",
    "Enter the call sign and a locator as follows",
    "",
    "BR P Callsign Locator"};

std::string two_digits(int zone) {
    return (zone < 10 ? "0" : "") + std::to_string(zone);
}

std::string call_sign_refusal_line(const std::string& word, const CallSignFault& fault) {
    if (fault.kind == CallSignFault::Kind::length) {
        return "Sorry, " + word + " has " + std::to_string(word.size()) +
               " characters; a call sign has 1 to " + std::to_string(MAX_CALL_SIGN);
    }
    const std::size_t i = fault.position - 1;
    const bool slash_there = i > 0 && i + 1 < word.size() && word[i - 1] != '/';
    return "Sorry, " + word + " has " + word[i] + " at character " +
           std::to_string(fault.position) + "; a call sign has A to Z, 0 to 9" +
           (slash_there ? " or / there" : " there");
}

std::string country_file_refusal_line(const std::string& path, const CountryFileText& file) {
    std::string lead = "Sorry, the country file " + path;
    switch (file.kind) {
        case CountryFileText::Kind::missing:
            return lead + " is not there; the sysop sets country-file";
        case CountryFileText::Kind::unreadable:
            return lead + " cannot be read; the sysop sets country-file";
        case CountryFileText::Kind::too_large:
            return lead + " is over " + std::to_string(MAX_COUNTRY_FILE) +
                   " bytes; the sysop sets country-file";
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
    if (const std::optional<CallSignFault> fault = call_sign_fault(call)) {
        reply.write_line(call_sign_refusal_line(call, *fault));
        return;
    }
    if (const std::optional<LocatorFault> fault = locator_fault(from)) {
        reply.write_line(locator_refusal_line(from, *fault));
        return;
    }
    const CountryFileText file = read_country_file(files, country_file);
    if (file.kind != CountryFileText::Kind::read) {
        reply.write_line(country_file_refusal_line(country_file, file));
        return;
    }
    const CountryFinding finding = find_country(file.text, read_call_sign(call));
    if (finding.kind == CountryFinding::Kind::malformed) {
        reply.write_line("Sorry, the country file " + country_file + " is wrong at line " +
                         std::to_string(finding.line) + "; the sysop gets a fresh one");
        return;
    }
    write_country_answer(reply, call, from, finding);
}

}  // namespace

void answer_call_to_country(Run& run) {
    const Invocation& invocation = run.invocation;
    const std::optional<std::string>& home = run.settings.home;
    ReplyWriter& reply = start_reply(run);
    if (invocation.word(1).empty()) {
        for (const std::string_view line : COUNTRY_INSTRUCTIONS) {
            reply.write_line(line);
        }
        if (home) {
            reply.write_line("BR P Callsign          from the home locator " + *home);
        }
        return;
    }
    if (!invocation.word(2).empty()) {
        write_call_to_country(reply, invocation.word(1), invocation.word(2),
                              run.settings.country_file, run.files);
    } else if (home) {
        write_call_to_country(reply, invocation.word(1), *home, run.settings.country_file,
                              run.files);
    } else {
        reply.write_line("Sorry, no home locator is set here: enter BR P Callsign Locator");
    }
    write_trailer(reply, menu_verbs(run.settings));
}

void write_country_answer(ReplyWriter& reply, std::string_view call, const std::string& from,
                          const CountryFinding& finding) {
    switch (finding.kind) {
        case CountryFinding::Kind::maritime:
            reply.write_line(std::string(call) + " is maritime mobile: at sea, in no country");
            return;
        case CountryFinding::Kind::aeronautical:
            reply.write_line(std::string(call) +
                             " is aeronautical mobile: in the air, in no country");
            return;
        case CountryFinding::Kind::none:
        case CountryFinding::Kind::malformed:
            reply.write_line("Sorry, " + std::string(call) +
                             " begins with no prefix of the country file");
            return;
        case CountryFinding::Kind::found:
            break;
    }
    const Country& country = finding.country;
    reply.write_line(std::string(call) + ": " + country.name + " (" + country.prefix + "), " +
                     country.continent + ", CQ " + two_digits(country.cq_zone) + ", ITU " +
                     two_digits(country.itu_zone));
    reply.write_line("From " + from + " to the country's reference point:");
    const CellCentre home = cell_centre(from);
    // A cell's centre is never a pole, so the way there always has an azimuth, or is too close
    // or antipodal; the way back has none from a reference point at a pole.
    const BearingAnswer there = precise_path_answer({home.lat, home.lon, country.lat, country.lon});
    write_path_answer(reply, there);
    if (there.kind == BearingAnswer::Kind::paths) {
        reply.write_text("And back:");
        const Positions back(store_real(country.lat), store_real(country.lon), store_real(home.lat),
                             store_real(home.lon));
        if (starts_at_pole(back)) {
            reply.write_line(" none: the reference point is a pole");
        } else {
            reply.next_zone();
            reply.write_real(
                precise_path_answer({country.lat, country.lon, home.lat, home.lon}).short_az);
            reply.write_line("Deg. E of N");
        }
    }
    reply.write_line("Not the station's: BR G with its locator");
}

}  // namespace qeltra
