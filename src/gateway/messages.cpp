#include "gateway/messages.h"

namespace qeltra::gateway {

std::string line_too_long(std::size_t limit) {
    return "Line too long (at most " + std::to_string(limit) + " characters): ignored.\r\n";
}

std::string idle_goodbye(long long seconds) {
    return seconds % 60 == 0 ? "No input for " + std::to_string(seconds / 60) + " min: goodbye.\r\n"
                             : "No input for " + std::to_string(seconds) + " s: goodbye.\r\n";
}

std::string slow_down(int rate) {
    return "Slow down: at most " + std::to_string(rate) +
           " requests a second; the rest wait their turn.\r\n";
}

}  // namespace qeltra::gateway
