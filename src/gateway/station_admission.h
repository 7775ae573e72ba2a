// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a station may be served before its first request: one whose entries (KEY.ASK) are in
// the directory always is; a new one only while the directory holds fewer entries than the
// sysop allows and its peer has made fewer new stations this hour (station_record.h). A new
// station served is counted once its entries appear.
#pragma once

#include <string>

#include "gateway/log.h"
#include "gateway/qeltra_run.h"

namespace qeltra::gateway {

class StationAdmission {
  public:
    // `group` is the peer's (peer_group.h); "" when it is not limited one by one. A refusal is
    // logged here, once per burst.
    StationAdmission(const RunSettings& settings, const Log& log, std::string key,
                     std::string group);

    // The line that tells the user why the station is turned away (CR LF); "" when served.
    [[nodiscard]] const std::string& refusal() const { return refusal_; }
    // After a request of a new station: counts it once its entries are there.
    void after_request();

  private:
    std::string directory_;
    std::string key_;
    std::string group_;
    std::string refusal_;
    bool watching_ = false;  // a new station not counted yet
};

}  // namespace qeltra::gateway
