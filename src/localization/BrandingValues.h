#pragma once

#include <QString>

// The brand-specific values of this program. Read once at start, before anything else uses them,
// and read-only afterwards.
struct TBrandingValues
{
  QString Product = QStringLiteral("Corvanti");
  QString SigninMethod = QStringLiteral("Corvanti"); // the built-in product header, never the file's
  QString ProductHeader = QStringLiteral("Corvanti");
  QString Application = QStringLiteral("Corvanti Recognition Configuration Tool");
  QString UsernameIdentifier = QStringLiteral("Email");
  QString WebsiteAddress = DefaultWebsiteAddress();
  QString ManualExtension = QStringLiteral(".pdf");
  QString WebsiteCaption;
  QString PasswordEncryption = QStringLiteral("none");
  QString FontRegular = QStringLiteral("Segoe UI");
  QString FontBold = QStringLiteral("Segoe UI");

  // The maker's web site, a build setting (CORVANTI_BRANDING_WEBSITE).
  static QString DefaultWebsiteAddress();
};

// The values in force for this run (the built-in ones until LoadBrandingConfig ran).
const TBrandingValues& BrandingValues();

// Reads "branding.config" from the program's folder and makes its values the ones in force. A
// missing, empty, unparseable or altered file leaves the built-in values; nothing is shown or logged.
void LoadBrandingConfig();
// The same for a given file.
void LoadBrandingConfig(const QString& aFilePath);

// The values a branding file gives: the built-in ones unless the file is valid, and then each
// value the file holds as a JSON string in place of its default.
TBrandingValues ReadBrandingConfig(const QString& aFilePath);
TBrandingValues BrandingValuesFromText(const QString& aText);

// A text file as the branding reader sees it: UTF-8 or UTF-16 by its byte-order mark, otherwise
// in the system's encoding.
QString ReadBrandingText(const QByteArray& aBytes);
