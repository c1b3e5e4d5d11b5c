#pragma once

#include "phone/NumberInfoRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

struct TCountryEntry;

// Turns phone numbers as people type them into customer data (spaces, dashes, brackets, "+",
// trunk prefixes, URL encoding, call links) into one form relative to a home country and area:
// international digits, the national dialing form, or a form chosen by options.
//
// The formats work on a stack buffer and views into it, so that normalizing a number allocates
// nothing but the result text (the "Ex" forms also build their diagnostic text).
class TNumberWizard2013
{
public:
  TNumberWizard2013() = default;

  const QString& CountryCode() const { return mCountryCode; }
  void SetCountryCode(const QString& aCountryCode);
  const QString& AreaCode() const { return mAreaCode; }
  void SetAreaCode(const QString& aAreaCode);
  const QString& InternationalAccessCode() const { return mInternationalAccessCode; }
  const QString& LongDistanceAccessCode() const { return mLongDistanceAccessCode; }
  const QString& CountryName() const { return mCountryName; }
  const QStringList& ServiceNumberCodes() const { return mServiceNumberCodeArray; }
  int MinimalSubscriberLength() const { return mMinimalSubscriberLength; }
  // True when the last number cleaned was a local number that needs the home area code.
  bool FillAreaCode() const { return mFillAreaCode; }

  QString CleanNumber(QStringView aNumber);
  TNumberInfoRecord AnalyzeNumber(QStringView aCleanedNumber, QString& aInfo, QString& aError) const;

  QString InternationalFormatEx(QStringView aNumber, QString& aInfo, QString& aError);
  QString InternationalFormat(QStringView aNumber);
  QString NationalFormatEx(QStringView aNumber, QString& aInfo, QString& aError);
  QString NationalFormat(QStringView aNumber);
  QString NumberWizardEx(QStringView aNumber, TNumberWizardOptions aNumberWizardOptions, QString& aInfo,
                         QString& aError);
  QString NumberWizard(QStringView aNumber, TNumberWizardOptions aNumberWizardOptions);

private:
  enum class THomeRules { eNone, eNetherlands, eBelgium, eNorthAmerica, eIreland };
  enum class TAnalysisError { eNone, eCountryCodeNotRecognized, eNumberTooShort };
  enum class TFormatKind { eInternational, eNational };

  // A cleaned number lives in Buffer[Begin, End); room is kept in front for the characters that
  // cleaning prepends (a "0" or "+", and a four-character dialing prefix).
  struct TCleaned
  {
    QVarLengthArray<char16_t, 96> Buffer;
    qsizetype Begin = 0;
    qsizetype End = 0;
    QStringView View() const { return QStringView(Buffer.constData() + Begin, End - Begin); }
  };

  // The analysis as views into the cleaned buffer, the table and the home settings.
  struct TAnalysis
  {
    TNumberFormatEnum Format = eNumberInfoFormatInternal;
    QStringView Prefix;
    QStringView CountryCode;
    QStringView LongDistanceAccessCode;
    QStringView NationalNumberPart;
  };

  void Clean(QStringView aNumber, TCleaned& aCleaned);
  TAnalysisError Analyze(QStringView aCleaned, TAnalysis& aAnalysis, QString* aInfo) const;
  bool StartsWithServicePrefix(QStringView aNumber) const;
  QString FormatEx(TFormatKind aKind, QStringView aNumber, QString* aInfo, QString* aError);
  static QString ErrorText(TAnalysisError aError);

  bool mFillAreaCode = false;
  QString mCountryCode;
  QString mAreaCode;
  QString mCountryName;
  QStringList mServiceNumberCodeArray;
  QString mInternationalAccessCode;
  QString mLongDistanceAccessCode;
  int mMinimalSubscriberLength = 0;
  THomeRules mHomeRules = THomeRules::eNone;
};
