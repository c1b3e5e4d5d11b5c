/*
 * Looks up English texts in per-language tables parsed from embedded resources and fills the
 * branding placeholders into whatever text results. The constructor registers the resources,
 * parses the Dutch table and takes the user's display language as the current one. Translate picks
 * the table by the current id on each call, so a changed language takes effect at once, with
 * nothing reloaded. Without a table the English text is still branded.
 */
#include "localization/CorvantiConfiguration2014Translator.h"

#include "localization/WindowsLanguage.h"

#include <QFile>

// Resources of a static library must be registered by hand before their first use (and from
// outside any namespace).
static void InitializeLocalizationResources()
{
  Q_INIT_RESOURCE(localization);
}

namespace {

QByteArray ReadResource(const QString& aPath)
{
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray(); // no table: every text stays English
  return file.readAll();
}

} // namespace

TTranslationTable TTranslationTable::Parse(const QByteArray& aText)
{
  TTranslationTable table;
  const QString text = QString::fromUtf8(aText);
  for (QStringView line : QStringView(text).split(u'\n')) {
    // With CR LF line ends the carriage return would otherwise become part of the translation, and
    // "Key=" would no longer count as empty.
    if (line.endsWith(u'\r'))
      line.chop(1);
    if (line.startsWith(u"//") || line.startsWith(u';'))
      continue;
    const qsizetype equals = line.indexOf(u'=');
    // Covers both -1 (no sign) and 0 (no key). The first sign separates, so "A=B=C" gives key "A"
    // and translation "B=C".
    if (equals <= 0)
      continue;
    const QStringView key = line.first(equals);
    const QStringView translation = line.sliced(equals + 1);
    if (translation.isEmpty())
      continue;
    table.Set(key.toString(), translation.toString());
  }
  return table;
}

void TTranslationTable::Set(const QString& aKey, const QString& aTranslation)
{
  mEntries.insert(aKey.toCaseFolded(), aTranslation);
}

const QString* TTranslationTable::Find(const QString& aKey) const
{
  // The pointer given back refers into the hash, so it holds only until the table is next changed.
  const auto entry = mEntries.constFind(aKey.toCaseFolded());
  return entry == mEntries.cend() ? nullptr : &entry.value();
}

TCorvantiConfiguration2014Translator::TCorvantiConfiguration2014Translator()
    : TCorvantiConfiguration2014Translator(BrandingValues())
{
}

TCorvantiConfiguration2014Translator::TCorvantiConfiguration2014Translator(const TBrandingValues& aBranding)
    : mLanguageId(TWindowsLanguage::UserDefaultPrimaryLanguageId()), mBranding(aBranding)
{
  // Has to come before ReadResource below, or the table's path could not be opened.
  InitializeLocalizationResources();
  mLanguageCaptions.emplace_back(TWindowsLanguage::Dutch, QStringLiteral("Nederlands"));
  mLanguageTranslations.emplace(QString::number(TWindowsLanguage::Dutch),
                                TTranslationTable::Parse(ReadResource(QStringLiteral(":/LANG_NEDERLANDS"))));
}

const TTranslationTable* TCorvantiConfiguration2014Translator::Table(int aLanguageId) const
{
  const auto table = mLanguageTranslations.find(QString::number(aLanguageId));
  return table == mLanguageTranslations.end() ? nullptr : &table->second;
}

QString TCorvantiConfiguration2014Translator::Translate(const QString& aIdentifier) const
{
  QString result = aIdentifier;
  if (const TTranslationTable* table = Table(mLanguageId)) {
    // A miss is noted once per text, and the list stops growing at 1000 entries.
    if (const QString* translation = table->Find(aIdentifier);
        translation != nullptr && !translation->isEmpty())
      result = *translation;
    else if (!mUntranslated.contains(aIdentifier) && mUntranslated.size() < 1000)
      mUntranslated.append(aIdentifier);
  }
  return ReplaceBrandingPlaceholders(std::move(result), mBranding);
}

QString TCorvantiConfiguration2014Translator::ReplaceBrandingPlaceholders(QString aText,
                                                                          const TBrandingValues& aBranding)
{
  aText.replace(QStringLiteral("$BrandProductHeader"), aBranding.ProductHeader);
  aText.replace(QStringLiteral("$BrandProduct"), aBranding.Product);
  aText.replace(QStringLiteral("$BrandApplication"), aBranding.Application);
  return aText;
}
