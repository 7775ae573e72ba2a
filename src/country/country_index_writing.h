// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the prepared index of the country file (country_index_format.h): its bytes from the
// parsed table, and the file, which takes the index's name in one step, so that a run reads
// the old index or the new one, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "country/country_index_format.h"
#include "country/country_table.h"
#include "platform/file_system.h"

namespace qeltra {

// The index of a sorted table made from `source`; nullopt for a table or a path beyond the
// format's bounds.
std::optional<std::string> country_index_bytes(const CountryTable& table,
                                               const CountrySource& source);

// A new index under way: a temporary file in the working directory, made first, so that a
// directory where none can be written is known before anything is built for it.
class CountryIndexWriter {
  public:
    explicit CountryIndexWriter(FileSystem& files);
    CountryIndexWriter(const CountryIndexWriter&) = delete;
    CountryIndexWriter& operator=(const CountryIndexWriter&) = delete;
    // A temporary file not put in place is removed.
    ~CountryIndexWriter();

    // Whether the temporary file could be made.
    [[nodiscard]] bool ready() const { return temporary_.file != nullptr; }
    // Writes the bytes and gives the file the index's name; false, and the temporary file
    // gone, when either fails. Never fails the run.
    bool put_in_place(std::string_view bytes);

  private:
    void discard();

    FileSystem& files_;
    TemporaryFile temporary_;
};

}  // namespace qeltra
