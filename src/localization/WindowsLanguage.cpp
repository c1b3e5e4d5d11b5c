#include "localization/WindowsLanguage.h"

#include <QStringList>

namespace {

struct TLanguageId
{
  QLocale::Language Language;
  int PrimaryLanguageId;
};

// The languages people of our markets use as display language. Only Dutch has a table; every
// other id simply keeps the English texts.
constexpr TLanguageId kLanguageIds[] = {
    {QLocale::Danish, 0x06},  {QLocale::German, 0x07},     {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A}, {QLocale::Finnish, 0x0B},    {QLocale::French, 0x0C},
    {QLocale::Italian, 0x10}, {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14},
    {QLocale::Polish, 0x15},  {QLocale::Portuguese, 0x16}, {QLocale::Swedish, 0x1D},
};

} // namespace

int TWindowsLanguage::PrimaryLanguageId(QLocale::Language aLanguage)
{
  for (const TLanguageId& row : kLanguageIds)
    if (row.Language == aLanguage)
      return row.PrimaryLanguageId;
  return 0;
}

int TWindowsLanguage::UserDefaultPrimaryLanguageId()
{
  const QStringList languages = QLocale::system().uiLanguages();
  const QLocale display = languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
  return PrimaryLanguageId(display.language());
}
