// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/rules.h"

#include <windows.h>

#include "base/run_error.h"

namespace qeltra {

std::int16_t win32_failure_code(unsigned long error, FileOperation operation) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            // As for ENOENT: only reading, deleting and renaming ask for a file that must be
            // there.
            return operation == FileOperation::read || operation == FileOperation::remove ||
                           operation == FileOperation::rename
                       ? FILE_NOT_FOUND
                       : PATH_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return PATH_NOT_FOUND;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
            return PERMISSION_DENIED;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_DELETE_PENDING:
            // The name exists but is not a file that may be used this way now.
            return PATH_FILE_ACCESS_ERROR;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            return DISK_FULL;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_UNICODE_TRANSLATION:
            return BAD_FILE_NAME;
        case ERROR_TOO_MANY_OPEN_FILES:
            return TOO_MANY_FILES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return FILE_ALREADY_EXISTS;
        case ERROR_NOT_SAME_DEVICE:
            return RENAME_ACROSS_DISKS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return OUT_OF_MEMORY;
        default:
            return DEVICE_IO_ERROR;
    }
}

void throw_win32_error(unsigned long error, FileOperation operation) {
    throw RunError(win32_failure_code(error, operation));
}

}  // namespace qeltra
