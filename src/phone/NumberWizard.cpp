/*
 * Rewrites a typed phone number in three steps. Clean reduces the text to digits with an optional
 * leading "+" and dialing prefix, and for some home countries completes it by its length. Analyze
 * splits that into calling code, long-distance code and national part and classifies it, and the
 * format methods join the parts they need. The home country has to be set first, because
 * SetCountryCode also loads the access codes, service prefixes and minimal length that the other
 * steps read. Clean leaves mFillAreaCode behind for FormatEx, so a wizard works on one number at a
 * time.
 */
#include "phone/NumberWizard.h"

#include "phone/CountryList.h"

#include <initializer_list>

namespace {

constexpr qsizetype kPrefixLength = 4; // "#", two digits, "#"
// Room in front of a cleaned number: one character that cleaning may prepend plus the prefix.
constexpr qsizetype kFrontRoom = 1 + kPrefixLength;

// Accepts ASCII digits only, so cleaning drops digits of other scripts like any other character.
bool IsDigit(char16_t aUnit)
{
  return aUnit >= u'0' && aUnit <= u'9';
}

int HexValue(char16_t aUnit)
{
  if (aUnit >= u'0' && aUnit <= u'9')
    return aUnit - u'0';
  if (aUnit >= u'a' && aUnit <= u'f')
    return aUnit - u'a' + 10;
  if (aUnit >= u'A' && aUnit <= u'F')
    return aUnit - u'A' + 10;
  return -1;
}

// One allocation for the whole result; an empty result allocates nothing.
QString Join(std::initializer_list<QStringView> aParts)
{
  qsizetype length = 0;
  for (const QStringView part : aParts)
    length += part.size();
  if (length == 0)
    return QString();
  // The text starts out uninitialized, so the second pass has to fill exactly the length the first
  // one added up.
  QString result(length, Qt::Uninitialized);
  QChar* target = result.data();
  for (const QStringView part : aParts) {
    std::copy(part.begin(), part.end(), target);
    target += part.size();
  }
  return result;
}

bool IsDialingPrefixAt(QStringView aText, qsizetype aIndex)
{
  // The length test comes first and keeps the index accesses in range. "#31#" matches, "#1#" does
  // not.
  return aIndex + kPrefixLength <= aText.size() && aText[aIndex] == u'#' &&
         IsDigit(aText[aIndex + 1].unicode()) && IsDigit(aText[aIndex + 2].unicode()) &&
         aText[aIndex + 3] == u'#';
}

} // namespace

void TNumberWizard2013::SetCountryCode(const QString& aCountryCode)
{
  qsizetype start = 0;
  // "+31" and "0031" both become "31"; the table lookup and the comparisons below work on the bare
  // calling code.
  while (start < aCountryCode.size() && (aCountryCode[start] == u'+' || aCountryCode[start] == u'0'))
    ++start;
  mCountryCode = aCountryCode.mid(start);
  if (mCountryCode.isEmpty()) {
    // The home rules belong to the calling code, so they go with it; the rest stays.
    mHomeRules = THomeRules::eNone;
    return;
  }
  const TCountryEntry& country = TCountryList::FindByNumberPrefix(mCountryCode);
  mCountryName = country.Record.Name;
  mInternationalAccessCode = country.InternationalAccessCode;
  mLongDistanceAccessCode = country.LongDistanceAccessCode;
  mServiceNumberCodeArray = TCountryList::ServiceNumberPrefixes(country.Record.CountryCode);
  mMinimalSubscriberLength = TCountryList::MinimalSubscriberLength(country.Record.CountryCode);
  // These rules need the exact calling code, while the table lookup goes by prefix: "1242" finds
  // the United States entry but gets no home rules.
  if (mCountryCode == u"31")
    mHomeRules = THomeRules::eNetherlands;
  else if (mCountryCode == u"32")
    mHomeRules = THomeRules::eBelgium;
  else if (mCountryCode == u"1")
    mHomeRules = THomeRules::eNorthAmerica;
  else if (mCountryCode == u"353")
    mHomeRules = THomeRules::eIreland;
  else
    mHomeRules = THomeRules::eNone;
  // Applied again because the code to strip belongs to the country: an area code "020" set earlier
  // becomes "20" once a country with long-distance code "0" is known.
  SetAreaCode(mAreaCode);
}

void TNumberWizard2013::SetAreaCode(const QString& aAreaCode)
{
  mAreaCode = aAreaCode;
  // People often enter the area code as they dial it ("020"); the stored form never carries the
  // long-distance access code, which the formats add themselves.
  if (!mCountryCode.isEmpty() && !mLongDistanceAccessCode.isEmpty() &&
      mAreaCode.startsWith(mLongDistanceAccessCode))
    mAreaCode.remove(0, mLongDistanceAccessCode.size());
}

bool TNumberWizard2013::StartsWithServicePrefix(QStringView aNumber) const
{
  for (const QString& prefix : mServiceNumberCodeArray)
    if (aNumber.startsWith(prefix))
      return true;
  return false;
}

void TNumberWizard2013::Clean(QStringView aNumber, TCleaned& aCleaned)
{
  // Cleared first, so the flag describes this number and not the one before it.
  mFillAreaCode = false;

  // Numbers copied out of web pages arrive URL-encoded ("%2B31..."). Decoding to code units is
  // enough here: only ASCII digits, "+", "#", spaces and "?call" matter below, and no byte of a
  // multi-byte UTF-8 sequence is one of them.
  QVarLengthArray<char16_t, 96> decoded;
  // This view may be pointed at decoded further down, so decoded is declared at function level to
  // live as long as the view.
  QStringView text = aNumber;
  const qsizetype percent = text.indexOf(u'%');
  // Decoding starts only when the first "%" is followed by two hex digits; otherwise the text is
  // read as it stands.
  if (percent >= 0 && percent + 2 < text.size() && HexValue(text[percent + 1].unicode()) >= 0 &&
      HexValue(text[percent + 2].unicode()) >= 0) {
    decoded.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
      const char16_t unit = text[index].unicode();
      if (unit == u'%' && index + 2 < text.size()) {
        const int high = HexValue(text[index + 1].unicode());
        const int low = HexValue(text[index + 2].unicode());
        if (high >= 0 && low >= 0) {
          // "%2B" gives 2 * 16 + 11 = 43, the "+". A "%" without two hex digits after it is copied
          // unchanged.
          decoded.append(static_cast<char16_t>(high * 16 + low));
          index += 2;
          continue;
        }
      }
      decoded.append(unit);
    }
    text = QStringView(decoded.constData(), decoded.size());
  }

  // A call link ("callto:+31201234567?call") carries the number after its "+".
  qsizetype trimmedBegin = 0;
  // The trimmed range serves only the test for the "?call" ending; blanks left in the text are
  // dropped by the digit filter later.
  qsizetype trimmedEnd = text.size();
  while (trimmedBegin < trimmedEnd && text[trimmedBegin].unicode() <= u' ')
    ++trimmedBegin;
  while (trimmedEnd > trimmedBegin && text[trimmedEnd - 1].unicode() <= u' ')
    --trimmedEnd;
  if (text.sliced(trimmedBegin, trimmedEnd - trimmedBegin).endsWith(u"?call")) {
    const qsizetype plus = text.indexOf(u'+');
    if (plus >= 0)
      text = text.sliced(plus + 1);
  } else if (text.startsWith(u"+0")) {
    // No calling code starts with "0", so the "+" goes. "+0031..." then begins with "00", which
    // the access code step below turns back into "+" where that is the home access code.
    text = text.sliced(1);
  }

  // Each input character yields at most one output unit, so this size is enough. The raw pointer
  // taken next stays valid because the buffer is not resized again.
  aCleaned.Buffer.resize(kFrontRoom + text.size());
  char16_t* buffer = aCleaned.Buffer.data();
  qsizetype write = kFrontRoom;
  bool hasPrefix = false;
  char16_t prefix[kPrefixLength] = {};

  // Up to the first "+" or digit only a dialing prefix such as "#31#" is kept.
  qsizetype index = 0;
  while (index < text.size()) {
    const char16_t unit = text[index].unicode();
    // The prefix is lifted out whole before the digit test, or its two digits would become the
    // start of the number. If several precede the number, the last one counts.
    if (unit == u'#' && IsDialingPrefixAt(text, index)) {
      for (qsizetype offset = 0; offset < kPrefixLength; ++offset)
        prefix[offset] = text[index + offset].unicode();
      hasPrefix = true;
      index += kPrefixLength;
      continue;
    }
    ++index;
    if (unit == u'+' || IsDigit(unit)) {
      buffer[write++] = unit;
      break;
    }
  }
  // From here on a "+" is dropped too: "+31 (0)20 1234567" becomes "+310201234567", and Analyze
  // takes out the extra "0".
  for (; index < text.size(); ++index) {
    const char16_t unit = text[index].unicode();
    if (IsDigit(unit))
      buffer[write++] = unit;
  }

  qsizetype begin = kFrontRoom;
  const qsizetype end = write;
  const auto current = [&] { return QStringView(buffer + begin, end - begin); };

  // With access code "00", "0031201234567" moves begin on by one and overwrites the second "0",
  // giving "+31201234567". This precedes the home rules so that they see the "+" and leave the
  // number alone.
  if (!mInternationalAccessCode.isEmpty() && current().startsWith(mInternationalAccessCode)) {
    begin += mInternationalAccessCode.size() - 1;
    buffer[begin] = u'+';
  }

  const qsizetype length = end - begin;
  if (length > 0) {
    const char16_t first = buffer[begin];
    char16_t prepend = 0;
    switch (mHomeRules) {
    case THomeRules::eNetherlands:
    case THomeRules::eBelgium:
      if (first != u'+' && first != u'0') {
        // Six or seven digits count as local. Nine lack the leading "0": "201234567" becomes
        // "0201234567". Eleven to twenty are taken to start with a calling code: "31201234567"
        // becomes "+31201234567", unless a Dutch service prefix matches. Other lengths stay as
        // they are.
        if (length == 6 || length == 7)
          mFillAreaCode = true;
        else if (length == 9)
          prepend = u'0';
        else if (length >= 11 && length <= 20 &&
                 (mHomeRules == THomeRules::eBelgium || !StartsWithServicePrefix(current())))
          prepend = u'+';
      }
      break;
    case THomeRules::eNorthAmerica:
      if (first != u'+') {
        // Seven digits lack the area code; "12125550123" has eleven and gets a "+". Ten digits
        // pass unchanged.
        if (length == 7)
          mFillAreaCode = true;
        else if (length >= 11 && length <= 20 && !StartsWithServicePrefix(current()))
          prepend = u'+';
      }
      break;
    case THomeRules::eIreland:
      if (first != u'+' && first != u'0') {
        // The ranges join up from 5 to 20 digits: local, then national without its "0", then
        // international without its "+". Service prefixes are not consulted here.
        if (length >= 5 && length <= 7)
          mFillAreaCode = true;
        else if (length == 8 || length == 9)
          prepend = u'0';
        else if (length >= 10 && length <= 20)
          prepend = u'+';
      }
      break;
    case THomeRules::eNone: break;
    }
    if (prepend != 0)
      buffer[--begin] = prepend;
  }

  // The prefix goes back last so that the tests above see the first dialed character and not "#".
  // In the tightest case begin runs from 5 to 4 for the prepended character and then to 0, which
  // uses up kFrontRoom exactly.
  if (hasPrefix) {
    begin -= kPrefixLength;
    for (qsizetype offset = 0; offset < kPrefixLength; ++offset)
      buffer[begin + offset] = prefix[offset];
  }
  aCleaned.Begin = begin;
  aCleaned.End = end;
}

// The results are views, usable only while the cleaned text exists and the home settings stay
// unchanged. A null aInfo skips the diagnostic text.
TNumberWizard2013::TAnalysisError TNumberWizard2013::Analyze(QStringView aCleaned, TAnalysis& aAnalysis,
                                                             QString* aInfo) const
{
  QStringView number = aCleaned;
  aAnalysis = TAnalysis();
  if (number.startsWith(u'#')) {
    // AnalyzeNumber passes on its caller's text, where fewer than four characters may follow from
    // the "#"; the minimum keeps the cut in range.
    aAnalysis.Prefix = number.first(std::min(kPrefixLength, number.size()));
    number = number.sliced(aAnalysis.Prefix.size());
  }

  if (number.startsWith(u'+')) {
    number = number.sliced(1);
    aAnalysis.Format = eNumberInfoFormatInternational;
    const TCountryEntry& country = TCountryList::FindByNumberPrefix(number);
    // Code 0 marks the empty entry. The calling code then stays empty, which the check at the end
    // reports as not recognized.
    if (country.Record.CountryCode != 0) {
      aAnalysis.CountryCode = country.CountryCodeText;
      number = number.sliced(std::min(number.size(), country.CountryCodeText.size()));
    }
    if (aInfo != nullptr)
      *aInfo = Join(
          {u"international format; CountryCode=", aAnalysis.CountryCode, u" (", country.Record.Name, u")"});
    // This is the long-distance code of the number's own country, not of the home country. With
    // "0" for 31, "310201234567" leaves "0201234567" after the calling code and "201234567" here.
    aAnalysis.LongDistanceAccessCode = country.LongDistanceAccessCode;
    if (!aAnalysis.LongDistanceAccessCode.isEmpty() && number.startsWith(aAnalysis.LongDistanceAccessCode))
      number = number.sliced(aAnalysis.LongDistanceAccessCode.size());
    aAnalysis.NationalNumberPart = number;
  } else if (mCountryCode == u"31" && number.startsWith(u"140") &&
             (number.size() == 5 || number.size() == 6)) {
    // Public authorities in the Netherlands answer on 140 + area code; no other form reaches them.
    aAnalysis.Format = eNumberInfoFormatNationalDialableOnly;
    aAnalysis.CountryCode = mCountryCode;
    aAnalysis.LongDistanceAccessCode = mLongDistanceAccessCode;
    // Kept whole, "140" included. This branch has to precede the length test, which could take so
    // short a number for an extension.
    aAnalysis.NationalNumberPart = number;
    if (aInfo != nullptr)
      *aInfo = QStringLiteral("public authority;dialable only number");
  } else if (number.size() > mMinimalSubscriberLength) {
    aAnalysis.CountryCode = mCountryCode;
    aAnalysis.LongDistanceAccessCode = mLongDistanceAccessCode;
    aAnalysis.NationalNumberPart = number;
    QStringView kind;
    // Tested before the long-distance code, because a service number may start with that code as
    // well and would then pass for a full number.
    if (StartsWithServicePrefix(number)) {
      aAnalysis.Format = eNumberInfoFormatNationalDialableOnly;
      kind = u";dialable only number";
    } else if (!mLongDistanceAccessCode.isEmpty() && !number.startsWith(mLongDistanceAccessCode)) {
      aAnalysis.Format = eNumberInfoFormatNationalShort;
      kind = u";local number";
    } else if (!mLongDistanceAccessCode.isEmpty()) {
      aAnalysis.Format = eNumberInfoFormatNationalFull;
      kind = u";full number";
      // With long-distance code "0", "0201234567" leaves "201234567", ready to follow either the
      // calling code or the long-distance code.
      aAnalysis.NationalNumberPart = number.sliced(mLongDistanceAccessCode.size());
    } else {
      // Without a long-distance code nothing tells a local number from a full one, so the digits
      // are kept whole.
      aAnalysis.Format = eNumberInfoFormatNationalFull;
      kind = u";unknown numbertype";
    }
    if (aInfo != nullptr)
      *aInfo = Join({u"national format; CountryCode=", mCountryCode, u" (", mCountryName, u")", kind});
  } else {
    // Numbers up to the minimal length end here, and so does empty input.
    aAnalysis.Format = eNumberInfoFormatInternal;
    aAnalysis.CountryCode = mCountryCode;
    aAnalysis.LongDistanceAccessCode = mLongDistanceAccessCode;
    aAnalysis.NationalNumberPart = number;
    if (aInfo != nullptr)
      *aInfo = QStringLiteral("internal number");
  }

  if (aInfo != nullptr)
    *aInfo += Join({u"; BasePart=", aAnalysis.NationalNumberPart, u"; Native international access code=",
                    mInternationalAccessCode, u"; Native long distance access code=",
                    aAnalysis.LongDistanceAccessCode});

  // The country is checked first, so without a home country even empty input reports the country;
  // with one, it reports a number that is too short.
  if (aAnalysis.CountryCode.isEmpty())
    return TAnalysisError::eCountryCodeNotRecognized;
  if (aAnalysis.NationalNumberPart.isEmpty())
    return TAnalysisError::eNumberTooShort;
  return TAnalysisError::eNone;
}

QString TNumberWizard2013::ErrorText(TAnalysisError aError)
{
  switch (aError) {
  case TAnalysisError::eCountryCodeNotRecognized: return QStringLiteral("Country code not recognized");
  case TAnalysisError::eNumberTooShort: return QStringLiteral("Number too short");
  case TAnalysisError::eNone: break;
  }
  return QString();
}

QString TNumberWizard2013::CleanNumber(QStringView aNumber)
{
  // The buffer is local, so the result has to be a copy. mFillAreaCode changes here as it does in
  // the format methods.
  TCleaned cleaned;
  Clean(aNumber, cleaned);
  return cleaned.View().toString();
}

TNumberInfoRecord TNumberWizard2013::AnalyzeNumber(QStringView aCleanedNumber, QString& aInfo,
                                                   QString& aError) const
{
  // Does no cleaning itself: spaces or dashes in the argument would end up in the national part.
  // The views are copied into strings so that the record can outlive the argument.
  TAnalysis analysis;
  aError = ErrorText(Analyze(aCleanedNumber, analysis, &aInfo));
  TNumberInfoRecord record;
  record.CountryCode = analysis.CountryCode.toString();
  record.LongDistanceAccessCode = analysis.LongDistanceAccessCode.toString();
  record.NationalNumberPart = analysis.NationalNumberPart.toString();
  record.NumberFormat = analysis.Format;
  record.Prefix = analysis.Prefix.toString();
  return record;
}

QString TNumberWizard2013::FormatEx(TFormatKind aKind, QStringView aNumber, QString* aInfo, QString* aError)
{
  TCleaned cleaned;
  Clean(aNumber, cleaned);
  TAnalysis analysis;
  const TAnalysisError error = Analyze(cleaned.View(), analysis, aInfo);
  if (aError != nullptr)
    *aError = ErrorText(error);
  // Errors give an empty text here, whereas NumberWizardEx falls back to the cleaned number.
  if (error != TAnalysisError::eNone)
    return QString();

  // The dialing prefix is left out of the results below, and the international form carries no
  // "+": "#31#0201234567" gives "31201234567" for the Netherlands.
  const QStringView national = analysis.NationalNumberPart;
  switch (analysis.Format) {
  case eNumberInfoFormatInternal: return national.toString();
  // Empty without an error text: the analysis succeeded, but these formats have no form to offer
  // for a service number.
  case eNumberInfoFormatNationalDialableOnly: return QString();
  case eNumberInfoFormatInternational:
    if (aKind == TFormatKind::eInternational)
      return Join({analysis.CountryCode, national});
    // For a Dutch home with codes "0" and "00", "+31201234567" becomes "0201234567", while
    // "+49301234567" becomes "0049301234567".
    if (analysis.CountryCode == mCountryCode)
      return Join({analysis.LongDistanceAccessCode, national});
    return Join({mInternationalAccessCode, analysis.CountryCode, national});
  case eNumberInfoFormatNationalFull:
    if (aKind == TFormatKind::eInternational)
      return Join({analysis.CountryCode, national});
    return Join({mLongDistanceAccessCode, national});
  case eNumberInfoFormatNationalShort: {
    // Only a number that Clean flagged gets the home area code. With country 31 and area "20",
    // "1234567" becomes "31201234567" or, in the national form, "0201234567". A ten-digit North
    // American number is not flagged and goes without.
    const QStringView area = mFillAreaCode ? QStringView(mAreaCode) : QStringView();
    if (aKind == TFormatKind::eInternational)
      return Join({analysis.CountryCode, area, national});
    return Join({analysis.LongDistanceAccessCode, area, national});
  }
  }
  return QString();
}

QString TNumberWizard2013::InternationalFormatEx(QStringView aNumber, QString& aInfo, QString& aError)
{
  return FormatEx(TFormatKind::eInternational, aNumber, &aInfo, &aError);
}

QString TNumberWizard2013::InternationalFormat(QStringView aNumber)
{
  return FormatEx(TFormatKind::eInternational, aNumber, nullptr, nullptr);
}

QString TNumberWizard2013::NationalFormatEx(QStringView aNumber, QString& aInfo, QString& aError)
{
  return FormatEx(TFormatKind::eNational, aNumber, &aInfo, &aError);
}

QString TNumberWizard2013::NationalFormat(QStringView aNumber)
{
  return FormatEx(TFormatKind::eNational, aNumber, nullptr, nullptr);
}

QString TNumberWizard2013::NumberWizardEx(QStringView aNumber, TNumberWizardOptions aNumberWizardOptions,
                                          QString& aInfo, QString& aError)
{
  QString warning;
  TNumberWizardOptions options = aNumberWizardOptions;
  // Forcing implies allowing. Otherwise a home number typed with "+31" would come out in national
  // form while one typed with "0" came out international.
  if (options.testFlag(eNumberWizardForceInternationalFormat) &&
      !options.testFlag(eNumberWizardAllowInternationalFormatInOwnCountry)) {
    options |= eNumberWizardAllowInternationalFormatInOwnCountry;
    warning = QStringLiteral(
        "non-valid options detected -> adding AllowInternationalFormatInOwnCountry to compensate;");
  }
  const QStringView international = options.testFlag(eNumberWizardAllowPlusSign)
                                        ? QStringView(u"+")
                                        : QStringView(mInternationalAccessCode);
  const bool force = options.testFlag(eNumberWizardForceInternationalFormat);

  TCleaned cleaned;
  Clean(aNumber, cleaned);
  TAnalysis analysis;
  QString analysisInfo;
  const TAnalysisError error = Analyze(cleaned.View(), analysis, &analysisInfo);
  aInfo = warning + analysisInfo;
  aError = ErrorText(error);
  // The caller gets the cleaned digits back, so a number that cannot be analyzed is not lost.
  if (error != TAnalysisError::eNone)
    return cleaned.View().toString();

  const QStringView national = analysis.NationalNumberPart;
  const QStringView prefix = analysis.Prefix;
  switch (analysis.Format) {
  case eNumberInfoFormatInternational:
    // A foreign number keeps its calling code whatever the options say. A home number without the
    // option goes national: "+31201234567" becomes "0201234567".
    if (analysis.CountryCode != mCountryCode ||
        options.testFlag(eNumberWizardAllowInternationalFormatInOwnCountry))
      return Join({prefix, international, analysis.CountryCode, national});
    return Join({prefix, analysis.LongDistanceAccessCode, national});
  case eNumberInfoFormatNationalFull:
    // With the plus sign allowed, "0201234567" becomes "+31201234567"; without force it keeps the
    // long-distance code it was typed with.
    if (force)
      return Join({prefix, international, mCountryCode, national});
    return Join({prefix, analysis.LongDistanceAccessCode, national});
  case eNumberInfoFormatNationalShort:
    if (force)
      return Join({prefix, international, mCountryCode, mAreaCode, national});
    return Join({prefix, national});
  case eNumberInfoFormatInternal:
  // The options have no effect on extensions and service numbers: they come back as cleaned,
  // prefix included, because they have no international form.
  case eNumberInfoFormatNationalDialableOnly: return Join({prefix, national});
  }
  return QString();
}

QString TNumberWizard2013::NumberWizard(QStringView aNumber, TNumberWizardOptions aNumberWizardOptions)
{
  // Both texts are still built and then dropped; this form saves the caller the arguments, not the
  // work.
  QString info;
  QString error;
  return NumberWizardEx(aNumber, aNumberWizardOptions, info, error);
}
