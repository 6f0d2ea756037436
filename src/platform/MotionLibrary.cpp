#include "platform/MotionLibrary.h"

namespace motion {

namespace {
std::shared_ptr<MotionLibrary>& slot() {
  static std::shared_ptr<MotionLibrary> s = std::make_shared<AbsentMotionBoard>();
  return s;
}
}  // namespace

QString ReplyText(const ReplyBuffer& reply) {
  size_t n = 0;
  while (n < reply.size() && reply[n] != '\0') ++n;
  return QString::fromLatin1(reply.data(), qsizetype(n));
}

MotionLibrary& Current() { return *slot(); }
void Install(std::shared_ptr<MotionLibrary> library) {
  slot() = library ? std::move(library) : std::make_shared<AbsentMotionBoard>();
}

}  // namespace motion
