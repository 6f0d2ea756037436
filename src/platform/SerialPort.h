#pragma once
// A serial line as a byte stream: open, write, bytes waiting out and in, read all, close.
// Every look at the counts flushes what is queued and takes in what has arrived at once,
// without waiting on the event loop's notifiers, so a poll on the virtual clock sees a
// reply as soon as its device has sent it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace serial {

// The setting that names the device of port number `port` ("Com Port 2 Device"), and the
// device it names (default /dev/ttyS<port - 1>); a port mapped by MapPort wins.
QString DeviceKey(int port);
QString DevicePath(int port);
// The default's stem, "/dev/ttyS" unless set (an empty stem puts it back): tests point it
// into their own folder, so that no test opens a line of the machine's.
void SetDefaultDeviceStem(const QString& stem);
// A simulated device's line: port `port` opens `path`, without touching the setting.
void MapPort(int port, const QString& path);
void UnmapPort(int port);

// Told of every write that reached the device `path` (a simulated peer takes it in at once).
using WriteObserver = std::function<void(qint64 bytes)>;
void SetWriteObserver(const QString& path, WriteObserver observer);

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Failures raise rt::RuntimeError (the serial-port control's numbers).
  virtual void open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual void write(const QByteArray& bytes) = 0;
  virtual int outBufferCount() = 0;
  virtual int inBufferCount() = 0;
  virtual QByteArray readAll() = 0;
};

// Error numbers of the serial-port control.
constexpr int ErrPortNotOpen = 8018;
constexpr int ErrInvalidPort = 8002;
constexpr int ErrPortOpen = 8005;

// 9600 baud, 8N1, XON/XOFF, RTS and DTR off.
class SerialPort : public ByteStream {
 public:
  SerialPort();
  ~SerialPort() override;
  void setPort(int port) { port_ = port; }
  int port() const { return port_; }
  void open() override;
  void close() override;
  bool isOpen() const override;
  void write(const QByteArray& bytes) override;
  int outBufferCount() override;
  int inBufferCount() override;
  QByteArray readAll() override;

 private:
  void look();
  std::unique_ptr<QSerialPort> port_impl_;
  int port_ = 0;
  QString path_;
};

}  // namespace serial
