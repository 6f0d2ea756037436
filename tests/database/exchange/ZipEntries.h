/*
 * Unpacks a zip held wholly in memory. Entries searches backwards for the end record, walks the
 * central directory it points to and follows each record's offset to the local header, whose data
 * it copies or inflates into a map keyed by name. U32 and U16 read little-endian fields and need
 * an offset that lies within the buffer.
 */
#pragma once
// The entries of a zip file, read with zlib: enough to read a workbook back.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtEndian>
#include <zlib.h>

namespace ziptest {

inline quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
inline quint16 U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Every entry by name, inflated; empty when the file is not a whole zip.
inline QMap<QString, QByteArray> Entries(const QString& path) {
  QMap<QString, QByteArray> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray zip = f.readAll();
  // The end record is at least 22 bytes long and may be followed by a comment, so the search
  // starts at the last possible place and moves back.
  qsizetype end = zip.size() - 22;
  while (end >= 0 && U32(zip, end) != 0x06054b50) --end;
  if (end < 0) return out;
  const int count = U16(zip, end + 10);
  qsizetype at = U32(zip, end + 16);
  for (int i = 0; i < count && at + 46 <= zip.size() && U32(zip, at) == 0x02014b50; ++i) {
    const int method = U16(zip, at + 10);
    const quint32 packed = U32(zip, at + 20), size = U32(zip, at + 24);
    const int nameLen = U16(zip, at + 28), extraLen = U16(zip, at + 30), commentLen = U16(zip, at + 32);
    const qsizetype local = U32(zip, at + 42);
    const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
    // The local header has its own name and extra lengths, which may differ from the central ones.
    const qsizetype data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
    const QByteArray raw = zip.mid(data, packed);
    QByteArray content;
    if (method == 0) {
      content = raw;
    } else if (method == 8) {
      content.resize(size);
      z_stream s{};
      // Negative window bits select raw deflate: zip entries carry no zlib header.
      inflateInit2(&s, -MAX_WBITS);
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
      s.avail_in = uInt(raw.size());
      s.next_out = reinterpret_cast<Bytef*>(content.data());
      s.avail_out = uInt(size);
      const int rc = inflate(&s, Z_FINISH);
      inflateEnd(&s);
      if (rc != Z_STREAM_END) return {};
    }
    out.insert(name, content);
    at += 46 + nameLen + extraLen + commentLen;
  }
  return out;
}

}  // namespace ziptest
