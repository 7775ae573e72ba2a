// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/rules.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace qeltra {
namespace {

struct MappingCase {
    int errno_value;
    FileOperation operation;
    std::int16_t code;
};

TEST(PosixFailureCode, NamesTheFailureOfTheOperation) {
    const MappingCase cases[] = {
        {ENOENT, FileOperation::read, 53},  // File NOT found
        {ENOENT, FileOperation::remove, 53},
        {ENOENT, FileOperation::rename, 53},
        {ENOENT, FileOperation::create, 76},  // Path not found: the directory is missing
        {ENOENT, FileOperation::append, 76},
        {ENOTDIR, FileOperation::create, 76},
        {EACCES, FileOperation::create, 70},  // Permission denied
        {EPERM, FileOperation::remove, 70},
        {EROFS, FileOperation::append, 70},
        {EISDIR, FileOperation::read, 75},  // Path/File access error
        {EISDIR, FileOperation::remove, 75},
        {EBUSY, FileOperation::remove, 75},
        {ENOSPC, FileOperation::write, 61},  // Disk full
        {EDQUOT, FileOperation::write, 61},
        {EFBIG, FileOperation::write, 61},
        {EIO, FileOperation::read, 57},  // Device I/O error
        {EIO, FileOperation::write, 57},
        {ENAMETOOLONG, FileOperation::create, 64},  // Bad file name
        {EILSEQ, FileOperation::create, 64},
        {EMFILE, FileOperation::read, 67},  // Too many files
        {ENFILE, FileOperation::create, 67},
        {ENOMEM, FileOperation::read, 7},     // Out of memory
        {EEXIST, FileOperation::create, 58},  // File already exists
        {EXDEV, FileOperation::rename, 74},   // Rename across disks
        {ESPIPE, FileOperation::read, 57},    // anything else is a device error
    };
    for (const auto& c : cases) {
        EXPECT_EQ(posix_failure_code(c.errno_value, c.operation), c.code)
            << "errno " << c.errno_value << ", operation " << static_cast<int>(c.operation);
    }
}

}  // namespace
}  // namespace qeltra
