/*
 * Writes the workbooks the spreadsheet tests read and gives the header and rows expected back from
 * them. The xlsx files go through libxlsxwriter; the xls file is put together byte by byte, as
 * BIFF8 records that form a workbook stream inside a compound file. Both contacts writers store
 * the same cells, so a change to ContactsRows has to be made in both of them too. The writers
 * return an empty string on success and an error text otherwise.
 */
#include "SpreadsheetFixtures.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

#include <xlsxwriter.h>

namespace SpreadsheetFixtures {

namespace {

// options.tmpdir points into aTemporaryFolder, so that buffer belongs to the caller, who keeps it
// alive until the workbook is closed. Returns null when the library cannot create the workbook.
lxw_workbook* NewWorkbook(const QString& aPath, bool aConstantMemory, QByteArray& aTemporaryFolder)
{
  // The library's own temporary files go beside the workbook, not into the system's folder.
  aTemporaryFolder = QFile::encodeName(QFileInfo(aPath).absolutePath());
  lxw_workbook_options options = {};
  // In this mode the library writes strings inside the sheet instead of in a shared table and
  // drops a row from memory once a later one begins. Cells therefore have to be written row by
  // row.
  options.constant_memory = aConstantMemory ? LXW_TRUE : LXW_FALSE;
  options.tmpdir = aTemporaryFolder.data();
  return workbook_new_opt(QFile::encodeName(aPath).constData(), &options);
}

// The file is written here, not by the earlier calls. workbook_close also frees the workbook, so
// the pointer is dead afterwards, whatever the result.
QString Close(lxw_workbook* aWorkbook)
{
  const lxw_error error = workbook_close(aWorkbook);
  return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

} // namespace

QStringList ContactsHeader()
{
  return {QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Born"), QStringLiteral("Active"),
          QStringLiteral("Note")};
}

// The cells as the text a reader should give. Numbers have no exponent or trailing zeros, dates
// are in ISO form, with a time only where the cell has one, and cells that were not written are
// empty: Born in the second row, Active in the third.
QList<QStringList> ContactsRows()
{
  return {
      {QStringLiteral("Jansen, J."), QStringLiteral("31201234567"), QStringLiteral("1980-05-17"),
       QStringLiteral("TRUE"), QStringLiteral("first")},
      {QStringLiteral("de Vries"), QStringLiteral("06-12345678"), QString(), QStringLiteral("FALSE"),
       QStringLiteral("bold and plain")},
      {QStringLiteral("\u00dcnal \u00d6z"), QStringLiteral("2.5"), QStringLiteral("2026-12-15 13:45:00"),
       QString(), QStringLiteral("last")},
  };
}

// aInlineStrings turns on the constant-memory mode and so decides where the strings are stored;
// the expected rows are the same either way. Rows are written from top to bottom because that mode
// cannot go back.
QString WriteContacts(const QString& aPath, bool aInlineStrings)
{
  QByteArray temporaryFolder;
  lxw_workbook* workbook = NewWorkbook(aPath, aInlineStrings, temporaryFolder);
  if (workbook == nullptr)
    return QStringLiteral("the workbook cannot be created");
  lxw_worksheet* contacts = workbook_add_worksheet(workbook, "Contacts");
  lxw_worksheet* notes = workbook_add_worksheet(workbook, "Notes");
  lxw_format* builtInDate = workbook_add_format(workbook);
  // Index 14 is a built-in date format. The file holds no pattern for it, so a reader has to know
  // the index to see a date instead of a number.
  format_set_num_format_index(builtInDate, 14);
  lxw_format* dateTime = workbook_add_format(workbook);
  // A custom pattern, by contrast, is stored in the file, and a reader has to recognize the date
  // in its letters.
  format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);

  const QStringList header = ContactsHeader();
  for (int column = 0; column < header.size(); ++column)
    worksheet_write_string(contacts, 0, lxw_col_t(column), header.at(column).toUtf8().constData(), nullptr);

  worksheet_write_string(contacts, 1, 0, "Jansen, J.", nullptr);
  // A phone number stored as a number: too large for 32 bits, yet exact in a double. It has to
  // come back as plain digits.
  worksheet_write_number(contacts, 1, 1, 31201234567.0, nullptr);
  lxw_datetime born = {1980, 5, 17, 0, 0, 0};
  worksheet_write_datetime(contacts, 1, 2, &born, builtInDate);
  worksheet_write_boolean(contacts, 1, 3, 1, nullptr);
  worksheet_write_string(contacts, 1, 4, "first", nullptr);

  worksheet_write_string(contacts, 2, 0, "de Vries", nullptr);
  worksheet_write_string(contacts, 2, 1, "06-12345678", nullptr);
  // Column C stays empty: the row goes on in the right columns after the gap.
  worksheet_write_boolean(contacts, 2, 3, 0, nullptr);
  if (aInlineStrings) {
    worksheet_write_string(contacts, 2, 4, "bold and plain", nullptr);
  } else {
    // Two runs with different formats in one cell; a reader has to join them to "bold and plain",
    // the same text as the other branch writes.
    lxw_rich_string_tuple boldPart = {bold, const_cast<char*>("bold")};
    lxw_rich_string_tuple plainPart = {nullptr, const_cast<char*>(" and plain")};
    // The library reads the parts up to the closing null pointer.
    lxw_rich_string_tuple* parts[] = {&boldPart, &plainPart, nullptr};
    worksheet_write_rich_string(contacts, 2, 4, parts, nullptr);
  }

  worksheet_write_string(contacts, 3, 0, "\xc3\x9cnal \xc3\x96z", nullptr);
  worksheet_write_number(contacts, 3, 1, 2.5, nullptr);
  lxw_datetime moment = {2026, 12, 15, 13, 45, 0};
  worksheet_write_datetime(contacts, 3, 2, &moment, dateTime);
  // Column D is skipped in this row, so Active stays empty there.
  worksheet_write_string(contacts, 3, 4, "last", nullptr);

  // A second sheet, so that listing sheets and choosing one have something to tell apart.
  worksheet_write_string(notes, 0, 0, "Remark", nullptr);
  worksheet_write_string(notes, 1, 0, "nothing", nullptr);
  return Close(workbook);
}

namespace {

// Records of a BIFF8 stream.
class TBiffStream
{
public:
  // Type, body size and body, so a record takes the size of its body plus 4 bytes.
  // WriteContactsXls counts on that when it computes positions. Long bodies are not split into
  // CONTINUE records; they have to stay within BIFF8's limit of 8224 bytes.
  void Record(quint16 aType, const QByteArray& aBody)
  {
    Add16(mBytes, aType);
    Add16(mBytes, quint16(aBody.size()));
    mBytes += aBody;
  }
  qsizetype Size() const { return mBytes.size(); }
  QByteArray& Bytes() { return mBytes; }

  static void Add16(QByteArray& aBytes, quint16 aValue)
  {
    // The format is little-endian whatever the machine's own byte order.
    const quint16 little = qToLittleEndian(aValue);
    aBytes.append(reinterpret_cast<const char*>(&little), 2);
  }
  static void Add32(QByteArray& aBytes, quint32 aValue)
  {
    const quint32 little = qToLittleEndian(aValue);
    aBytes.append(reinterpret_cast<const char*>(&little), 4);
  }
  static void AddDouble(QByteArray& aBytes, double aValue)
  {
    quint64 bits = 0;
    // Copies the bit pattern; a cast between the pointer types would break the aliasing rules.
    std::memcpy(&bits, &aValue, 8);
    const quint64 little = qToLittleEndian(bits);
    aBytes.append(reinterpret_cast<const char*>(&little), 8);
  }
  // A BIFF8 text: UTF-16LE when it needs it, else one byte per character.
  static void AddText(QByteArray& aBytes, const QString& aText, bool aShortLength)
  {
    // The length counts characters, not bytes. The short form has one byte for it, so it suits
    // texts of at most 255 characters, such as sheet names.
    if (aShortLength)
      aBytes.append(char(aText.size()));
    else
      Add16(aBytes, quint16(aText.size()));
    bool latin1 = true;
    for (const QChar character : aText)
      latin1 = latin1 && character.unicode() < 256;
    // The flag tells the reader the width of the characters. "Ünal Öz" has 7 characters, all below
    // 256, so with a long length it takes 2 + 1 + 7 = 10 bytes.
    aBytes.append(char(latin1 ? 0 : 1));
    if (latin1)
      aBytes += aText.toLatin1();
    else
      for (const QChar character : aText)
        Add16(aBytes, character.unicode());
  }

private:
  QByteArray mBytes;
};

// The body of the record that opens a part of the stream, 16 bytes long. aKind is 0x0005 for the
// workbook globals and 0x0010 for a worksheet.
QByteArray Bof(quint16 aKind)
{
  QByteArray body;
  TBiffStream::Add16(body, 0x0600);
  TBiffStream::Add16(body, aKind);
  TBiffStream::Add16(body, 0x0DBB);
  TBiffStream::Add16(body, 0x07CC);
  TBiffStream::Add32(body, 0);
  TBiffStream::Add32(body, 0x06);
  return body;
}

// The 6 bytes that text, number and boolean cells have in common. aFormat is an index into the XF
// records, in the order WriteContactsXls writes them.
QByteArray CellStart(quint16 aRow, quint16 aColumn, quint16 aFormat)
{
  QByteArray body;
  TBiffStream::Add16(body, aRow);
  TBiffStream::Add16(body, aColumn);
  TBiffStream::Add16(body, aFormat);
  return body;
}

// Kind decides which value counts: Text for eText, Number for the other two, where a boolean is
// true when Number is not 0.
struct TXlsCell
{
  quint16 Row;
  quint16 Column;
  enum { eText, eNumber, eBoolean } Kind;
  QString Text;
  double Number;
  quint16 Format; // 0 general, 1 date, 2 date and time
};

// One complete sheet, from its opening to its closing record. aStrings has to hold every text in
// aCells, since a text cell stores only its index there.
QByteArray Worksheet(const QList<TXlsCell>& aCells, const QStringList& aStrings)
{
  TBiffStream sheet;
  sheet.Record(0x0809, Bof(0x0010));
  quint16 rows = 0;
  quint16 columns = 0;
  for (const TXlsCell& cell : aCells) {
    // The dimension record wants the first row and column past the used area. The last contact
    // cell, row 3 and column 4, gives 4 rows and 5 columns.
    rows = qMax<quint16>(rows, cell.Row + 1);
    columns = qMax<quint16>(columns, cell.Column + 1);
  }
  QByteArray dimension;
  TBiffStream::Add32(dimension, 0);
  TBiffStream::Add32(dimension, rows);
  TBiffStream::Add16(dimension, 0);
  TBiffStream::Add16(dimension, columns);
  TBiffStream::Add16(dimension, 0);
  sheet.Record(0x0200, dimension);
  for (const TXlsCell& cell : aCells) {
    QByteArray body = CellStart(cell.Row, cell.Column, cell.Format);
    if (cell.Kind == TXlsCell::eText) {
      TBiffStream::Add32(body, quint32(aStrings.indexOf(cell.Text)));
      sheet.Record(0x00FD, body); // LABELSST
    } else if (cell.Kind == TXlsCell::eNumber) {
      TBiffStream::AddDouble(body, cell.Number);
      sheet.Record(0x0203, body); // NUMBER
    } else {
      // The first byte is the value; the zero after it marks a boolean rather than an error code.
      body.append(char(cell.Number != 0 ? 1 : 0));
      body.append(char(0));
      sheet.Record(0x0205, body); // BOOLERR
    }
  }
  // The empty closing record. The next sheet starts directly after it, which the positions in the
  // globals depend on.
  sheet.Record(0x000A, QByteArray());
  return sheet.Bytes();
}

// The workbook stream in a compound file of version 3: header, one FAT sector, one directory
// sector, then the stream (at least 4096 bytes, so that it lives in ordinary sectors).
QByteArray CompoundFile(QByteArray aWorkbook)
{
  constexpr quint32 Free = 0xFFFFFFFF;
  constexpr quint32 EndOfChain = 0xFFFFFFFE;
  constexpr quint32 FatSector = 0xFFFFFFFD;
  // Taken before the padding, so that the directory gives the stream's true length.
  const quint32 streamSize = quint32(aWorkbook.size());
  // The outer remainder keeps a full last sector from gaining another 512 bytes. For example, 5000
  // bytes get 120 zeros and fill 10 sectors, while 4096 bytes get none.
  aWorkbook.append(QByteArray((512 - aWorkbook.size() % 512) % 512, '\0'));
  const quint32 streamSectors = quint32(aWorkbook.size() / 512);

  QByteArray header;
  header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header += QByteArray(16, '\0');
  TBiffStream::Add16(header, 0x003E);
  TBiffStream::Add16(header, 3);
  TBiffStream::Add16(header, 0xFFFE);
  // Sector sizes as powers of two: 9 gives the 512 bytes used throughout this function, and 6
  // gives mini sectors of 64 bytes.
  TBiffStream::Add16(header, 9);
  TBiffStream::Add16(header, 6);
  header += QByteArray(6, '\0');
  TBiffStream::Add32(header, 0);          // directory sectors (always 0 in version 3)
  TBiffStream::Add32(header, 1);          // FAT sectors
  TBiffStream::Add32(header, 1);          // first directory sector
  TBiffStream::Add32(header, 0);          // transaction signature
  TBiffStream::Add32(header, 4096);       // mini stream cutoff
  TBiffStream::Add32(header, EndOfChain); // first mini FAT sector
  TBiffStream::Add32(header, 0);
  TBiffStream::Add32(header, EndOfChain); // first DIFAT sector
  TBiffStream::Add32(header, 0);
  TBiffStream::Add32(header, 0); // the FAT is sector 0
  // With the entry above, these 108 make 109 FAT positions and bring the header to exactly 512
  // bytes.
  for (int index = 1; index < 109; ++index)
    TBiffStream::Add32(header, Free);

  // Entry n tells what follows sector n. Sector 0 is the FAT itself and sector 1 the directory, a
  // chain of one, so the stream starts at sector 2.
  QByteArray fat;
  TBiffStream::Add32(fat, FatSector);
  TBiffStream::Add32(fat, EndOfChain);
  // The stream's sector number s is file sector s + 2, so its entry points to s + 3. Eight sectors
  // take 2 to 9: entry 2 holds 3, and entry 9 ends the chain.
  for (quint32 sector = 0; sector < streamSectors; ++sector)
    TBiffStream::Add32(fat, sector + 1 < streamSectors ? sector + 3 : EndOfChain);
  // Fills the one FAT sector of 128 entries. Two are taken, which limits the stream to 126 sectors
  // or 64512 bytes.
  while (fat.size() < 512)
    TBiffStream::Add32(fat, Free);

  // A directory entry of exactly 128 bytes, four to a sector. The name field has 64 bytes with its
  // closing zero, so a name may have 31 characters at most.
  const auto entry = [](const QString& aName, char aType, quint32 aChild, quint32 aStart, quint32 aSize) {
    QByteArray bytes;
    for (const QChar character : aName)
      TBiffStream::Add16(bytes, character.unicode());
    bytes += QByteArray(64 - bytes.size(), '\0');
    // The length is in bytes and includes the closing zero: "Workbook" gives (8 + 1) * 2 = 18. An
    // unused entry has 0.
    TBiffStream::Add16(bytes, aName.isEmpty() ? 0 : quint16((aName.size() + 1) * 2));
    bytes.append(aType);
    bytes.append(char(1)); // black
    TBiffStream::Add32(bytes, 0xFFFFFFFF);
    TBiffStream::Add32(bytes, 0xFFFFFFFF);
    TBiffStream::Add32(bytes, aChild);
    bytes += QByteArray(16 + 4 + 8 + 8, '\0');
    TBiffStream::Add32(bytes, aStart);
    TBiffStream::Add32(bytes, aSize);
    TBiffStream::Add32(bytes, 0);
    return bytes;
  };
  // The root's child is entry 1, the workbook stream. The root has no data of its own because
  // nothing lives in a mini stream.
  QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
  directory += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, streamSize);
  // Two unused entries fill the directory sector to 512 bytes; without them the stream would not
  // start on a sector boundary.
  directory += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
  directory += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
  // The order is fixed by the FAT and the header: sector 0, sector 1, then the stream from sector
  // 2. The header comes before sector 0 and is not counted.
  return header + fat + directory + aWorkbook;
}

} // namespace

// Has the cells of WriteContacts in the older format. The strings are collected first, then the
// sheets are built, and the globals come last because they hold the sheets' positions.
QString WriteContactsXls(const QString& aPath)
{
  // Dates are day numbers. Counting from this day gives the usual numbers from March 1900 on,
  // since the format counts a 29 February 1900 that never was. 1980-05-17 becomes 29358.
  const QDate base(1899, 12, 30);
  const double born = double(base.daysTo(QDate(1980, 5, 17)));
  // The time is a fraction of the day: 13:45 is 825 of 1440 minutes, so the value is about
  // 46371.573.
  const double moment = double(base.daysTo(QDate(2026, 12, 15))) + (13 * 60 + 45) / 1440.0;
  QList<TXlsCell> contacts;
  const QStringList header = ContactsHeader();
  for (quint16 column = 0; column < header.size(); ++column)
    contacts.append({0, column, TXlsCell::eText, header.at(column), 0, 0});
  // Cells without a value are left out, not written empty: row 2 has no column 2 and row 3 no
  // column 3.
  contacts += QList<TXlsCell>{
      {1, 0, TXlsCell::eText, QStringLiteral("Jansen, J."), 0, 0},
      {1, 1, TXlsCell::eNumber, QString(), 31201234567.0, 0},
      {1, 2, TXlsCell::eNumber, QString(), born, 1},
      {1, 3, TXlsCell::eBoolean, QString(), 1, 0},
      {1, 4, TXlsCell::eText, QStringLiteral("first"), 0, 0},
      {2, 0, TXlsCell::eText, QStringLiteral("de Vries"), 0, 0},
      {2, 1, TXlsCell::eText, QStringLiteral("06-12345678"), 0, 0},
      {2, 3, TXlsCell::eBoolean, QString(), 0, 0},
      {2, 4, TXlsCell::eText, QStringLiteral("bold and plain"), 0, 0},
      {3, 0, TXlsCell::eText, QStringLiteral("\u00dcnal \u00d6z"), 0, 0},
      {3, 1, TXlsCell::eNumber, QString(), 2.5, 0},
      {3, 2, TXlsCell::eNumber, QString(), moment, 2},
      {3, 4, TXlsCell::eText, QStringLiteral("last"), 0, 0},
  };
  QList<TXlsCell> notes{{0, 0, TXlsCell::eText, QStringLiteral("Remark"), 0, 0},
                              {1, 0, TXlsCell::eText, QStringLiteral("nothing"), 0, 0}};
  // One table for both sheets, with each text once. A cell's index is the position here, so the
  // list must not change after the sheets are built.
  QStringList strings;
  for (const QList<TXlsCell>* cells : {&contacts, &notes})
    for (const TXlsCell& cell : *cells)
      if (cell.Kind == TXlsCell::eText && !strings.contains(cell.Text))
        strings << cell.Text;

  TBiffStream globals;
  globals.Record(0x0809, Bof(0x0005));
  QByteArray codePage;
  TBiffStream::Add16(codePage, 1200);
  globals.Record(0x0042, codePage);
  QByteArray dateMode;
  // Zero selects the date system that starts in 1900, which the base date above assumes.
  TBiffStream::Add16(dateMode, 0);
  globals.Record(0x0022, dateMode);
  // Cell formats: 0 general, 1 the built-in date, 2 the built-in date and time.
  for (const quint16 format : {quint16(0), quint16(14), quint16(22)}) {
    QByteArray xf;
    TBiffStream::Add16(xf, 0);
    // Only this index makes a number a date: 14 and 22 are built-in formats without a pattern in
    // the file.
    TBiffStream::Add16(xf, format);
    TBiffStream::Add16(xf, 0x0001);
    xf += QByteArray(14, '\0');
    globals.Record(0x00E0, xf);
  }
  // The sheets' positions are known once the globals are complete: each record's size is fixed.
  QByteArray sst;
  // The first count is of uses and the second of different texts. They are equal because no text
  // occurs twice in these sheets.
  TBiffStream::Add32(sst, quint32(strings.size()));
  TBiffStream::Add32(sst, quint32(strings.size()));
  for (const QString& text : strings)
    TBiffStream::AddText(sst, text, false);
  const QByteArray contactsSheet = Worksheet(contacts, strings);
  const QByteArray notesSheet = Worksheet(notes, strings);
  // The size of the body depends on the name alone, so a call with position 0 measures a record
  // before its position is known.
  const auto boundSheet = [](quint32 aPosition, const QString& aName) {
    QByteArray body;
    TBiffStream::Add32(body, aPosition);
    TBiffStream::Add16(body, 0);
    TBiffStream::AddText(body, aName, true);
    return body;
  };
  // Two record headers of 4 bytes and bodies of 16 and 13 bytes make 37.
  const qsizetype boundSheetsSize = 2 * 4 + boundSheet(0, QStringLiteral("Contacts")).size() +
                                    boundSheet(0, QStringLiteral("Notes")).size();
  // The first sheet begins where the globals end: after what is written so far, both sheet
  // records, the string record and the empty closing record, whose headers are the two fours.
  const quint32 firstSheet = quint32(globals.Size() + boundSheetsSize + 4 + sst.size() + 4);
  globals.Record(0x0085, boundSheet(firstSheet, QStringLiteral("Contacts")));
  globals.Record(0x0085, boundSheet(firstSheet + quint32(contactsSheet.size()), QStringLiteral("Notes")));
  globals.Record(0x00FC, sst);
  globals.Record(0x000A, QByteArray());
  QByteArray workbook = globals.Bytes() + contactsSheet + notesSheet;
  // Guards the sum above. A record added to the globals after it without being counted would make
  // both positions point into the wrong place.
  if (qsizetype(firstSheet) != globals.Size())
    return QStringLiteral("the sheet positions came out wrong");
  // Below 4096 bytes a stream would belong in the mini stream; zeros after the last record make
  // it an ordinary one.
  if (workbook.size() < 4096)
    workbook.append(QByteArray(4096 - workbook.size(), '\0'));
  QFile file(aPath);
  if (!file.open(QIODevice::WriteOnly))
    return file.errorString();
  const QByteArray bytes = CompoundFile(workbook);
  // A short write counts as a failure too, not just a write that returns -1.
  return file.write(bytes) == bytes.size() ? QString() : file.errorString();
}

// aRows does not include the header row, so 0 gives a sheet with only the header. A sheet holds
// 1048576 rows, which leaves room for 1048575 contacts. The constant-memory mode keeps memory use
// from growing with the rows.
QString WriteLarge(const QString& aPath, qint64 aRows)
{
  QByteArray temporaryFolder;
  lxw_workbook* workbook = NewWorkbook(aPath, true, temporaryFolder);
  if (workbook == nullptr)
    return QStringLiteral("the workbook cannot be created");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Large");
  worksheet_write_string(sheet, 0, 0, "Name", nullptr);
  worksheet_write_string(sheet, 0, 1, "Phone", nullptr);
  worksheet_write_string(sheet, 0, 2, "City", nullptr);
  for (qint64 row = 0; row < aRows; ++row) {
    // Row 0 is the header, so contact 0 goes to row 1.
    const lxw_row_t line = lxw_row_t(row + 1);
    worksheet_write_string(sheet, line, 0, QByteArray("Contact " + QByteArray::number(row)).constData(),
                           nullptr);
    worksheet_write_number(sheet, line, 1, 31200000000.0 + double(row), nullptr);
    // City names repeat after 1000 rows: row 1234 gets "City 234", while the names and numbers
    // stay different in each row.
    worksheet_write_string(sheet, line, 2, QByteArray("City " + QByteArray::number(row % 1000)).constData(),
                           nullptr);
  }
  return Close(workbook);
}

} // namespace SpreadsheetFixtures
