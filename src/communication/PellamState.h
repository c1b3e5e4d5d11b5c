#pragma once

// Connection state of the configuration web API, kept by the application object and shown by the
// configuration form. The order is part of the contract: the initial state is the last one.
enum TPellamStateEnum {
  ePellamStateOK,     // the last list request succeeded
  ePellamStateNotOk,  // the connection was lost after having worked
  ePellamStateNeverOk // no list was received since start
};
