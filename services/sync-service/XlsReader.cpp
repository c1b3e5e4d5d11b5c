/*
 * Reads one worksheet of a binary Excel workbook through a FreeXL handle. Open() lists the sheets,
 * selects one and notes its dimensions; Read() then walks the cells by row and column and hands
 * each row with a value to the callback. The handle is the shared state: it is null unless Open()
 * succeeded, and Read() refuses to work without it. Size and Position() both count sheet rows, so
 * they can be compared.
 */
#include "XlsReader.h"

#include "ExcelFileReader.h"
#include "SpreadsheetCells.h"

#include <QFile>

#include <freexl.h>
#include <unistd.h>

namespace {

QString FreeXlError(int aCode)
{
  switch (aCode) {
  case FREEXL_FILE_NOT_FOUND: return QStringLiteral("Unable to find the selected file");
  case FREEXL_CFBF_INVALID_SIGNATURE: return QStringLiteral("The selected file is not an Excel workbook");
  case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("The Excel file is too large to be read");
  default: return QStringLiteral("The Excel file is damaged (FreeXL error %1)").arg(aCode);
  }
}

} // namespace

TXlsReader::~TXlsReader()
{
  Close();
}

// Resetting the pointer makes repeated calls harmless: Open() calls this first, again on its
// failures, and the destructor once more.
void TXlsReader::Close()
{
  if (mHandle != nullptr)
    freexl_close(mHandle);
  mHandle = nullptr;
}

QString TXlsReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  Close();
  mSheetNames.clear();
  mDescription = {};
  // The access check and its clear message come from opening the file ourselves first.
  int descriptor = -1;
  QString error = TExcelFileReader::OpenFile(aSettings, descriptor);
  if (!error.isEmpty())
    return error;
  ::close(descriptor);
  // freexl_open() takes a path instead of a descriptor, so the name is passed on in the encoding
  // of the file system.
  const QByteArray path = QFile::encodeName(GetIdentifierValue(aSettings, QStringLiteral("File")).toString());
  const int opened = freexl_open(path.constData(), &mHandle);
  if (opened != FREEXL_OK) {
    Close();
    return FreeXlError(opened);
  }
  unsigned int value = 0;
  if (freexl_get_info(mHandle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
      value == FREEXL_BIFF_OBFUSCATED) {
    Close();
    return QStringLiteral("The Excel file is protected with a password");
  }
  unsigned int sheetCount = 0;
  if (freexl_get_info(mHandle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
    sheetCount = 0;
  // FreeXL takes the index as an unsigned short; without the limit, 65536 would wrap to 0 and list
  // the first sheet again. A name that cannot be read ends the list instead of being skipped,
  // because a position in mSheetNames must remain the FreeXL index of that sheet.
  for (unsigned int index = 0; index < sheetCount && index <= 0xFFFF; ++index) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(mHandle, static_cast<unsigned short>(index), &name) != FREEXL_OK)
      break;
    mSheetNames << QString::fromUtf8(name != nullptr ? name : "");
  }
  const QString sheet = TExcelFileReader::SheetSetting(aSettings);
  const qsizetype sheetIndex = TExcelFileReader::FindSheet(mSheetNames, sheet);
  if (sheetIndex < 0) {
    // Close() leaves mSheetNames alone, and the choice of message below depends on that.
    Close();
    return mSheetNames.isEmpty() ? QStringLiteral("The selected file holds no worksheet")
                                 : QStringLiteral("The sheet %1 is not in the selected file").arg(sheet);
  }
  int result = freexl_select_active_worksheet(mHandle, static_cast<unsigned short>(sheetIndex));
  if (result == FREEXL_OK)
    result = freexl_worksheet_dimensions(mHandle, &mRows, &mColumns);
  if (result != FREEXL_OK) {
    Close();
    return FreeXlError(result);
  }
  mDescription.Size = mRows;
  // The first row holds the field names: 1001 rows make 1000 records, and an empty sheet makes 0
  // instead of -1. Blank rows are counted here although Read() leaves them out, so the total can
  // be too high.
  mDescription.TotalRecords = mRows > 0 ? qint64(mRows) - 1 : 0;
  return QString();
}

QStringList TXlsReader::SheetTables() const
{
  QStringList tables;
  for (const QString& name : mSheetNames)
    tables << name + QLatin1Char('$');
  return tables;
}

// Each call starts again at the first row. The index given to the callback counts only the rows
// delivered: if sheet rows 0 and 2 have values and row 1 is blank, they arrive as 0 and 1.
QString TXlsReader::Read(const TRowEvent& aRowEvent)
{
  if (mHandle == nullptr)
    return QStringLiteral("The selected file is not an Excel workbook");
  mPosition = 0;
  qint64 rowIndex = 0;
  QStringList row;
  for (unsigned int rowNumber = 0; rowNumber < mRows; ++rowNumber) {
    row.clear();
    bool hasValue = false;
    for (unsigned short column = 0; column < mColumns; ++column) {
      FreeXL_CellValue cell;
      const int result = freexl_get_cell_value(mHandle, rowNumber, column, &cell);
      if (result != FREEXL_OK)
        return FreeXlError(result);
      QString text;
      switch (cell.type) {
      case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
      case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 becomes "0.3" and not
        // "0.30000000000000004".
        text = TSpreadsheetCells::NumberText(QString::number(cell.value.double_value, 'g', 15));
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        // Dates and times come as "YYYY-MM-DD", "HH:MM:SS" or both, the form the .xlsx reader gives.
        text = QString::fromUtf8(cell.value.text_value != nullptr ? cell.value.text_value : "");
        break;
      default: break;
      }
      if (!text.isEmpty()) {
        // The row grows only as far as its last filled cell: a single value in column 2 gives
        // three entries, the first two empty. Rows can therefore be shorter than mColumns.
        if (row.size() <= column)
          row.resize(column + 1);
        row[column] = text;
        hasValue = true;
      }
    }
    // Moved on before the callback, so Position() already includes the row being delivered; blank
    // rows count too.
    mPosition = rowNumber + 1;
    if (hasValue && !aRowEvent(rowIndex++, row))
      return QString();
  }
  return QString();
}
