/*
 * Reads the head of a data source through a TDatasourceReader and writes it as JSON. Read() opens
 * the source, keeps the header and the first rows, and turns the header into identifiers that
 * match the row values by position. The two writers only use what Read() stored and do not look at
 * Error, so the caller has to check it first. WriteDataResult() gives fields, rows and settings,
 * WriteDescription() just the field names and text format.
 */
#include "DatasourcePreview.h"

#include "DatasourceReader.h"

#include "json/JsonWriter.h"

#include <QSet>

namespace {

// Case is ignored, so ConnectionString is held back as well.
bool IsSecretSetting(const QString& aIdentifier)
{
  return aIdentifier.compare(QLatin1String("connectionstring"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Names are compared case-folded, but keep their own spelling. The loop tries suffixes until one
// is free, also against names that already look numbered: Name, name, Name (2) become Name, name
// (2), Name (2) (2).
QStringList TDatasourcePreview::IdentifiersOfHeader(const QStringList& aHeader)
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

// Words match anywhere in the name and the first group that hits decides, so the order matters:
// "Email address" is an Email and "Company name" an Organization, because the general words for
// address and name come last. The words must be lower case, as the name is folded.
QString TDatasourcePreview::FieldTypeOfColumn(const QString& aColumnName)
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

TDatasourcePreview
TDatasourcePreview::Read(TDatasourceReader& aReader,
                         const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                         int aReturnSize)
{
  TDatasourcePreview preview;
  preview.Error = aReader.Open(aSettings);
  if (!preview.Error.isEmpty())
    return preview;
  // A negative size counts as zero.
  const qint64 wanted = qMax(0, aReturnSize);
  QStringList header;
  preview.Error = aReader.Read([&](qint64 aRowIndex, const QStringList& aRow) {
    if (aRowIndex == 0)
      header = aRow;
    else
      preview.Rows.append(aRow);
    // Also evaluated after the header: with 0 wanted, 0 < 0 ends the pass there. With 2 wanted,
    // the header and the first row ask for more and the second row stops it.
    return preview.Rows.size() < wanted;
  });
  // Taken before the error check, so a failed pass still tells how far it got.
  preview.BytesRead = aReader.Position();
  if (!preview.Error.isEmpty())
    return preview;
  // Empty when no row arrived or the first one had no fields. A header without data rows is a
  // valid preview.
  if (header.isEmpty()) {
    preview.Error = QStringLiteral("No records found");
    return preview;
  }
  preview.FieldIdentifiers = IdentifiersOfHeader(header);
  const TDatasourceReader::TDescription description = aReader.Description();
  preview.Delimiter = description.Delimiter;
  preview.Encoding = description.Encoding;
  preview.TotalRecords = description.TotalRecords;
  return preview;
}

void TDatasourcePreview::WriteDataResult(
    TJsonWriter& aWriter, const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) const
{
  aWriter.BeginObject();
  aWriter.Key(u"DatasourceFields");
  aWriter.BeginArray();
  for (const QString& identifier : FieldIdentifiers) {
    aWriter.BeginObject();
    aWriter.Member(u"FieldLabel", identifier);
    aWriter.Member(u"Identifier", identifier);
    aWriter.Member(u"FieldType", FieldTypeOfColumn(identifier));
    aWriter.EndObject();
  }
  aWriter.EndArray();
  aWriter.Key(u"DatasourceRows");
  aWriter.BeginArray();
  // With three fields, a row of two values gets an empty third, and a row of four loses its last.
  for (const QStringList& row : Rows) {
    aWriter.BeginArray();
    // Every row has one value per field, whatever the source held.
    for (qsizetype index = 0; index < FieldIdentifiers.size(); ++index)
      aWriter.String(index < row.size() ? QStringView(row.at(index)) : QStringView());
    aWriter.EndArray();
  }
  aWriter.EndArray();
  aWriter.Key(u"DatasourceSettings");
  aWriter.BeginObject();
  for (const TCorvanti2014CommunicationIdentifierValueRecord& setting : aSettings)
    if (!IsSecretSetting(setting.Identifier))
      aWriter.Member(setting.Identifier, setting.Value.toString());
  aWriter.EndObject();
  // Written even when it is -1, whereas an empty delimiter or encoding is left out.
  aWriter.MemberInteger(u"TotalRecords", TotalRecords);
  if (!Delimiter.isEmpty())
    aWriter.Member(u"Delimiter", Delimiter);
  if (!Encoding.isEmpty())
    aWriter.Member(u"Encoding", Encoding);
  aWriter.EndObject();
}

// Needs no rows, so a preview read with a size of 0 is enough.
void TDatasourcePreview::WriteDescription(TJsonWriter& aWriter, const QString& aResource) const
{
  aWriter.BeginObject();
  aWriter.Member(u"Resource", aResource);
  if (!Delimiter.isEmpty())
    aWriter.Member(u"Delimiter", Delimiter);
  if (!Encoding.isEmpty())
    aWriter.Member(u"Encoding", Encoding);
  aWriter.Key(u"Fields");
  aWriter.BeginArray();
  for (const QString& identifier : FieldIdentifiers)
    aWriter.String(identifier);
  aWriter.EndArray();
  aWriter.EndObject();
}
