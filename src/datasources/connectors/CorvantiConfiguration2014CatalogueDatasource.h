#pragma once

#include "datasources/CorvantiConfiguration2014Datasource.h"

// A connector whose identity is fixed data: header, identifier and flags. The named connector
// classes of the catalogue give their row and their settings page.
class TCorvantiConfiguration2014CatalogueDatasource : public TCorvantiConfiguration2014Datasource
{
public:
  struct TIdentity
  {
    QString Header;
    QString Identifier;
    bool BaseMethod = false;
    bool CloudMethod = false;
    bool HiddenMethod = false;
  };

  bool BaseMethod() const override { return mIdentity.BaseMethod; }
  bool CloudMethod() const override { return mIdentity.CloudMethod; }
  QString Header() const override { return mIdentity.Header; }
  bool HiddenMethod() const override { return mIdentity.HiddenMethod; }
  QString Identifier() const override { return mIdentity.Identifier; }

protected:
  explicit TCorvantiConfiguration2014CatalogueDatasource(TIdentity aIdentity)
      : mIdentity(std::move(aIdentity))
  {
  }

private:
  const TIdentity mIdentity;
};
