// SPDX-License-Identifier: GPL-3.0-or-later
// The line qeltra --check-settings gives the country file where BR P reads one: its path, then
// how many countries and which edition it holds, or why BR P can answer no call from it.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qeltra {

// "country file PATH: 346 countries (340 of the DXCC list), version 20230502", with its line
// end.
std::string country_file_report(FileSystem& files, const std::string& path);

}  // namespace qeltra
