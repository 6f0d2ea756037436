#include "platform/SerialPort.h"

#include <QHash>
#include <QSerialPort>

#include "platform/RuntimeError.h"
#include "platform/Settings.h"

namespace serial {

namespace {

QHash<int, QString>& Mapped() {
  static QHash<int, QString> m;
  return m;
}

QString& DefaultStem() {
  static QString stem = QStringLiteral("/dev/ttyS");
  return stem;
}

QHash<QString, WriteObserver>& Observers() {
  static QHash<QString, WriteObserver> o;
  return o;
}

}  // namespace

QString DeviceKey(int port) { return QStringLiteral("Com Port %1 Device").arg(port); }

QString DevicePath(int port) {
  if (auto it = Mapped().constFind(port); it != Mapped().constEnd()) return *it;
  return settings::GetSetting(QStringLiteral("Ostrel_meas"), QStringLiteral("Configuration"), DeviceKey(port),
                              DefaultStem() + QString::number(port - 1));
}

void SetDefaultDeviceStem(const QString& stem) { DefaultStem() = stem.isEmpty() ? QStringLiteral("/dev/ttyS") : stem; }

void MapPort(int port, const QString& path) { Mapped()[port] = path; }
void UnmapPort(int port) { Mapped().remove(port); }

void SetWriteObserver(const QString& path, WriteObserver observer) {
  if (observer) Observers()[path] = std::move(observer);
  else Observers().remove(path);
}

SerialPort::SerialPort() = default;
SerialPort::~SerialPort() { close(); }

void SerialPort::open() {
  if (isOpen()) rt::Raise(ErrPortOpen, QStringLiteral("Port already open"));
  if (port_ < 1) rt::Raise(ErrInvalidPort, QStringLiteral("Invalid port number"));
  path_ = DevicePath(port_);
  auto p = std::make_unique<QSerialPort>();
  p->setPortName(path_);
  if (!p->open(QIODevice::ReadWrite))
    rt::Raise(ErrInvalidPort, QStringLiteral("Invalid port number (%1: %2)").arg(path_, p->errorString()));
  const bool set = p->setBaudRate(QSerialPort::Baud9600) && p->setDataBits(QSerialPort::Data8) &&
                   p->setParity(QSerialPort::NoParity) && p->setStopBits(QSerialPort::OneStop) &&
                   p->setFlowControl(QSerialPort::SoftwareControl);
  // A pseudo-terminal has no modem lines: RTS and DTR off is its natural state.
  p->setRequestToSend(false);
  p->setDataTerminalReady(false);
  if (!set) rt::Raise(ErrInvalidPort, QStringLiteral("Invalid port number (%1: %2)").arg(path_, p->errorString()));
  p->clearError();
  port_impl_ = std::move(p);
}

void SerialPort::close() {
  if (!port_impl_) return;
  port_impl_->close();
  port_impl_.reset();
}

bool SerialPort::isOpen() const { return port_impl_ && port_impl_->isOpen(); }

void SerialPort::look() {
  if (!isOpen()) rt::Raise(ErrPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
  const qint64 queued = port_impl_->bytesToWrite();
  if (queued > 0) {
    port_impl_->waitForBytesWritten(0);
    const qint64 written = queued - port_impl_->bytesToWrite();
    if (written > 0)
      if (auto it = Observers().constFind(path_); it != Observers().constEnd()) (*it)(written);
  }
  port_impl_->waitForReadyRead(0);
  // A look that found nothing is no failure of the line.
  if (port_impl_->error() == QSerialPort::TimeoutError) port_impl_->clearError();
  if (port_impl_->error() == QSerialPort::ResourceError) {
    const QString why = port_impl_->errorString();
    close();
    rt::Raise(ErrPortNotOpen, QStringLiteral("Operation valid only when the port is open (%1)").arg(why));
  }
}

void SerialPort::write(const QByteArray& bytes) {
  if (!isOpen()) rt::Raise(ErrPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
  port_impl_->write(bytes);
  look();
}

int SerialPort::outBufferCount() {
  look();
  return int(port_impl_->bytesToWrite());
}

int SerialPort::inBufferCount() {
  look();
  return int(port_impl_->bytesAvailable());
}

QByteArray SerialPort::readAll() {
  look();
  return port_impl_->readAll();
}

}  // namespace serial
