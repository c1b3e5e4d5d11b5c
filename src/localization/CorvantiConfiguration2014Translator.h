#pragma once

#include "localization/BrandingValues.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// English texts and their translations; keys compare without regard to case.
class TTranslationTable
{
public:
  // Reads the resource format: lines "English text=translation"; lines beginning with "//" or ";"
  // are comments; lines without "=", with "=" first or with an empty side are skipped; a key seen
  // again replaces the earlier translation; a translation runs to the end of its line.
  static TTranslationTable Parse(const QByteArray& aText);

  void Set(const QString& aKey, const QString& aTranslation);
  // The translation, or nullptr when the key has none.
  const QString* Find(const QString& aKey) const;
  qsizetype Count() const { return mEntries.size(); }

private:
  QHash<QString, QString> mEntries; // case-folded key -> translation
};

// Every text the program shows is written in English and passed through here; the English text is
// the key. After the lookup the branding placeholders are filled in.
class TCorvantiConfiguration2014Translator
{
public:
  // Language: the user's display language; tables: the built-in ones; branding: the values in force.
  TCorvantiConfiguration2014Translator();
  explicit TCorvantiConfiguration2014Translator(const TBrandingValues& aBranding);

  int LanguageId() const { return mLanguageId; }
  void SetLanguageId(int aLanguageId) { mLanguageId = aLanguageId; }

  // Display names of the built-in tables, by language id.
  const std::vector<std::pair<int, QString>>& LanguageCaptions() const { return mLanguageCaptions; }
  // The table of a language, or nullptr.
  const TTranslationTable* Table(int aLanguageId) const;

  QString Translate(const QString& aIdentifier) const;
  // The texts asked for in a language with a table that the table does not have, in the order
  // first asked; kept so that a missing translation shows up in a check of the shown texts.
  const QStringList& UntranslatedTexts() const { return mUntranslated; }

  // "$BrandProductHeader", then "$BrandProduct", then "$BrandApplication" (the longer placeholder
  // first, because "$BrandProduct" begins it).
  static QString ReplaceBrandingPlaceholders(QString aText, const TBrandingValues& aBranding);

private:
  int mLanguageId = 0;
  mutable QStringList mUntranslated;
  std::vector<std::pair<int, QString>> mLanguageCaptions;
  std::map<QString, TTranslationTable> mLanguageTranslations; // decimal language id -> table
  TBrandingValues mBranding;
};
