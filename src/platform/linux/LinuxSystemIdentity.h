#pragma once

#include "platform/SystemIdentity.h"

// The real user of this process and this computer's host name, read when asked (the host name
// can change while the tool runs).
class TLinuxSystemIdentity : public TSystemIdentity
{
public:
  QString UserSecurityId() const override;
  QString ComputerName() const override;
  QString UserName() const override;
};
