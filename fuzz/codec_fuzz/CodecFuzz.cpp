// Feeds arbitrary bytes to the communication layer's text codecs besides the JSON readers; the
// first byte picks the codec, the rest is its input. Besides crashes it checks that what a reader
// accepts, written again, reads back the same.
#include "FuzzCheck.h"

#include "communication/CommunicationCommaText.h"
#include "communication/CommunicationDateTime.h"
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationRecords.h"
#include "communication/CommunicationVocabulary.h"
#include "communication/ProgramFormatSettings.h"
#include "communication/TlsPeerVerifier.h"
#include "communication/TlsPinnedFingerprints.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// A date-time number from the first eight bytes (any double, NaN and infinities included).
TDateTime TakeNumber(QByteArray& aInput)
{
  double value = 0;
  std::memcpy(&value, aInput.constData(), static_cast<size_t>(qMin<qsizetype>(aInput.size(), sizeof value)));
  aInput.remove(0, sizeof value);
  return value;
}

void DateTimeText(const QString& aText)
{
  TDateTime value = 0;
  if (!ParseDateTimeText(aText, value))
    return;
  const QString written = FormatDateTimeText(value);
  TDateTime again = 0;
  FuzzCheck(ParseDateTimeText(written, again), "a written date-time text is refused");
  FuzzCheck(again == value, "a date-time text does not read back as itself");
}

void DateTimeNumber(TDateTime aValue)
{
  const QDateTime local = DateTimeToQDateTime(aValue);
  FuzzUse(FormatDateTimeText(aValue));
  if (!local.isValid())
    return;
  // A time the clocks skipped (a summer-time change) has no number of its own; every other
  // local time goes to its number and back unchanged.
  const TDateTime number = DateTimeFromQDateTime(local);
  FuzzCheck(DateTimeToQDateTime(number) == local, "a local date-time does not go to its number and back");
}

void Fingerprints(const QString& aText)
{
  const TTlsPinnedFingerprints::TLoadResult result = TTlsPinnedFingerprints::Parse(aText);
  for (const QString& fingerprint : result.Fingerprints)
    FuzzCheck(TTlsPeerVerifier::IsFingerprintText(fingerprint), "a pinned fingerprint is not one");
  const TTlsPinnedFingerprints::TLoadResult again =
      TTlsPinnedFingerprints::Parse(result.Fingerprints.join(QLatin1Char(',')));
  FuzzCheck(again.Error.isEmpty() && again.Fingerprints == result.Fingerprints,
            "accepted fingerprints do not read back as themselves");
  FuzzUse(result.Error);
}

void DatePattern(TDateTime aValue, const QString& aPattern)
{
  FuzzUse(TProgramFormatSettings::Format(aValue, aPattern, QLatin1Char('-'), QLatin1Char(':')));
  FuzzUse(TProgramFormatSettings::Format(aValue, aPattern, QChar(u'\u00b7'), QChar()));
}

void EnumerationTexts(const QString& aText)
{
  const auto fieldType = FieldTypeFromText(aText);
  if (fieldType != eCorvanti2014CommunicationDatasourceFieldTypeCustomField)
    FuzzCheck(FieldTypeStoredName(fieldType).compare(aText, Qt::CaseInsensitive) == 0,
              "a field type text reads as another type");
  const auto scriptType = ScriptTypeFromText(aText);
  if (scriptType != eCorvanti2014CommunicationReplicatorScriptTypeNone)
    FuzzCheck(ScriptTypeText(scriptType).compare(aText, Qt::CaseInsensitive) == 0,
              "a script type text reads as another type");
  const int flag = AutoUpdateFlagIndex(aText);
  FuzzCheck(flag >= 0 && flag < AutoUpdateFlagValues().size(), "an update flag outside its list");
  FuzzUse(AutoUpdateFlagText(aText));
}

void CommaText(const QByteArray& aJson)
{
  const QString text = IdentifierValuesToCommaText(IdentifierValuesFromJson(aJson));
  FuzzUse(text);
  FuzzCheck(!text.startsWith(QLatin1Char(',')) && !text.endsWith(QLatin1Char(',')),
            "an empty comma-text item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  // Local times of a zone with summer time, the same wherever the replay runs.
  static const bool zone = [] {
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
    return true;
  }();
  Q_UNUSED(zone);
  if (aSize == 0)
    return 0;
  QByteArray input(reinterpret_cast<const char*>(aData) + 1, static_cast<qsizetype>(aSize - 1));
  switch (aData[0] % 6) {
  case 0: DateTimeText(QString::fromUtf8(input)); break;
  case 1: {
    const TDateTime value = TakeNumber(input);
    DateTimeNumber(value);
    break;
  }
  case 2: Fingerprints(QString::fromUtf8(input)); break;
  case 3: {
    const TDateTime value = TakeNumber(input);
    DatePattern(value, QString::fromUtf8(input));
    break;
  }
  case 4: EnumerationTexts(QString::fromUtf8(input)); break;
  default: CommaText(input); break;
  }
  return 0;
}
