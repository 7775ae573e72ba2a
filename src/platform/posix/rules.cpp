// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/rules.h"

#include <cerrno>

#include "base/run_error.h"

namespace qeltra {

std::int16_t posix_failure_code(int errno_value, FileOperation operation) {
    switch (errno_value) {
        case ENOENT:
            // Reading, removing and renaming act on a file that must already be there, so the
            // missing name is that file; creating and appending make the file when it is absent,
            // so for them what is missing is a directory on the way to it.
            return operation == FileOperation::read || operation == FileOperation::remove ||
                           operation == FileOperation::rename
                       ? FILE_NOT_FOUND
                       : PATH_NOT_FOUND;
        case ENOTDIR:
            return PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return PERMISSION_DENIED;
        case EISDIR:
        case EBUSY:
        case ETXTBSY:
        case ELOOP:
            // The name exists but is not a file that may be used this way.
            return PATH_FILE_ACCESS_ERROR;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DISK_FULL;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return BAD_FILE_NAME;
        case EMFILE:
        case ENFILE:
            return TOO_MANY_FILES;
        case EEXIST:
            return FILE_ALREADY_EXISTS;
        case EXDEV:
            return RENAME_ACROSS_DISKS;
        case ENOMEM:
            return OUT_OF_MEMORY;
        default:
            return DEVICE_IO_ERROR;
    }
}

void throw_posix_error(int errno_value, FileOperation operation) {
    throw RunError(posix_failure_code(errno_value, operation));
}

}  // namespace qeltra
