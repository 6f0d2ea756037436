#include "platform/PlotterLink.h"

#include "platform/Shell.h"

namespace plotter {

namespace {
std::shared_ptr<PlotterLink>& slot() {
  static std::shared_ptr<PlotterLink> link = std::make_shared<NoLink>();
  return link;
}
}  // namespace

bool PlotterLink::start(const QString& program, const QStringList& arguments) {
  return shell::Current().start(program, arguments);
}

bool RecordingLink::openLink(const QString& topic) {
  calls << "openLink(" + topic + ")";
  return plotter == Plotter::Running;
}

bool RecordingLink::activate(const QString& title) {
  calls << "activate(" + title + ")";
  return plotter == Plotter::Running;
}

bool RecordingLink::sendKeys(const QString& keys) {
  calls << "sendKeys(" + keys + ")";
  return plotter == Plotter::Running;
}

bool RecordingLink::execute(const QString& command) {
  calls << "execute(" + command + ")";
  return plotter == Plotter::Running;
}

bool RecordingLink::start(const QString& program, const QStringList& arguments) {
  calls << "start(" + (QStringList{program} + arguments).join(QLatin1Char(' ')) + ")";
  return PlotterLink::start(program, arguments);
}

PlotterLink& Current() { return *slot(); }
void Install(std::shared_ptr<PlotterLink> link) { slot() = link ? std::move(link) : std::make_shared<NoLink>(); }

}  // namespace plotter
