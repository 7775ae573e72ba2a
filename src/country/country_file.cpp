// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/characters.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// Reads the text of a country file in one pass and hands what it finds to a CountryFileSink,
// keeping no table of its own. A country is eight fields, each closed by ":", then aliases
// separated by "," and closed by ";". The sink gets the country first, then its label, then its
// aliases, each alias with the country's data as changed by its own marks. The first thing out of
// form stops the scan, but calls already made to the sink stand, so what it gathered is a whole
// file's only when well_formed is true.
constexpr std::array<std::string_view, 7> CONTINENTS = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

// Lower-case letters are not among these, so one inside an alias ends the key and the scan then
// fails; only a country's label may have them.
bool is_call_character(char c) {
    return is_upper_letter_or_digit(c) || c == '/';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank_or_carriage_return(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank_or_carriage_return(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number as the file writes them, "-12.43": exact to the digits given, as the
// quotient of two integers that a double holds exactly.
std::optional<double> decimal_of(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    // Leading zeros count towards the limit, and a 13th digit makes the number invalid. Up to here
    // whole and scale stay at or below 10^12, which a double holds exactly, so only the division
    // rounds: "-12.43" is 1243 / 100, then negated.
    constexpr std::size_t MOST_DIGITS = 12;
    double whole = 0;
    double scale = 1;
    std::size_t digits = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c) && digits < MOST_DIGITS) {
            whole = whole * 10 + (c - '0');
            scale = point ? scale * 10 : scale;
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Catches "", "-" and "."; "5." and ".5" both pass.
    if (digits == 0) {
        return std::nullopt;
    }
    const double value = whole / scale;
    return negative ? -value : value;
}

std::optional<int> zone_of(std::string_view text, int most) {
    // At most two characters, so "05" is 5, while "005" and "+5" are refused.
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    int zone = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        zone = zone * 10 + (c - '0');
    }
    if (zone < 1 || zone > most) {
        return std::nullopt;
    }
    return zone;
}

bool is_continent(std::string_view text) {
    return std::ranges::find(CONTINENTS, text) != CONTINENTS.end();
}

// A byte-order mark: an editor's, which the file's form does not have.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The methods share the position at_, and each leaves it just past what it has read. Line ends are
// crossed only in skip_blanks; field and enclosed stop at one and fail. That keeps line_ right, so
// after a failure it names the line where the scan stopped.
class CountryScanner {
  public:
    CountryScanner(std::string_view text, CountryFileSink& sink) : text_(text), sink_(sink) {
        if (text_.starts_with(BYTE_ORDER_MARK)) {
            // Moving line_start_ as well keeps the mark from counting towards the first line's
            // length.
            at_ = line_start_ = BYTE_ORDER_MARK.size();
        }
    }

    // False at the first thing out of form; line() then names its line.
    bool scan() {
        // Stays false for a text that is empty or all blanks, which therefore is not well formed.
        bool any = false;
        for (;;) {
            if (!skip_blanks()) {
                return false;
            }
            if (at_ == text_.size()) {
                return any;
            }
            if (!read_country()) {
                return false;
            }
            any = true;
        }
    }

    [[nodiscard]] std::size_t line() const { return line_; }

  private:
    // Skips blanks and line ends, counting the lines and holding each to its bound.
    bool skip_blanks() {
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '\n') {
                // Tested before line_ goes up, so a line that is too long is reported under its
                // own number.
                if (!line_within_bound()) {
                    return false;
                }
                ++line_;
                line_start_ = at_ + 1;
            } else if (!is_blank(c)) {
                return true;
            }
        }
        // The last line may have no line end, so its length is checked here. True can also mean
        // the end of the text: callers must compare at_ with the size before reading a character.
        return line_within_bound();
    }

    [[nodiscard]] bool line_within_bound() const { return at_ - line_start_ <= MAX_COUNTRY_LINE; }

    // The text up to the next ":" on this line, and past it; a "," only in a name
    // ("Juan de Nova, Europa").
    std::optional<std::string_view> field(bool name) {
        const std::size_t start = at_;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == ':') {
                // at_++ gives the position of the ":" for the length and then steps past it, so
                // the colon is not in the field.
                return trimmed(text_.substr(start, at_++ - start));
            }
            // Failing at a line end holds all eight fields of a country to one line.
            if (c == '\n' || c == '\0' || c == ';' || (c == ',' && !name)) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    bool read_country() {
        std::array<std::string_view, 8> fields;
        for (std::string_view& text : fields) {
            // True for the first field only, the name, which may contain a comma.
            const std::optional<std::string_view> read = field(&text == fields.data());
            if (!read) {
                return false;
            }
            text = *read;
        }
        PlaceText country;
        country.name = fields[0];
        const std::optional<int> cq = zone_of(fields[1], MAX_CQ_ZONE);
        const std::optional<int> itu = zone_of(fields[2], MAX_ITU_ZONE);
        const std::optional<double> lat = decimal_of(fields[4]);
        const std::optional<double> lon = decimal_of(fields[5]);
        country.continent = fields[3];
        // A leading "*" marks a country to leave out and is not part of its prefix: "*AB" gives
        // the prefix "AB".
        const bool wae_only = !fields[7].empty() && fields[7].front() == '*';
        country.prefix = wae_only ? fields[7].substr(1) : fields[7];
        // The tests of each optional stand before its use, so an absent number is never read. The
        // seventh field must be a number, but its value is not kept.
        if (country.name.empty() || !cq || !itu || !is_continent(country.continent) || !lat ||
            *lat < -90 || *lat > 90 || !lon || *lon < -180 || *lon > 180 ||
            !decimal_of(fields[6]) || country.prefix.empty()) {
            return false;
        }
        // Keys are matched in upper case, while country.prefix keeps the file's spelling: "AB/c"
        // is sent as the key "AB/C". The label lives only until this method returns, so a sink
        // must copy a key it wants to keep.
        std::string label(country.prefix);
        for (char& c : label) {
            if (!is_call_character(c) && !is_lower_letter(c)) {
                return false;
            }
            c = upper_case_of(c);
        }
        country.cq_zone = *cq;
        country.itu_zone = *itu;
        country.lat = *lat;
        // The sign is turned round: a longitude of 75.5 in the file is stored as -75.5. Aliases
        // with their own position do the same, and the two must stay alike.
        country.lon = -*lon;
        sink_.country(country, wae_only);
        if (!wae_only) {
            sink_.key(label, KeyKind::label, country);
        }
        return read_aliases(country, wae_only);
    }

    bool read_aliases(const PlaceText& country, bool left_out) {
        for (;;) {
            // The text may not end before the ";" of a country, so a file cut inside an alias list
            // fails.
            if (!skip_blanks() || at_ == text_.size()) {
                return false;
            }
            const bool exact = text_[at_] == '=';
            at_ += exact ? 1 : 0;
            const std::size_t start = at_;
            while (at_ < text_.size() && is_call_character(text_[at_])) {
                ++at_;
            }
            const std::string_view key = text_.substr(start, at_ - start);
            // A fresh copy for each alias keeps one alias's differences from reaching the next.
            PlaceText alias = country;
            // The order matters, as each step moves at_: the differences must follow the key
            // directly, and blanks are allowed only after them. An empty key fails, so ",," and
            // ",;" are out of form.
            if (key.empty() || !read_differences(alias) || !skip_blanks() || at_ == text_.size() ||
                (text_[at_] != ',' && text_[at_] != ';')) {
                return false;
            }
            // The aliases of a left-out country are still read and checked, but not sent.
            if (!left_out) {
                sink_.key(key, exact ? KeyKind::exact : KeyKind::prefix, alias);
            }
            // Steps past either separator; after ";" the scan looks for the next country.
            if (text_[at_++] == ';') {
                return true;
            }
        }
    }

    // The text from here to `close`, on this line, and past it.
    std::optional<std::string_view> enclosed(char close) {
        // Expects at_ on the opening mark and steps over it. What is returned may be empty; the
        // callers' own checks refuse that.
        const std::size_t start = ++at_;
        for (; at_ < text_.size() && text_[at_] != '\n'; ++at_) {
            if (text_[at_] == close) {
                return text_.substr(start, at_++ - start);
            }
        }
        return std::nullopt;
    }

    bool read_differences(PlaceText& alias) {
        // Marks may come in any order, and a later one of the same kind replaces the earlier.
        // "AB1(4)[8]" gets CQ zone 4 and ITU zone 8 and keeps the country's continent and
        // position.
        while (at_ < text_.size()) {
            const char open = text_[at_];
            std::optional<std::string_view> inside;
            if (open == '(' || open == '[') {
                // (CQ zone) or [ITU zone]
                const bool cq = open == '(';
                inside = enclosed(cq ? ')' : ']');
                const std::optional<int> zone =
                    inside ? zone_of(*inside, cq ? MAX_CQ_ZONE : MAX_ITU_ZONE) : std::nullopt;
                if (!zone) {
                    return false;
                }
                (cq ? alias.cq_zone : alias.itu_zone) = *zone;
            } else if (open == '<') {
                inside = enclosed('>');
                // A missing ">" and a missing "/" both give npos and fail together. Blanks around
                // either number fail too, since decimal_of does not trim.
                const std::size_t slash = inside ? inside->find('/') : std::string_view::npos;
                if (slash == std::string_view::npos) {
                    return false;
                }
                const std::optional<double> lat = decimal_of(inside->substr(0, slash));
                const std::optional<double> lon = decimal_of(inside->substr(slash + 1));
                if (!lat || *lat < -90 || *lat > 90 || !lon || *lon < -180 || *lon > 180) {
                    return false;
                }
                alias.lat = *lat;
                alias.lon = -*lon;
            } else if (open == '{') {
                inside = enclosed('}');
                if (!inside || !is_continent(*inside)) {
                    return false;
                }
                alias.continent = *inside;
            } else if (open == '~') {
                // The same character opens and closes this one. Its number is checked for form
                // only and changes nothing in the alias.
                inside = enclosed('~');
                if (!inside || !decimal_of(*inside)) {
                    return false;
                }
            } else {
                return true;
            }
        }
        // Running out of text is not refused here; read_aliases does that when it finds no
        // separator.
        return true;
    }

    // A view, not a copy: the text must stay in place while the scanner is in use.
    std::string_view text_;
    CountryFileSink& sink_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t line_start_ = 0;
};

}  // namespace

Country country_of(const PlaceText& place) {
    // The values go in by position, so their order must follow the fields of Country; lat and lon
    // swapped would still compile.
    return {std::string(place.name),
            std::string(place.prefix),
            std::string(place.continent),
            place.cq_zone,
            place.itu_zone,
            place.lat,
            place.lon};
}

CountryScan scan_country_file(std::string_view text, CountryFileSink& sink) {
    CountryScanner scanner(text, sink);
    CountryScan scan;
    scan.well_formed = scanner.scan();
    scan.line = scan.well_formed ? 0 : scanner.line();
    return scan;
}

}  // namespace qeltra
