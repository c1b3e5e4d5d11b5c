/*
 * Adapts a TCsvTextFile to the reader interface: the settings choose the file, and the other
 * methods pass on what that object reports.
 */
#include "TextFileReader.h"

#include "TextFileDatasource.h"

QString TTextFileReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  const QString fileName = TTextFileDatasource::FileName(aSettings);
  if (fileName.isEmpty())
    return QStringLiteral("No file selected");
  return mFile.Open(fileName);
}

TDatasourceReader::TDescription TTextFileReader::Description() const
{
  TDescription description;
  // A tab would not be visible as text, so it is spelled out; a semicolon stays ";".
  description.Delimiter =
      mFile.Delimiter() == QLatin1Char('\t') ? QStringLiteral("tab") : QString(mFile.Delimiter());
  description.Encoding = mFile.EncodingName();
  description.Size = mFile.FileSize();
  return description;
}

QString TTextFileReader::Read(const TRowEvent& aRowEvent)
{
  return mFile.Read(aRowEvent);
}
