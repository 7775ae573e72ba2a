// SPDX-License-Identifier: GPL-3.0-or-later
// A call's country from the country file a run is set to, the cheap way where it can be: from
// the prepared index (country_index_format.h) while it is the country file's as that file is
// now, one look at the file telling; otherwise from a scan of the whole file, which also makes
// the index afresh where the working directory can take it. Both give the same answers, by the
// same rules. Nothing here fails a run: an index that cannot be read or written only costs the
// scan.
#pragma once

#include <cstddef>
#include <string>

#include "country/call_sign.h"
#include "country/country_census.h"
#include "country/country_file.h"
#include "country/country_file_reading.h"
#include "platform/file_system.h"

namespace qeltra {

struct CountryLookup {
    // read: the finding is the file's (found, maritime, aeronautical, none or malformed);
    // otherwise why the file could not be used.
    CountryFileText::Kind file = CountryFileText::Kind::missing;
    CountryFinding finding;
};

// The call's country in the country file at `path`.
CountryLookup look_up_country(FileSystem& files, const std::string& path, const CallSign& call);

// What the country file holds, as qeltra --check-settings and qeltra --prepare tell it.
struct CountryFileState {
    enum class Kind {
        indexed,  // the index is the file's as it is now
        scanned,  // well formed; the index was not (or was made now: see made)
        missing,
        unreadable,
        too_large,
        malformed,
    };
    Kind kind = Kind::missing;
    CountryCensus census;  // for indexed and scanned
    std::size_t line = 0;  // for malformed: the first line that is wrong
    bool made = false;     // for scanned: the index was made from it now
};

// The state of the country file at `path`: from the index where it is the file's, else from a
// scan of the file; with `make_index`, a scan that finds it well formed makes the index.
CountryFileState country_file_state(FileSystem& files, const std::string& path, bool make_index);

}  // namespace qeltra
