/*
 * Reads Excel workbooks by looking at a file's first bytes and handing the work to a reader for
 * the zip-based or the compound binary format. Open picks that reader and stores it in mWorkbook;
 * description, rows and position are then asked of it, with neutral answers or an error text while
 * none is set. Listing the sheets opens the file again and so replaces the workbook that was open
 * before.
 */
#include "ExcelFileReader.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include "json/JsonWriter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString NotAWorkbook = QStringLiteral("The selected file is not an Excel workbook");

} // namespace

QString TExcelFileReader::SheetSetting(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  return GetIdentifierValue(aSettings, QStringLiteral("Sheet")).toString();
}

QString TExcelFileReader::OpenFile(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                   int& aDescriptor)
{
  const QString path = GetIdentifierValue(aSettings, QStringLiteral("File")).toString();
  if (path.isEmpty())
    return QStringLiteral("No file selected");
  // On success the caller takes over the descriptor and has to close it or pass it on. O_CLOEXEC
  // keeps it from being inherited by programs this process starts.
  aDescriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (aDescriptor < 0)
    return errno == EACCES || errno == EPERM ? QStringLiteral("Access denied to the selected file")
                                             : QStringLiteral("Unable to find the selected file");
  return QString();
}

qsizetype TExcelFileReader::FindSheet(const QStringList& aSheetNames, const QString& aSheet)
{
  if (aSheet.isEmpty())
    return aSheetNames.isEmpty() ? -1 : 0;
  // Two passes keep an exact match ahead of a looser one: with the sheets "data" and "Data",
  // "Data$" finds index 1 in the first pass, while "DATA" finds index 0 in the second.
  for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive})
    for (qsizetype index = 0; index < aSheetNames.size(); ++index) {
      const QString& name = aSheetNames.at(index);
      if (aSheet.compare(name + QLatin1Char('$'), sensitivity) == 0 || aSheet.compare(name, sensitivity) == 0)
        return index;
    }
  return -1;
}

QString TExcelFileReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  mWorkbook.reset();
  int descriptor = -1;
  const QString error = OpenFile(aSettings, descriptor);
  if (!error.isEmpty())
    return error;
  unsigned char start[8] = {};
  // pread leaves the file offset at 0, so the workbook reader gets the descriptor unmoved.
  const ssize_t count = ::pread(descriptor, start, sizeof(start), 0);
  static const unsigned char ZipStart[] = {'P', 'K', 3, 4};
  static const unsigned char CompoundStart[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (count >= 4 && std::equal(ZipStart, ZipStart + 4, start)) {
    auto workbook = std::make_unique<TXlsxReader>();
    const QString openError = workbook->OpenDescriptor(descriptor, SheetSetting(aSettings));
    // The reader is kept whatever openError says, so callers must go by the returned text.
    mWorkbook = std::move(workbook);
    return openError;
  }
  ::close(descriptor);
  if (count == 8 && std::equal(CompoundStart, CompoundStart + 8, start)) {
    // This reader opens the file itself from the settings, which is why the descriptor is already
    // closed here.
    mWorkbook = std::make_unique<TXlsReader>();
    return mWorkbook->Open(aSettings);
  }
  // A file shorter than a signature, even an empty one, is no workbook; only a failed read gets
  // the other text.
  return count < 0 ? QStringLiteral("Unable to read the file") : NotAWorkbook;
}

TDatasourceReader::TDescription TExcelFileReader::Description() const
{
  return mWorkbook ? mWorkbook->Description() : TDescription();
}

QString TExcelFileReader::Read(const TRowEvent& aRowEvent)
{
  return mWorkbook ? mWorkbook->Read(aRowEvent) : NotAWorkbook;
}

qint64 TExcelFileReader::Position() const
{
  return mWorkbook ? mWorkbook->Position() : 0;
}

QStringList TExcelFileReader::SheetTables() const
{
  if (const auto* xlsx = dynamic_cast<const TXlsxReader*>(mWorkbook.get()))
    return xlsx->SheetTables();
  if (const auto* xls = dynamic_cast<const TXlsReader*>(mWorkbook.get()))
    return xls->SheetTables();
  return {};
}

QString TExcelFileReader::Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                               const QString& aResource, QString& aResultJson)
{
  if (aResource != QLatin1String("Sheets"))
    return TDatasourceReader::Info(aSettings, aResource, aResultJson);
  // The list does not depend on the sheet chosen before; a sheet that is gone must not hide it.
  TCorvanti2014CommunicationIdentifierValueRecordArray fileOnly;
  SetIdentifierValue(fileOnly, QStringLiteral("File"), GetIdentifierValue(aSettings, QStringLiteral("File")));
  // This leaves the workbook open on its first sheet, so Open must run again with the full
  // settings before rows of another sheet are read.
  const QString error = Open(fileOnly);
  if (!error.isEmpty())
    return error;
  TJsonWriter writer;
  writer.BeginObject();
  writer.Key(u"Sheets");
  writer.BeginArray();
  for (const QString& table : SheetTables())
    writer.String(table);
  writer.EndArray();
  writer.EndObject();
  aResultJson = writer.TakeText();
  return QString();
}
