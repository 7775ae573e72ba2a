// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_file_reading.h"

#include <algorithm>
#include <cstdint>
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
        const std::uint64_t file_size = file->size();
        if (file_size > MAX_COUNTRY_FILE) {
            read.kind = CountryFileText::Kind::too_large;
            return read;
        }
        // One buffer of the file's size, and a byte more: a file that has grown since it was
        // opened fills it, and is read on into a larger one.
        read.text.resize(static_cast<std::size_t>(file_size) + 1);
        std::size_t got = 0;
        for (;;) {
            got += file->read_at(got, read.text.data() + got, read.text.size() - got);
            if (got < read.text.size()) {
                break;
            }
            if (got > MAX_COUNTRY_FILE) {
                read.kind = CountryFileText::Kind::too_large;
                read.text.clear();
                return read;
            }
            read.text.resize(std::min(read.text.size() * 2, MAX_COUNTRY_FILE + 1));
        }
        read.text.resize(got);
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
