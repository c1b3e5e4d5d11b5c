#pragma once

#include <QLocale>

// Languages as Windows primary language ids: what the stored "LanguageId" setting, the
// translation tables and the macros of scripts use.
class TWindowsLanguage
{
public:
  static constexpr int English = 9;
  static constexpr int Dutch = 19;

  // Primary language id of a locale language; 0 (neutral) for languages without one here.
  static int PrimaryLanguageId(QLocale::Language aLanguage);
  // The primary language of the user's display language.
  static int UserDefaultPrimaryLanguageId();
};
