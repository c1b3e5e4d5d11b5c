#include "TextFileDatasource.h"

#include "DatasourceReader.h"
#include "TextFileReader.h"

#include "communication/JsonWriter.h"

#include <QSet>

QString TTextFileDatasource::FileName(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  return GetIdentifierValue(aSettings, QStringLiteral("filename")).toString();
}

QStringList TTextFileDatasource::FieldIdentifiers(const QStringList& aHeader)
{
  QStringList identifiers;
  QSet<QString> taken;
  for (qsizetype index = 0; index < aHeader.size(); ++index) {
    QString base = aHeader.at(index).trimmed();
    if (base.isEmpty())
      base = QStringLiteral("Column %1").arg(index + 1);
    QString identifier = base;
    for (int suffix = 2; taken.contains(identifier.toCaseFolded()); ++suffix)
      identifier = base + QStringLiteral(" (%1)").arg(suffix);
    taken.insert(identifier.toCaseFolded());
    identifiers << identifier;
  }
  return identifiers;
}

QString TTextFileDatasource::FieldTypeOfColumn(const QString& aColumnName)
{
  const QString name = aColumnName.toCaseFolded();
  const auto any = [&name](std::initializer_list<const char*> aWords) {
    for (const char* word : aWords)
      if (name.contains(QLatin1String(word)))
        return true;
    return false;
  };
  if (any({"phone", "tel", "mobile", "mobiel", "gsm", "fax"}))
    return QStringLiteral("Phone number");
  if (any({"mail"}))
    return QStringLiteral("Email");
  if (any({"company", "organization", "organisation", "bedrijf"}))
    return QStringLiteral("Organization");
  if (any({"city", "plaats"}))
    return QStringLiteral("City");
  if (any({"country", "land"}))
    return QStringLiteral("Country");
  if (any({"address", "street", "adres"}))
    return QStringLiteral("Address");
  if (any({"name", "naam"}))
    return QStringLiteral("Name");
  return QStringLiteral("Custom field");
}

TTextFileDatasource::TPreview TTextFileDatasource::ReadPreview(const QString& aFileName, int aReturnSize)
{
  TTextFileReader reader;
  return ReadPreview(reader, {{QStringLiteral("filename"), aFileName}}, aReturnSize);
}

TTextFileDatasource::TPreview
TTextFileDatasource::ReadPreview(TDatasourceReader& aReader,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                 int aReturnSize)
{
  TPreview preview;
  if (FileName(aSettings).isEmpty()) {
    preview.Error = QStringLiteral("No file selected");
    return preview;
  }
  preview.Error = aReader.Open(aSettings);
  if (!preview.Error.isEmpty())
    return preview;
  const qint64 wanted = qMax(0, aReturnSize);
  QStringList header;
  preview.Error = aReader.Read([&](qint64 aRowIndex, const QStringList& aRow) {
    if (aRowIndex == 0)
      header = aRow;
    else
      preview.Rows.append(aRow);
    return preview.Rows.size() < wanted;
  });
  preview.BytesRead = aReader.Position();
  if (!preview.Error.isEmpty())
    return preview;
  if (header.isEmpty()) {
    preview.Error = QStringLiteral("No records found");
    return preview;
  }
  preview.FieldIdentifiers = FieldIdentifiers(header);
  const TDatasourceReader::TDescription description = aReader.Description();
  preview.Delimiter = description.Delimiter;
  preview.Encoding = description.Encoding;
  return preview;
}

void TTextFileDatasource::WriteDataResult(TJsonWriter& aWriter, const TPreview& aPreview,
                                          const QString& aFileName)
{
  aWriter.BeginObject();
  aWriter.Key(u"DatasourceFields");
  aWriter.BeginArray();
  for (const QString& identifier : aPreview.FieldIdentifiers) {
    aWriter.BeginObject();
    aWriter.Member(u"FieldLabel", identifier);
    aWriter.Member(u"Identifier", identifier);
    aWriter.Member(u"FieldType", FieldTypeOfColumn(identifier));
    aWriter.EndObject();
  }
  aWriter.EndArray();
  aWriter.Key(u"DatasourceRows");
  aWriter.BeginArray();
  for (const QStringList& row : aPreview.Rows) {
    aWriter.BeginArray();
    // Every row has one value per field, whatever the line held.
    for (qsizetype index = 0; index < aPreview.FieldIdentifiers.size(); ++index)
      aWriter.String(index < row.size() ? QStringView(row.at(index)) : QStringView());
    aWriter.EndArray();
  }
  aWriter.EndArray();
  aWriter.Key(u"DatasourceSettings");
  aWriter.BeginObject();
  aWriter.Member(u"filename", aFileName);
  aWriter.EndObject();
  aWriter.Member(u"Delimiter", aPreview.Delimiter);
  aWriter.Member(u"Encoding", aPreview.Encoding);
  aWriter.EndObject();
}

void TTextFileDatasource::WriteInfoResult(TJsonWriter& aWriter, const TPreview& aPreview,
                                          const QString& aResource)
{
  aWriter.BeginObject();
  aWriter.Member(u"Resource", aResource);
  aWriter.Member(u"Delimiter", aPreview.Delimiter);
  aWriter.Member(u"Encoding", aPreview.Encoding);
  aWriter.Key(u"Fields");
  aWriter.BeginArray();
  for (const QString& identifier : aPreview.FieldIdentifiers)
    aWriter.String(identifier);
  aWriter.EndArray();
  aWriter.EndObject();
}
