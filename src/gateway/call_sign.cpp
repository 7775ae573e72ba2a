/*
 * Brings the spellings of a call sign to one key, or to nothing where the text cannot be one.
 * Outer blanks go first, then the length is checked, and letters are raised to capitals one by
 * one; any character but a letter, digit or hyphen refuses the whole text.
 */
#include "gateway/call_sign.h"

namespace qeltra::gateway {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<std::string> station_key(std::string_view call_sign) {
    while (!call_sign.empty() && is_blank(call_sign.front())) {
        call_sign.remove_prefix(1);
    }
    while (!call_sign.empty() && is_blank(call_sign.back())) {
        call_sign.remove_suffix(1);
    }
    if (call_sign.empty() || call_sign.size() > MAX_CALL_SIGN) {
        return std::nullopt;
    }
    std::string key;
    for (const char c : call_sign) {
        if (c >= 'a' && c <= 'z') {
            key += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            key += c;
        } else {
            return std::nullopt;
        }
    }
    // The name must start like a call sign: "-" alone or "-X" would read as an option elsewhere.
    if (key.front() == '-' || key.back() == '-') {
        return std::nullopt;
    }
    // "ab1c-0" and "AB1C" both give "AB1C", while "AB1C-10" keeps its ending.
    if (key.size() > 2 && key.ends_with("-0")) {
        key.resize(key.size() - 2);
    }
    return key;
}

}  // namespace qeltra::gateway
