#pragma once
// Sequential text files in the two item forms every file format of the program uses.
// Write form: items separated by commas, texts in quotes, numbers without the leading
// blank, dates between #. Print form: items as printed, a comma moves to the next print
// zone of 14 columns, Tab(n) moves to column n. Lines end with CR LF.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

namespace rt {

// One item of a Write or Print statement.
struct Item {
  enum Kind { Empty, Text, Double, Single, Integer, Boolean, Date, Null };
  Kind kind = Empty;
  QString text;
  double number = 0;
  QDateTime date;
  Item() = default;
  Item(const QString& s) : kind(Text), text(s) {}
  Item(const char* s) : kind(Text), text(QString::fromUtf8(s)) {}
  Item(double v) : kind(Double), number(v) {}
  Item(float v) : kind(Single), number(v) {}
  Item(int v) : kind(Integer), number(v) {}
  Item(long v) : kind(Integer), number(double(v)) {}
  Item(long long v) : kind(Integer), number(double(v)) {}
  Item(short v) : kind(Integer), number(v) {}
  Item(bool v) : kind(Boolean), number(v ? -1 : 0) {}
  Item(const QDateTime& d) : kind(Date), date(d) {}
  static Item null() { Item i; i.kind = Null; return i; }
};

// The text one Write statement puts on its line (without the line end). A quote inside a text
// is doubled so that the reader gets the text back whole.
QString WriteLine(const std::vector<Item>& items);

// Builds one line of the print form. Separators between items are explicit calls.
class PrintLine {
 public:
  PrintLine& item(const Item& value);  // numbers with leading blank (non-negative) and trailing blank
  PrintLine& zone();                   // the comma: next print zone (14 columns)
  PrintLine& tab(int column);          // Tab(n), columns from 1
  PrintLine& spc(int count);           // Spc(n)
  const QString& text() const { return text_; }

 private:
  QString text_;
};

enum class FileMode { Output, Append };

// Writes a sequential file; raises RuntimeError (file errors) when it cannot be opened.
class SeqWriter {
 public:
  SeqWriter(const QString& path, FileMode mode = FileMode::Output);
  ~SeqWriter();
  SeqWriter(const SeqWriter&) = delete;
  SeqWriter& operator=(const SeqWriter&) = delete;
  void write(const std::vector<Item>& items);  // Write #: one line
  // Write # ending in a separator: the items and a comma, the line left open for the next
  // write; write({}) then ends the line, so the last item of the line is an empty one.
  void writeNoNewline(const std::vector<Item>& items);
  void print(const QString& line);             // Print #: one line (use PrintLine to build it)
  void printNoNewline(const QString& text);     // Print # ending in ";"
  void close();

 private:
  struct Impl;
  Impl* d;
};

// Reads a sequential file item by item across lines (Input #) or line by line (Line Input #).
// Unquoted number items also end at a blank, so print-form lines (" 1   25 ") read item by item.
class SeqReader {
 public:
  explicit SeqReader(const QString& path);  // raises File not found (53)
  static SeqReader fromText(const QString& text);
  bool eof() const;
  // Input # into a text variable: quoted items lose their quotes, unquoted items are trimmed,
  // "#...#" items (dates, #TRUE#, #NULL#) come as written.
  QString readText();
  // Input # into a number variable: the item read as a number (Val of the item text; a
  // quoted item that is not a number reads 0).
  double readNumber();
  // Input # into a date variable: "#...#" items and date texts.
  QDateTime readDate();
  bool readBool();
  QString lineInput();  // raises Input past end of file (62) at the end
  // Items read past the end raise Input past end of file (62).

 private:
  SeqReader() = default;
  QString text_;
  int pos_ = 0;
  bool afterComma_ = false;  // the last item ended at a comma: a line end next is an empty item
  // One item's text; a number item also ends at a blank, as numbers in the print form do.
  QString nextRaw(bool* quoted, bool numberItem = false);
  void skipDelimiter();
};

// Writes a file so that it is never left half-written: the content goes to a file beside
// it (BesideName), which then replaces it. A failure removes the new file, keeps the old
// one whole and raises.
void WriteBeside(const QString& path, const std::function<void(SeqWriter&)>& write);
QString BesideName(const QString& path);

}  // namespace rt
