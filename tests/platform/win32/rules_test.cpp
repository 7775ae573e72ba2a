// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/rules.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace qeltra {
namespace {

TEST(Win32FailureCode, NamesTheFailureOfTheOperation) {
    const struct {
        DWORD error;
        FileOperation operation;
        std::int16_t code;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, FileOperation::read, 53},  // File NOT found
        {ERROR_FILE_NOT_FOUND, FileOperation::rename, 53},
        {ERROR_FILE_NOT_FOUND, FileOperation::create, 76},  // Path not found
        {ERROR_PATH_NOT_FOUND, FileOperation::read, 76},
        {ERROR_ACCESS_DENIED, FileOperation::create, 70},  // Permission denied
        {ERROR_WRITE_PROTECT, FileOperation::write, 70},
        {ERROR_SHARING_VIOLATION, FileOperation::rename, 75},  // Path/File access error
        {ERROR_DELETE_PENDING, FileOperation::create, 75},
        {ERROR_DISK_FULL, FileOperation::write, 61},  // Disk full
        {ERROR_HANDLE_DISK_FULL, FileOperation::write, 61},
        {ERROR_INVALID_NAME, FileOperation::create, 64},  // Bad file name
        {ERROR_FILENAME_EXCED_RANGE, FileOperation::read, 64},
        {ERROR_TOO_MANY_OPEN_FILES, FileOperation::read, 67},  // Too many files
        {ERROR_FILE_EXISTS, FileOperation::create, 58},        // File already exists
        {ERROR_ALREADY_EXISTS, FileOperation::rename, 58},
        {ERROR_NOT_SAME_DEVICE, FileOperation::rename, 74},  // Rename across disks
        {ERROR_NOT_ENOUGH_MEMORY, FileOperation::read, 7},   // Out of memory
        {ERROR_CRC, FileOperation::read, 57},                // anything else: device error
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32_failure_code(c.error, c.operation), c.code)
            << "error " << c.error << ", operation " << static_cast<int>(c.operation);
    }
}

}  // namespace
}  // namespace qeltra
