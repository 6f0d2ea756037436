#pragma once
// External programs and documents: started by path and argument list, never through a
// command interpreter, so no outside text can change what runs.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace shell {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document with the desktop's program for its type, or starts a program.
  // Returns a result code above 32 on success; 2 file not found, 3 path not found,
  // 31 no program for the file type.
  virtual int open(const QString& path) = 0;
  // Starts `program` with `arguments`; false when it cannot be started.
  virtual bool start(const QString& program, const QStringList& arguments) = 0;
  // The path of `program` where the desktop looks for programs (the PATH); empty when none.
  virtual QString findProgram(const QString& program) = 0;
};

class DesktopShell : public Shell {
 public:
  int open(const QString& path) override;
  bool start(const QString& program, const QStringList& arguments) override;
  QString findProgram(const QString& program) override;
};

// Records what was opened or started and answers with set results (tests).
class RecordingShell : public Shell {
 public:
  int openResult = 42;
  bool startResult = true;
  QStringList opened;
  QList<QStringList> started;  // program first, then its arguments
  // The programs this desktop has, by name; none unless a test names them.
  QHash<QString, QString> programs;
  int open(const QString& path) override;
  bool start(const QString& program, const QStringList& arguments) override;
  QString findProgram(const QString& program) override { return programs.value(program); }
};

Shell& Current();
void Install(std::shared_ptr<Shell> s);

}  // namespace shell
