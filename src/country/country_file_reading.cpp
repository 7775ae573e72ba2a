// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_file_reading.h"

#include <memory>

#include "base/run_error.h"

namespace qeltra {

CountryFileText read_country_file(FileSystem& files, const std::string& path) {
    CountryFileText read;
    try {
        const std::unique_ptr<InputFile> file = files.open_read_path(path);
        if (!file) {
            return read;
        }
        for (std::string_view piece = file->read_bytes(); !piece.empty();
             piece = file->read_bytes()) {
            if (piece.size() > MAX_COUNTRY_FILE - read.text.size()) {
                read.kind = CountryFileText::Kind::too_large;
                read.text.clear();
                return read;
            }
            read.text.append(piece);
        }
    } catch (const RunError&) {
        // A directory, a FIFO, a device, a path the system refuses, or a file the run may not
        // read.
        read.kind = CountryFileText::Kind::unreadable;
        read.text.clear();
        return read;
    }
    read.kind = CountryFileText::Kind::read;
    return read;
}

}  // namespace qeltra
