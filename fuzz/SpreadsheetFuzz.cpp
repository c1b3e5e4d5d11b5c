/*
 * Reads an open reader twice through one helper and aborts through FuzzCheck when the passes
 * differ in rows or in error text.
 */
#include "SpreadsheetFuzz.h"

#include "FuzzCheck.h"

namespace {

QString ReadPass(TDatasourceReader& aReader, qint64 aMaximumRows, QList<QStringList>& aRows)
{
  // Starts at 0 in each pass, so the reader has to number its rows afresh on every Read.
  qint64 expected = 0;
  return aReader.Read([&](qint64 aRowIndex, const QStringList& aRow) {
    FuzzCheck(aRowIndex == expected++, "rows out of order");
    for (const QString& field : aRow)
      FuzzUse(field);
    aRows.append(aRow);
    // Tested after the append, so the row that reaches the maximum is still kept.
    return aRows.size() < aMaximumRows;
  });
}

} // namespace

void FuzzReadTwice(TDatasourceReader& aReader, qint64 aMaximumRows)
{
  const TDatasourceReader::TDescription description = aReader.Description();
  FuzzUse(description.Delimiter);
  FuzzUse(description.Encoding);
  QList<QStringList> first, second;
  const QString firstError = ReadPass(aReader, aMaximumRows, first);
  FuzzCheck(aReader.Position() >= 0, "negative position");
  const QString secondError = ReadPass(aReader, aMaximumRows, second);
  FuzzCheck(firstError == secondError, "a second pass ended otherwise");
  FuzzCheck(first == second, "a second pass gave other rows");
}
