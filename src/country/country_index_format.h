// SPDX-License-Identifier: GPL-3.0-or-later
// The prepared index of the country file: what a scan of the whole file finds, laid out so that
// a run looks up a call in a few small reads. It lives in the working directory as
// COUNTRY_INDEX_NAME, and is trusted only while the country file it was made from is the same
// file, unchanged (FileIdentity), at the same path.
//
// Every number is little-endian. The file is, in this order:
// - the head, HEAD_BYTES: MAGIC, FORMAT, then the fields at the *_AT offsets below;
// - the country file's path and its version (the digits after VER), as the head's lengths say;
// - the countries BR P answers, ENTITY_BYTES each: where its name and its label are among the
//   strings, and how long they are;
// - the places, PLACE_BYTES each: a country and what an alias may change of it (CQ zone, ITU
//   zone, continent, latitude and longitude as the bits of doubles, East positive);
// - the exact keys (exact calls and the countries' labels), then the prefixes, KEY_BYTES each,
//   each list sorted by its keys as bytes: the key (NUL after it where it is shorter than
//   KEY_LENGTH), its place, and for a prefix one more than the number of the longest prefix
//   that begins it (0 for none);
// - the strings: names and labels, one after the other.
// Nothing else: the sizes of the parts add up to the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "country/call_sign.h"
#include "platform/file_system.h"

namespace qeltra {

inline constexpr std::string_view COUNTRY_INDEX_NAME = "QELTRA.IDX";

// The country file an index is made from: its path as the settings give it, and its identity
// as it was before it was read.
struct CountrySource {
    std::string path;
    FileIdentity identity;
};

namespace country_index {

inline constexpr std::string_view MAGIC = "QLTRCIDX";
inline constexpr std::uint32_t FORMAT = 1;

// The head's fields, by their offsets.
inline constexpr std::size_t FORMAT_AT = 8;           // u32
inline constexpr std::size_t SOURCE_VOLUME_AT = 12;   // u64, FileIdentity::volume
inline constexpr std::size_t SOURCE_FILE_AT = 20;     // u64
inline constexpr std::size_t SOURCE_SIZE_AT = 28;     // u64
inline constexpr std::size_t SOURCE_WRITTEN_AT = 36;  // u64, FileIdentity::modified
inline constexpr std::size_t COUNTRIES_AT = 44;       // u32, every country of the file
inline constexpr std::size_t LEFT_OUT_AT = 48;        // u32, those BR P leaves out
inline constexpr std::size_t ENTITIES_AT = 52;        // u32, count of the countries' records
inline constexpr std::size_t PLACES_AT = 56;          // u32
inline constexpr std::size_t EXACT_KEYS_AT = 60;      // u32
inline constexpr std::size_t PREFIX_KEYS_AT = 64;     // u32
inline constexpr std::size_t STRINGS_AT = 68;         // u32, bytes
inline constexpr std::size_t PATH_LENGTH_AT = 72;     // u16
inline constexpr std::size_t VERSION_LENGTH_AT = 74;  // u16
inline constexpr std::size_t HEAD_BYTES = 76;

// An entity's record: name at, name length, label at, label length (u32 each).
inline constexpr std::size_t ENTITY_BYTES = 16;
// A place's record: the entity (u32), CQ zone, ITU zone (u8 each), the continent's two letters,
// latitude and longitude (u64 each).
inline constexpr std::size_t PLACE_BYTES = 24;
// A key's record: the key, its place (u32), its parent (u32).
inline constexpr std::size_t KEY_LENGTH = MAX_CALL_SIGN;
inline constexpr std::size_t KEY_BYTES = KEY_LENGTH + 8;

// Bounds the reader holds every count to before it reads anything by it.
inline constexpr std::uint32_t MOST_RECORDS = std::uint32_t{1} << 22U;
inline constexpr std::uint32_t MOST_STRINGS = std::uint32_t{1} << 24U;
inline constexpr std::size_t MOST_PATH = 4096;
inline constexpr std::size_t MOST_VERSION = 64;
// The longest name or label a record may give: a line of the country file.
inline constexpr std::size_t MOST_STRING = 256;

inline void put_u16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFFU);
    out += static_cast<char>(value >> 8U);
}

inline void put_u32(std::string& out, std::uint32_t value) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFFU);
    }
}

inline void put_u64(std::string& out, std::uint64_t value) {
    for (unsigned shift = 0; shift < 64; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFFU);
    }
}

inline std::uint64_t get_bytes(const char* at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = (value << 8U) | static_cast<unsigned char>(at[i - 1]);
    }
    return value;
}

inline std::uint16_t get_u16(const char* at) {
    return static_cast<std::uint16_t>(get_bytes(at, 2));
}

inline std::uint32_t get_u32(const char* at) {
    return static_cast<std::uint32_t>(get_bytes(at, 4));
}

inline std::uint64_t get_u64(const char* at) {
    return get_bytes(at, 8);
}

}  // namespace country_index

}  // namespace qeltra
