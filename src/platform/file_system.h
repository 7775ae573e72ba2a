// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the working directory, as the program sees them.
//
// Every operation either succeeds or throws RunError with the code that names the failure.
// Names are plain file names in the working directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qeltra {

// What a file operation was doing when the operating system refused it: the same system error
// can name different failures for different operations (a missing file is "File NOT found" on
// reading, but the name of a missing directory when creating).
enum class FileOperation { read, create, append, write, remove, rename };

class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // Writes all of the bytes or throws.
    virtual void write(std::string_view bytes) = 0;
    // Closes the file; a second close does nothing.
    virtual void close() = 0;
};

class InputFile {
  public:
    virtual ~InputFile() = default;
    // Reads the next line into `line` without its end, and returns false at the end of the
    // file. A line ends as LineEnds says (line_ends.h); a last line without an end is a line
    // too, and an empty file has no lines.
    virtual bool read_line(std::string& line) = 0;
    // Reads the next bytes of the file as they are, into a buffer the file owns that stays
    // valid until the next read; empty at the end of the file. Not to be mixed with read_line.
    virtual std::string_view read_bytes() = 0;
    // The file's size as it is now. Throws when the system cannot tell.
    virtual std::uint64_t size() = 0;
    // Reads up to `size` bytes from `offset` into `into`, and returns how many: fewer only at
    // the end of the file. Not to be mixed with read_line or read_bytes.
    virtual std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) = 0;
};

// What tells a file apart from any other, and from itself before a change: where it is (the
// volume and the file's number there: the inode), its size and when it was last written. The
// same for a file as long as nothing writes it or puts another in its place.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's finest unit since its epoch
    bool operator==(const FileIdentity&) const = default;
};

// What open_read makes of a name that is there but is neither a regular file nor a directory:
// a FIFO or a device, which a read could wait on for ever or never come to the end of.
enum class SpecialFile {
    fails,   // RunError, as for a directory
    absent,  // as if there were no such file
};

// A new file of a name no other file has, for content that replaces another file in one step.
struct TemporaryFile {
    std::string name;
    std::unique_ptr<OutputFile> file;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Creates the file, or empties an existing one, for writing.
    virtual std::unique_ptr<OutputFile> create(const std::string& name) = 0;
    // Opens the file for appending, creating it when absent; one that is no regular file (a
    // directory, a FIFO, a device) fails at once, never waiting. Each write is one append. A file
    // that already holds `bound` bytes or more is first renamed to `previous` (replacing the
    // file of that name) and begun afresh, so that the two keep the newest bytes written and not
    // much more than twice the bound. Of runs that find the file full at the same moment, one
    // renames it; the others append to it under the one name or the other.
    virtual std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                               std::uint64_t bound) = 0;
    // Creates a file named `prefix` followed by a suffix with lower-case letters (so that it can
    // never be the name of a key's files, which are upper case), one that no file has yet; a
    // prefix too long for that is cut.
    virtual TemporaryFile create_temporary(const std::string& prefix) = 0;
    // Opens the file of exactly this name for reading; nullptr when there is none. Testing
    // for the file and opening it are one step, so no run can delete it in between. The open
    // never waits: a directory fails, and a FIFO or a device fails or is absent as `special`
    // says.
    virtual std::unique_ptr<InputFile> open_read(const std::string& name, SpecialFile special) = 0;
    // Opens for reading a file the sysop names by a path, absolute or from the working
    // directory, as open_read does a name (a FIFO or a device fails); nullptr when there is
    // none. Where a path is a name like any other (POSIX, the tests' file systems), this is
    // open_read.
    virtual std::unique_ptr<InputFile> open_read_path(const std::string& path) {
        return open_read(path, SpecialFile::fails);
    }
    // The identity of the file a path names, taken as open_read_path takes it, in one look at
    // it without opening it; nullopt when there is none. Throws for a path the system refuses.
    virtual std::optional<FileIdentity> identity_of_path(const std::string& path) = 0;
    // Deletes the file; one that is already gone (deleted by a run at the same moment) counts
    // as deleted.
    virtual void remove(const std::string& name) = 0;
    // Replaces `to` by `from` in one step.
    virtual void rename(const std::string& from, const std::string& to) = 0;
};

}  // namespace qeltra
