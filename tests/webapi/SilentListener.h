#pragma once

// A loopback port that neither accepts nor refuses: a listening socket whose accept queue is
// full, so further connection attempts wait unanswered until their own time-out.
class TSilentListener
{
public:
  TSilentListener();
  ~TSilentListener();
  bool IsValid() const { return mPort > 0; }
  int Port() const { return mPort; }

private:
  int mListenSocket = -1;
  int mFillers[4] = {-1, -1, -1, -1};
  int mPort = 0;
};
