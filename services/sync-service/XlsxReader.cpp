/*
 * Reads one worksheet of an .xlsx workbook, a zip archive of XML parts, as rows of text. Opening
 * follows the relationships from the package to the workbook, collects sheets and number styles,
 * and leaves the sheet stream just before its first row. Read() then turns cells into text in a
 * single forward pass, pulling shared strings from a second stream when a cell refers to them. An
 * object serves one workbook, since sheets and styles are appended to lists that start out empty,
 * but Read() can run repeatedly: mAtCells tells it whether the sheet must be started again.
 */
#include "XlsxReader.h"

#include "ExcelFileReader.h"

#include <QDir>

#include <unistd.h>
#include <zip.h>

namespace {

const QString NotAWorkbook = QStringLiteral("The selected file is not an Excel workbook");

// The value of the attribute with this local name, whatever its namespace.
QStringView Attribute(const QXmlStreamReader& aXml, QLatin1String aName)
{
  // Ignoring the namespace lets "id" find the prefixed "r:id" of a sheet element. The result is a
  // view without text of its own, so whatever must outlive the current element is copied with
  // toString().
  for (const QXmlStreamAttribute& attribute : aXml.attributes())
    if (attribute.name() == aName)
      return attribute.value();
  return QStringView();
}

// A relationship target, relative to the folder of the part that names it, as an archive path.
QString ResolveTarget(const QString& aSourceFolder, QStringView aTarget)
{
  // With the folder "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
  // "../docProps/app.xml" becomes "docProps/app.xml". A leading slash means the archive root:
  // "/xl/styles.xml" becomes "xl/styles.xml", as archive paths have no slash in front.
  const QString target = aTarget.toString();
  if (target.startsWith(QLatin1Char('/')))
    return QDir::cleanPath(target.mid(1));
  return QDir::cleanPath(aSourceFolder.isEmpty() ? target : aSourceFolder + QLatin1Char('/') + target);
}

// "xl/workbook.xml" gives "xl"; a name without a slash gives an empty string, which stands for the
// archive root.
QString FolderOf(const QString& aMember)
{
  const qsizetype slash = aMember.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : aMember.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the
// list of the package itself, which is how ReadPackage() starts.
QString RelationshipsOf(const QString& aMember)
{
  const QString folder = FolderOf(aMember);
  const QString name = aMember.mid(folder.isEmpty() ? 0 : folder.size() + 1);
  return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name +
         QStringLiteral(".rels");
}

struct TRelationship
{
  QString Id;
  QString Type; // the last part of the type address: "officeDocument", "worksheet", ...
  QString Target;
};

QString ReadRelationships(zip* aArchive, const QString& aMember, QList<TRelationship>& aRelationships)
{
  TZipXmlStream stream;
  QString error = stream.Open(aArchive, RelationshipsOf(aMember));
  if (!error.isEmpty())
    return error;
  const QString folder = FolderOf(aMember);
  // Invalid ends the loop both at the end of the part and on a failure; Error() after the loop
  // tells the two apart.
  while (stream.Next() != QXmlStreamReader::Invalid) {
    QXmlStreamReader& xml = stream.Xml();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
      continue;
    // Only the text after the last slash is kept, so types whose addresses differ in the front
    // part compare alike. Without a slash, -1 + 1 = 0 keeps the whole text.
    const QStringView type = Attribute(xml, QLatin1String("Type"));
    aRelationships.append({Attribute(xml, QLatin1String("Id")).toString(),
                           type.mid(type.lastIndexOf(u'/') + 1).toString(),
                           ResolveTarget(folder, Attribute(xml, QLatin1String("Target")))});
  }
  return stream.Error();
}

} // namespace

TXlsxReader::TXlsxReader() = default;

// The streams read from the archive, so they are closed before it goes; their own destructors
// would run only after this body. zip_discard() closes the archive without writing anything.
TXlsxReader::~TXlsxReader()
{
  mSheet.Close();
  mSharedStringsStream.Close();
  if (mArchive != nullptr)
    zip_discard(mArchive);
}

QString TXlsxReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  int descriptor = -1;
  const QString error = TExcelFileReader::OpenFile(aSettings, descriptor);
  if (!error.isEmpty())
    return error;
  return OpenDescriptor(descriptor, TExcelFileReader::SheetSetting(aSettings));
}

QString TXlsxReader::OpenDescriptor(int aDescriptor, const QString& aSheet)
{
  int zipError = 0;
  // On success libzip owns the descriptor; only on failure is it still ours to close.
  mArchive = zip_fdopen(aDescriptor, ZIP_RDONLY, &zipError);
  if (mArchive == nullptr) {
    ::close(aDescriptor);
    return NotAWorkbook;
  }
  QString error = ReadPackage();
  if (!error.isEmpty())
    return error;
  QStringList names;
  for (const TSheet& sheet : mSheets)
    names << sheet.Name;
  mSheetIndex = TExcelFileReader::FindSheet(names, aSheet);
  if (mSheetIndex < 0)
    return mSheets.isEmpty() ? QStringLiteral("The selected file holds no worksheet")
                             : QStringLiteral("The sheet %1 is not in the selected file").arg(aSheet);
  return StartSheet();
}

// Finds the parts by following relationships instead of relying on fixed paths: package list,
// workbook, then the workbook's own list. That list is read before the workbook's XML, because a
// sheet element carries just an id that has to be looked up in it.
QString TXlsxReader::ReadPackage()
{
  QList<TRelationship> packageRelationships;
  QString error = ReadRelationships(mArchive, QString(), packageRelationships);
  // A zip file without a readable package list is some other kind of archive, so the stream's own
  // error is replaced by the general message.
  if (!error.isEmpty())
    return NotAWorkbook;
  QString workbook;
  for (const TRelationship& relationship : packageRelationships)
    if (relationship.Type == QLatin1String("officeDocument"))
      workbook = relationship.Target;
  if (workbook.isEmpty())
    return NotAWorkbook;
  QList<TRelationship> relationships;
  error = ReadRelationships(mArchive, workbook, relationships);
  if (!error.isEmpty())
    return error;
  QString styles;
  for (const TRelationship& relationship : relationships) {
    if (relationship.Type == QLatin1String("sharedStrings"))
      mSharedStringsMember = relationship.Target;
    else if (relationship.Type == QLatin1String("styles"))
      styles = relationship.Target;
  }
  TZipXmlStream stream;
  error = stream.Open(mArchive, workbook);
  if (!error.isEmpty())
    return error;
  while (stream.Next() != QXmlStreamReader::Invalid) {
    QXmlStreamReader& xml = stream.Xml();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("workbookPr")) {
      const QStringView date1904 = Attribute(xml, QLatin1String("date1904"));
      // Both XML spellings of true are accepted, and a missing attribute means false. Read()
      // passes the flag to DateText(), because the same serial number is a different day when
      // counting starts in 1904.
      mDate1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
    } else if (xml.name() == QLatin1String("sheet")) {
      const QStringView id = Attribute(xml, QLatin1String("id"));
      // Chart sheets are in the list too; only worksheets hold cells.
      for (const TRelationship& relationship : relationships)
        if (relationship.Id == id && relationship.Type == QLatin1String("worksheet"))
          mSheets.append({Attribute(xml, QLatin1String("name")).toString(), relationship.Target});
    }
  }
  error = stream.Error();
  if (!error.isEmpty())
    return error;
  // Without a styles part mStyleDateKinds stays empty, and Read() then treats numeric cells as
  // plain numbers.
  return styles.isEmpty() ? QString() : ReadStyles(styles);
}

// Fills mStyleDateKinds so that its index equals the "s" attribute of a cell, which is the
// position of an xf element within cellXfs. Each such xf must therefore append exactly one entry,
// also when its format is no date.
QString TXlsxReader::ReadStyles(const QString& aMember)
{
  QHash<int, TSpreadsheetCells::TDateKind> customFormats;
  TZipXmlStream stream;
  QString error = stream.Open(mArchive, aMember);
  if (!error.isEmpty())
    return error;
  // The cellStyleXfs section holds xf elements as well; counting those would shift the indexes of
  // all cell styles.
  bool inCellFormats = false;
  while (stream.Next() != QXmlStreamReader::Invalid) {
    QXmlStreamReader& xml = stream.Xml();
    if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
      inCellFormats = false;
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("numFmt")) {
      // Custom formats stand before cellXfs in a styles part, so they are known by the time an xf
      // refers to them and one pass is enough.
      customFormats.insert(
          Attribute(xml, QLatin1String("numFmtId")).toInt(),
          TSpreadsheetCells::DateKindOfFormatCode(Attribute(xml, QLatin1String("formatCode"))));
    } else if (xml.name() == QLatin1String("cellXfs")) {
      inCellFormats = true;
    } else if (inCellFormats && xml.name() == QLatin1String("xf")) {
      const int format = Attribute(xml, QLatin1String("numFmtId")).toInt();
      // A format declared in the file takes precedence; the built-in meaning is used only for
      // numbers it does not declare.
      mStyleDateKinds.append(customFormats.contains(format)
                                 ? customFormats.value(format)
                                 : TSpreadsheetCells::DateKindOfBuiltInFormat(format));
    }
  }
  return stream.Error();
}

QStringList TXlsxReader::SheetTables() const
{
  QStringList tables;
  for (const TSheet& sheet : mSheets)
    tables << sheet.Name + QLatin1Char('$');
  return tables;
}

// Runs once from OpenDescriptor() and again from Read() for each later pass. The flag mAtCells is
// set only when the sheetData element is reached, so a failed start is never mistaken for a ready
// stream.
QString TXlsxReader::StartSheet()
{
  mDescription = {};
  mAtCells = false;
  QString error = mSheet.Open(mArchive, mSheets.at(mSheetIndex).Member);
  if (!error.isEmpty())
    return error;
  mDescription.Size = mSheet.Size();
  while (mSheet.Next() != QXmlStreamReader::Invalid) {
    QXmlStreamReader& xml = mSheet.Xml();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("dimension")) {
      // "A1:D1001": the header and 1000 records.
      const QStringView reference = Attribute(xml, QLatin1String("ref"));
      // Rows 1 and 1001 give 1001 - 1 = 1000, with no + 1 because the first row is the header.
      // Without a colon both ends are the same cell, so "A1" gives 0. A reversed range or a first
      // row below 1 leaves the default total in place.
      const qsizetype colon = reference.indexOf(u':');
      const qint64 first = TSpreadsheetCells::RowOfReference(colon < 0 ? reference : reference.left(colon));
      const qint64 last = TSpreadsheetCells::RowOfReference(colon < 0 ? reference : reference.mid(colon + 1));
      if (first > 0 && last >= first)
        mDescription.TotalRecords = last - first;
    } else if (xml.name() == QLatin1String("sheetData")) {
      mAtCells = true;
      // Stops right behind the opening tag, so the next token belongs to the first row.
      return QString();
    }
  }
  error = mSheet.Error();
  return error.isEmpty() ? QStringLiteral("The Excel file is damaged: the sheet has no cells") : error;
}

// Reads the table forward until entry aIndex is in mSharedStrings and keeps all entries on the
// way. If the first request is for 5, entries 0 to 5 are read, and a later request for 2 is
// answered from the list, also in another pass.
QString TXlsxReader::SharedString(qint64 aIndex, QString& aText)
{
  if (aIndex < 0)
    return QStringLiteral("The Excel file is damaged: a cell refers to a text that is not there");
  // A table that broke off stays broken: every later pass says why, as the first one did.
  if (aIndex >= mSharedStrings.size() && !mSharedStringsError.isEmpty())
    return mSharedStringsError;
  // True only while the table has never been started. A workbook without a table is marked as
  // done, so the request ends in the message about the missing text below.
  if (!mSharedStringsStream.IsOpen() && !mSharedStringsDone && mSharedStrings.isEmpty()) {
    if (mSharedStringsMember.isEmpty())
      mSharedStringsDone = true;
    else if (const QString error = mSharedStringsStream.Open(mArchive, mSharedStringsMember);
             !error.isEmpty())
      return error;
  }
  // Texts are taken from the table only as far as the cells need them.
  QString text;
  // These locals can start afresh on each call, because the loop is left for a found text only
  // right after a closing si, between two entries. Phonetic runs (rPh) hold reading aids with t
  // elements of their own, which must not be mixed into the text.
  int phonetic = 0;
  bool inText = false;
  while (aIndex >= mSharedStrings.size() && !mSharedStringsDone) {
    const QXmlStreamReader::TokenType token = mSharedStringsStream.Next();
    QXmlStreamReader& xml = mSharedStringsStream.Xml();
    if (token == QXmlStreamReader::Invalid) {
      // Entries read before a failure remain usable; only requests beyond them get the saved
      // error.
      mSharedStringsDone = true;
      mSharedStringsError = mSharedStringsStream.Error();
      mSharedStringsStream.Close();
      if (!mSharedStringsError.isEmpty())
        return mSharedStringsError;
    } else if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("si"))
        text.clear();
      else if (xml.name() == QLatin1String("rPh"))
        ++phonetic;
      else if (xml.name() == QLatin1String("t"))
        inText = phonetic == 0;
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == QLatin1String("si"))
        mSharedStrings.append(text);
      else if (xml.name() == QLatin1String("rPh"))
        --phonetic;
      else if (xml.name() == QLatin1String("t"))
        inText = false;
    } else if (token == QXmlStreamReader::Characters && inText) {
      // Appended, because one entry may consist of several formatted runs: "To" and "tal" become
      // "Total".
      text += xml.text();
    }
  }
  if (aIndex >= mSharedStrings.size())
    return QStringLiteral("The Excel file is damaged: a cell refers to a text that is not there");
  aText = mSharedStrings.at(aIndex);
  return QString();
}

QString TXlsxReader::Read(const TRowEvent& aRowEvent)
{
  if (mSheetIndex < 0)
    return NotAWorkbook;
  // Every pass starts at the first row; Open() left the stream there for the first one.
  if (!mAtCells) {
    const QString error = StartSheet();
    if (!error.isEmpty())
      return error;
  }
  // Cleared before the first token is read, so that a pass that fails or is stopped early also
  // makes the next one start over.
  mAtCells = false;
  qint64 rowIndex = 0;
  QStringList row;
  bool rowHasValue = false;
  // The cell being read.
  int column = -1;
  // Zero-based column for a cell that carries no reference: it follows the cell before it, so
  // after "C3" (column 2) it is 3.
  int nextColumn = 0;
  QString type;
  int style = 0;
  QString value;
  // Text is collected only inside v, or inside t of an inline string. The text of a formula
  // element therefore never gets into the value.
  bool inValue = false;
  bool inInline = false;
  int phonetic = 0;
  for (;;) {
    const QXmlStreamReader::TokenType token = mSheet.Next();
    if (token == QXmlStreamReader::Invalid)
      return mSheet.Error();
    QXmlStreamReader& xml = mSheet.Xml();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView name = xml.name();
      if (name == QLatin1String("row")) {
        row.clear();
        rowHasValue = false;
        nextColumn = 0;
      } else if (name == QLatin1String("c")) {
        const QStringView reference = Attribute(xml, QLatin1String("r"));
        column = reference.isEmpty() ? nextColumn : TSpreadsheetCells::ColumnOfReference(reference);
        if (column < 0)
          return QStringLiteral("The Excel file is damaged: a cell has the reference %1").arg(reference);
        // A cell without a type falls through to the numeric branch at its end, and one without a
        // style uses style 0.
        type = Attribute(xml, QLatin1String("t")).toString();
        style = Attribute(xml, QLatin1String("s")).toInt();
        value.clear();
      } else if (name == QLatin1String("v")) {
        inValue = true;
      } else if (name == QLatin1String("is")) {
        inInline = true;
      } else if (name == QLatin1String("rPh")) {
        ++phonetic;
      } else if (name == QLatin1String("t") && inInline && phonetic == 0) {
        inValue = true;
      }
    } else if (token == QXmlStreamReader::Characters) {
      if (inValue)
        value += xml.text();
    } else if (token == QXmlStreamReader::EndElement) {
      const QStringView name = xml.name();
      if (name == QLatin1String("v") || name == QLatin1String("t")) {
        inValue = false;
      } else if (name == QLatin1String("is")) {
        inInline = false;
      } else if (name == QLatin1String("rPh")) {
        --phonetic;
      } else if (name == QLatin1String("c")) {
        QString text;
        if (type == QLatin1String("s")) {
          bool ok = false;
          const qint64 index = value.trimmed().toLongLong(&ok);
          // An index that is no number becomes -1, which SharedString() rejects as damage instead
          // of returning the text of entry 0.
          const QString error = SharedString(ok ? index : -1, text);
          if (!error.isEmpty())
            return error;
        } else if (type == QLatin1String("b")) {
          text = TSpreadsheetCells::BooleanText(value.trimmed() == QLatin1String("1"));
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                   type == QLatin1String("e") || type == QLatin1String("d")) {
          // Inline strings, formula texts, error values such as "#N/A" and ISO dates already are
          // text and are taken as written.
          text = value;
        } else if (!value.isEmpty()) {
          // A date is stored as a plain number, and only the style tells the difference: 45292
          // with a date style is 2024-01-01 when counting from 1900, otherwise just 45292. A style
          // index outside the list counts as no date.
          const TSpreadsheetCells::TDateKind kind = style >= 0 && style < mStyleDateKinds.size()
                                                        ? mStyleDateKinds.at(style)
                                                        : TSpreadsheetCells::TDateKind::eNone;
          bool ok = false;
          const double number = value.toDouble(&ok);
          text = kind != TSpreadsheetCells::TDateKind::eNone && ok
                     ? TSpreadsheetCells::DateText(number, mDate1904, kind)
                     : TSpreadsheetCells::NumberText(value);
        }
        if (!text.isEmpty()) {
          // Cells without text do not extend the row: a lone value in column D gives four entries,
          // the first three empty, and nothing is added after the last value.
          if (row.size() <= column)
            row.resize(column + 1);
          row[column] = text;
          rowHasValue = true;
        }
        // Moves on after an empty cell too, or later cells without a reference would slip to the
        // left.
        nextColumn = column + 1;
      } else if (name == QLatin1String("row")) {
        // Rows without any value are left out, as blank lines of a text file are.
        if (rowHasValue && !aRowEvent(rowIndex++, row))
          return QString();
      } else if (name == QLatin1String("sheetData")) {
        // Whatever follows the cells in the sheet is not parsed. Reaching this point and being
        // stopped by the callback both return an empty text, as neither is an error.
        return QString();
      }
    }
  }
}
