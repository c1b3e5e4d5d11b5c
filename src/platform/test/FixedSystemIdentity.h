#pragma once

#include "platform/SystemIdentity.h"

#include <utility>

// An identity that is whatever the test says: the same computer, user and security identifier
// on every machine the tests run on.
class TFixedSystemIdentity : public TSystemIdentity
{
public:
  TFixedSystemIdentity(QString aComputerName, QString aUserName, QString aUserSecurityId)
      : mComputerName(std::move(aComputerName)), mUserName(std::move(aUserName)),
        mUserSecurityId(std::move(aUserSecurityId))
  {
  }

  QString UserSecurityId() const override { return mUserSecurityId; }
  QString ComputerName() const override { return mComputerName; }
  QString UserName() const override { return mUserName; }

private:
  QString mComputerName;
  QString mUserName;
  QString mUserSecurityId;
};
