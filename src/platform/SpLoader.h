#pragma once
// The older signal-processor board's FPGA loader programs ("xload240.exe", "xload280.exe"):
// the board's own programs, started by path with the configuration file's name, never
// through a command interpreter. The composition root installs the real starter or the
// simulated board's loader.
#include <QString>
#include <QStringList>
#include <memory>

namespace sploader {

class Loader {
 public:
  virtual ~Loader() = default;
  // Starts `program` (an absolute path) with `arguments` in `workingFolder`, minimised and
  // without the focus where the desktop allows; false when no process was started.
  virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

// Starts the program as a detached process; a program that is not there starts nothing.
class ProcessLoader : public Loader {
 public:
  bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

// The loader in force; a ProcessLoader until something is installed.
Loader& Current();
void Install(std::shared_ptr<Loader> loader);

}  // namespace sploader
