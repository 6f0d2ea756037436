#include "platform/Modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include "platform/Clock.h"

namespace ui {

namespace {
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) {
      loop_->quit();
      ended = true;
    }
    return false;
  }
  bool ended = false;

 private:
  QEventLoop* loop_;
};
}  // namespace

void RunModal(QWidget* window) {
  if (!window) return;
  QPointer<QWidget> w(window);
  QEventLoop loop;
  HideWatcher watcher(&loop);
  w->installEventFilter(&watcher);
  QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  // In virtual time the wait runs on the clock, so the window's timers still fire.
  if (w->isVisible()) {
    if (clk::VirtualTime()) clk::RunUntil([&] { return watcher.ended || !w; });
    else loop.exec();
  }
  if (w) w->removeEventFilter(&watcher);
}

}  // namespace ui
