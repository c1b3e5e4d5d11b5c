#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

// Whom a program trusts for code signatures: the folder of PEM root certificates trusted beside
// the system store, and the signer names it accepts as publishers (exact, letter case included).
// Chosen once when a program starts and handed to every signer check it makes, so two runs with
// different trust (two tests in one process) never see each other's roots or verdicts.
class TCodesignTrust
{
public:
  // aRootsFolder empty: the system store only. aAcceptedPublishers as given; none means nobody.
  TCodesignTrust(QString aRootsFolder, QStringList aAcceptedPublishers)
      : mRootsFolder(std::move(aRootsFolder)), mAcceptedPublishers(std::move(aAcceptedPublishers))
  {
  }

  // CORVANTI_TRUSTED_ROOTS (a folder; unset or empty: none) and CORVANTI_ACCEPTED_PUBLISHERS
  // (comma-separated, each name without its surrounding spaces; unset or blank: the default
  // publishers).
  static TCodesignTrust FromEnvironment(const QProcessEnvironment& aEnvironment);
  // The same for this process's environment as it is now.
  static TCodesignTrust FromProcessEnvironment();
  // "Corvanti (Brandell BV)" and "Veldano Communications B.V.".
  static QStringList DefaultPublishers();

  const QString& RootsFolder() const { return mRootsFolder; }
  const QStringList& AcceptedPublishers() const { return mAcceptedPublishers; }
  bool Accepts(const QString& aSignerName) const
  {
    return mAcceptedPublishers.contains(aSignerName, Qt::CaseSensitive);
  }

  bool operator==(const TCodesignTrust& aOther) const = default;

private:
  QString mRootsFolder;
  QStringList mAcceptedPublishers;
};
