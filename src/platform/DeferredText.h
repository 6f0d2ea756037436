#pragma once
// A text that may be given as the way to build it: built at its first read and kept, so a
// text nothing reads costs nothing. Copies share the built text. Assigned or appended to,
// it is a plain text again.
#include <QString>
#include <functional>
#include <memory>
#include <ostream>

class DeferredText {
 public:
  DeferredText() = default;
  DeferredText(const QString& text) : text_(text) {}  // NOLINT: stands where a QString stood
  DeferredText(const char* text) : text_(QString::fromUtf8(text)) {}  // NOLINT
  DeferredText& operator=(const QString& text) {
    later_.reset();
    text_ = text;
    return *this;
  }
  DeferredText& operator=(const char* text) { return *this = QString::fromUtf8(text); }

  // The text is what `build` returns when it is first read.
  void defer(std::function<QString()> build) {
    text_.clear();
    later_ = std::make_shared<Later>(Later{std::move(build), {}, false});
  }
  bool deferred() const { return later_ && !later_->built; }

  const QString& text() const {
    if (!later_) return text_;
    if (!later_->built) {
      later_->text = later_->build();
      later_->build = nullptr;
      later_->built = true;
    }
    return later_->text;
  }
  operator const QString&() const { return text(); }  // NOLINT
  bool isEmpty() const { return text().isEmpty(); }
  qsizetype size() const { return text().size(); }
  qsizetype count(QChar c) const { return text().count(c); }

  DeferredText& operator+=(const QString& more) { return *this = text() + more; }
  DeferredText& operator+=(const char* more) { return *this += QString::fromUtf8(more); }

  friend bool operator==(const DeferredText& a, const DeferredText& b) { return a.text() == b.text(); }
  friend bool operator==(const DeferredText& a, const QString& b) { return a.text() == b; }
  friend bool operator==(const DeferredText& a, const char* b) { return a.text() == QString::fromUtf8(b); }
  friend std::ostream& operator<<(std::ostream& out, const DeferredText& t) { return out << t.text().toStdString(); }

 private:
  struct Later {
    std::function<QString()> build;
    QString text;
    bool built;
  };
  QString text_;
  std::shared_ptr<Later> later_;
};
