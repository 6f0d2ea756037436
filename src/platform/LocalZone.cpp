#include "platform/LocalZone.h"

#include <cstdlib>
#include <ctime>

namespace clk {

void PinLocalZone() {
  if (std::getenv("TZ")) return;
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace clk
